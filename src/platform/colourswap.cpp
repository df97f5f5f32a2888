#include "platform/colourswap.h"

#include "platform/byteshuffle.h"

#include <cstring>

namespace vellumo {

namespace {

void swapRedAndBlueScalar(const unsigned char* src, unsigned char* dst, int width) {
    int x = 0;
    for (; x + 4 <= width; x += 4, src += 12, dst += 12) {
        std::uint32_t a, b, c;
        std::memcpy(&a, src, 4);
        std::memcpy(&b, src + 4, 4);
        std::memcpy(&c, src + 8, 4);
        // Little-endian: a = R0 G0 B0 R1, b = G1 B1 R2 G2, c = B2 R3 G3 B3.
        const std::uint32_t outA = (a >> 16 & 0xFF) | (a & 0xFF00) | (a & 0xFF) << 16 | (b >> 8 & 0xFF) << 24;
        const std::uint32_t outB = (b & 0xFF) | (a >> 24) << 8 | (c & 0xFF) << 16 | (b >> 24) << 24;
        const std::uint32_t outC = (b >> 16 & 0xFF) | (c >> 24) << 8 | (c >> 16 & 0xFF) << 16 | (c >> 8 & 0xFF) << 24;
        std::memcpy(dst, &outA, 4);
        std::memcpy(dst + 4, &outB, 4);
        std::memcpy(dst + 8, &outC, 4);
    }
    for (; x < width; ++x, src += 3, dst += 3) {
        const unsigned char first = src[0];
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = first;
    }
}

#ifdef VELLUMO_BYTE_SHUFFLE
// Five pixels per step: sixteen bytes are read and written, the sixteenth unchanged, and the
// next step starts on it. Stops while sixteen bytes are still inside the row.
VELLUMO_BYTE_SHUFFLE_TARGET void swapRedAndBlueShuffled(const unsigned char* src, unsigned char* dst, int width) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    int x = 0;
    for (; x + 6 <= width; x += 5, src += 15, dst += 15)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                         _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)), order));
    swapRedAndBlueScalar(src, dst, width - x);
}
#endif

} // namespace

void swapRedAndBlue(const unsigned char* src, unsigned char* dst, int width) {
#ifdef VELLUMO_BYTE_SHUFFLE
    if (hasByteShuffle())
        return swapRedAndBlueShuffled(src, dst, width);
#endif
    swapRedAndBlueScalar(src, dst, width);
}

} // namespace vellumo
