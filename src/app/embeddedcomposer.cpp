/*
 * Embeds the composer executable named by VELLUMO_COMPOSER_BINARY at build time and returns a view
 * of its bytes.
 */
#include "app/embeddedcomposer.h"

#include "platform/embeddedfile.h"

#ifndef VELLUMO_COMPOSER_BINARY
#error "VELLUMO_COMPOSER_BINARY must name the built composer executable"
#endif

VELLUMO_EMBED_FILE(vellumo_composer, VELLUMO_COMPOSER_BINARY)

namespace vellumo {

QByteArrayView embeddedComposer() {
    return vellumo_composer_bytes();
}

} // namespace vellumo
