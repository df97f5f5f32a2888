#include "scanning/embeddeddevcon.h"

#ifndef VELLUMO_DEVCON_BINARY
#error "VELLUMO_DEVCON_BINARY must name the built devcon executable"
#endif

// .incbin copies the file at assembly time: no multi-megabyte array literal to compile, and the
// build rebuilds this object whenever devcon changes (OBJECT_DEPENDS in CMakeLists.txt).
asm(".pushsection .rodata\n"
    ".balign 16\n"
    ".hidden vellumo_devcon_begin\n"
    ".globl vellumo_devcon_begin\n"
    "vellumo_devcon_begin:\n"
    ".incbin \"" VELLUMO_DEVCON_BINARY "\"\n"
    ".hidden vellumo_devcon_end\n"
    ".globl vellumo_devcon_end\n"
    "vellumo_devcon_end:\n"
    ".popsection\n");

extern "C" const char vellumo_devcon_begin[];
extern "C" const char vellumo_devcon_end[];

namespace vellumo {

QByteArrayView embeddedDevcon() {
    return QByteArrayView(vellumo_devcon_begin, vellumo_devcon_end - vellumo_devcon_begin);
}

} // namespace vellumo
