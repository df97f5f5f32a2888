/*
 * Exposes the devcon executable, embedded at build time from the file VELLUMO_DEVCON_BINARY names,
 * as a byte view.
 */
#include "scanning/embeddeddevcon.h"

#include "platform/embeddedfile.h"

#ifndef VELLUMO_DEVCON_BINARY
#error "VELLUMO_DEVCON_BINARY must name the built devcon executable"
#endif

VELLUMO_EMBED_FILE(vellumo_devcon, VELLUMO_DEVCON_BINARY)

namespace vellumo {

QByteArrayView embeddedDevcon() {
    return vellumo_devcon_bytes();
}

} // namespace vellumo
