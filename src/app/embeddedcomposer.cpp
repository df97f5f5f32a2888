#include "app/embeddedcomposer.h"

#ifndef VELLUMO_COMPOSER_BINARY
#error "VELLUMO_COMPOSER_BINARY must name the built composer executable"
#endif

// Carried the same way as devcon (scanning/embeddeddevcon.cpp): .incbin at assembly time, and
// this object is rebuilt whenever the composer is (OBJECT_DEPENDS in CMakeLists.txt).
asm(".pushsection .rodata\n"
    ".balign 16\n"
    ".hidden vellumo_composer_begin\n"
    ".globl vellumo_composer_begin\n"
    "vellumo_composer_begin:\n"
    ".incbin \"" VELLUMO_COMPOSER_BINARY "\"\n"
    ".hidden vellumo_composer_end\n"
    ".globl vellumo_composer_end\n"
    "vellumo_composer_end:\n"
    ".popsection\n");

extern "C" const char vellumo_composer_begin[];
extern "C" const char vellumo_composer_end[];

namespace vellumo {

QByteArrayView embeddedComposer() {
    return QByteArrayView(vellumo_composer_begin, vellumo_composer_end - vellumo_composer_begin);
}

} // namespace vellumo
