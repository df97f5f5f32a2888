#pragma once

#include <cstdint>

namespace vellumo {

/// Red and blue change places; green stays and the high byte is dropped. Turns the program's
/// 0x00BBGGRR colours into 0x00RRGGBB pixel values and back.
constexpr std::uint32_t swapRedAndBlue(std::uint32_t colour) {
    return (colour >> 16 & 0xFFu) | (colour & 0xFF00u) | (colour & 0xFFu) << 16;
}

/// A row of `width` three-byte pixels with the first and third byte of each exchanged (RGB to
/// BGR and back), four pixels at a time. `src` and `dst` may be the same row.
void swapRedAndBlue(const unsigned char* src, unsigned char* dst, int width);

} // namespace vellumo
