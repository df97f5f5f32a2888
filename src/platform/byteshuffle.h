#pragma once

// The byte shuffle of SSSE3 turns a run of three-byte pixels in one instruction; every x86-64
// processor since 2006 has it, but the build's baseline does not promise it, so its paths are
// compiled for it alone and taken when the processor reports it.
#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define VELLUMO_BYTE_SHUFFLE 1
#define VELLUMO_BYTE_SHUFFLE_TARGET __attribute__((target("ssse3")))
#endif

namespace vellumo {

inline bool hasByteShuffle() {
#ifdef VELLUMO_BYTE_SHUFFLE
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
#else
    return false;
#endif
}

} // namespace vellumo
