#pragma once

#include <QByteArrayView>

// Carries a built file inside this program. .incbin copies the file at assembly time: no
// multi-megabyte array literal to compile, and the object that uses it is rebuilt whenever the
// file changes (OBJECT_DEPENDS in its CMakeLists.txt). Use once, at namespace scope of one .cpp.
#define VELLUMO_EMBED_FILE(name, path)                                                            \
    asm(".pushsection .rodata\n"                                                                  \
        ".balign 16\n"                                                                            \
        ".hidden " #name "_begin\n"                                                               \
        ".globl " #name "_begin\n" #name "_begin:\n"                                              \
        ".incbin \"" path "\"\n"                                                                  \
        ".hidden " #name "_end\n"                                                                 \
        ".globl " #name "_end\n" #name "_end:\n"                                                  \
        ".popsection\n");                                                                         \
    extern "C" const char name##_begin[];                                                         \
    extern "C" const char name##_end[];                                                           \
    static QByteArrayView name##_bytes() { return QByteArrayView(name##_begin, name##_end - name##_begin); }
