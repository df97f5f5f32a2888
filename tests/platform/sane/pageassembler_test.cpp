/*
 * Checks PageAssembler, which turns a scanner's frames into a 24-bit BMP. Each frame is begun, fed
 * in arbitrary byte chunks and ended. The helper assemble drives beginFrame, append, endFrame and
 * finish in that order and stops at the first frame refused. Each case is fed in chunks of 1, 3, 7
 * and 2^20 bytes, so samples and lines split across appends must give the same page. The BMP
 * header, the row padding and the decoded pixels are then checked.
 */
#include "platform/sane/pageassembler.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using vellumo::FrameFormat;
using vellumo::PageAssembler;

namespace {

using Kind = FrameFormat::Kind;
using Bytes = std::vector<unsigned char>;

struct Frame {
    FrameFormat format;
    Bytes data;
};

// Packs 16-bit samples two bytes each; on a little-endian host, 0x12FF becomes FF 12.
Bytes u16(std::initializer_list<int> samples) {
    Bytes out;
    for (int s : samples) {
        const std::uint16_t v = std::uint16_t(s);
        unsigned char b[2];
        std::memcpy(b, &v, 2);  // host byte order, as the device sends it
        out.insert(out.end(), b, b + 2);
    }
    return out;
}

// Feeds every frame in chunks of `chunk` bytes and returns the BMP.
vellumo::Result<QByteArray> assemble(const std::vector<Frame>& frames, std::size_t chunk, int dpi = 0) {
    // The resolution defaults to 0 in assemble; only the conversion test passes 300.
    PageAssembler page(dpi);
    for (const Frame& f : frames) {
        if (const auto s = page.beginFrame(f.format); !s)
            return vellumo::Result<QByteArray>::failure(s.error());
        for (std::size_t at = 0; at < f.data.size(); at += chunk)
            page.append(f.data.data() + at, std::min(chunk, f.data.size() - at));
        page.endFrame();
    }
    return page.finish();
}

// Reads a little-endian 32-bit field. The loop starts at the highest byte, so bytes 36 00 00 00 at
// `at` give 54.
std::uint32_t le32(const QByteArray& b, int at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | std::uint8_t(b[at + i]);
    return v;
}

// Row-major top-down pixels of a decoded page.
std::vector<QRgb> pixels(const QImage& image) {
    std::vector<QRgb> out;
    // Alpha is masked off so that pixels compare as 0xRRGGBB.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            out.push_back(image.pixel(x, y) & 0xFFFFFF);
    return out;
}

struct Case {
    const char* name;
    std::vector<Frame> frames;
    int width, height;
    std::vector<QRgb> expected;  // top-down, 0xRRGGBB
};

const QRgb W = 0xFFFFFF, K = 0x000000;

// In the frame formats below, the numbers after the kind are, as the cases use them, bit depth,
// bytes per line, pixels per line and lines, with -1 lines meaning unknown. In the 1-bit gray
// case, 0b10100000 starts row 0 black, white, black, and the row's last two pixels come from the
// second byte's top bits. In the 1-bit colour case, bits 100 give red and 011 give cyan.
std::vector<Case> cases() {
    return {
        {"gray 8-bit", {{{Kind::Gray, 8, 2, 2, 2}, {0, 255, 16, 128}}}, 2, 2, {K, W, 0x101010, 0x808080}},
        {"gray 16-bit keeps the high byte", {{{Kind::Gray, 16, 4, 2, 1}, u16({0x12FF, 0xAB00})}}, 2, 1,
         {0x121212, 0xABABAB}},
        {"gray 1-bit: set bits are black, rows cross bytes",
         {{{Kind::Gray, 1, 2, 10, 2}, {0b10100000, 0b01000000, 0b00000000, 0b11000000}}}, 10, 2,
         {K, W, K, W, W, W, W, W, W, K, W, W, W, W, W, W, W, W, K, K}},
        {"rgb 8-bit with padding at the line end",
         {{{Kind::Rgb, 8, 8, 2, 1}, {255, 0, 0, 1, 2, 3, 99, 99}}}, 2, 1, {0xFF0000, 0x010203}},
        {"rgb 8-bit in groups of four pixels and a tail",
         {{{Kind::Rgb, 8, 15, 5, 1}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}}}, 5, 1,
         {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F}},
        {"rgb 16-bit", {{{Kind::Rgb, 16, 6, 1, 1}, u16({0xFF00, 0x8000, 0x0100})}}, 1, 1, {0xFF8001}},
        {"rgb 1-bit is eight colours", {{{Kind::Rgb, 1, 1, 2, 1}, {0b10001100}}}, 2, 1, {0xFF0000, 0x00FFFF}},
        {"three-pass red, green, blue frames",
         {{{Kind::Red, 8, 2, 2, 1}, {10, 20}}, {{Kind::Green, 8, 2, 2, 1}, {30, 40}}, {{Kind::Blue, 8, 2, 2, 1}, {50, 60}}},
         2, 1, {0x0A1E32, 0x14283C}},
        {"three-pass in another order, 16-bit",
         {{{Kind::Blue, 16, 2, 1, 1}, u16({0x0300})}, {{Kind::Red, 16, 2, 1, 1}, u16({0x0100})},
          {{Kind::Green, 16, 2, 1, 1}, u16({0x0200})}},
         1, 1, {0x010203}},
        {"unknown height grows with the rows", {{{Kind::Gray, 8, 1, 1, -1}, {0, 128, 255}}}, 1, 3, {K, 0x808080, W}},
        {"rows never sent stay white", {{{Kind::Gray, 8, 1, 1, 3}, {0}}}, 1, 3, {K, W, W}},
        {"bytes past the declared height are dropped", {{{Kind::Gray, 8, 1, 1, 1}, {7, 8, 9}}}, 1, 1, {0x070707}},
    };
}

} // namespace

TEST(PageAssembler, ConvertsEveryFrameFormatInAnyChunkSize) {
    for (const Case& c : cases()) {
        for (std::size_t chunk : {std::size_t(1), std::size_t(3), std::size_t(7), std::size_t(1 << 20)}) {
            SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunk));
            const auto bmp = assemble(c.frames, chunk, 300);
            ASSERT_TRUE(bmp.ok()) << bmp.error().toStdString();
            const QByteArray& b = *bmp;
            // Rows are padded to four bytes: width 2 gives 6 pixel bytes and a stride of 8, width
            // 5 gives 15 bytes and a stride of 16.
            const int stride = (c.width * 3 + 3) & ~3;
            ASSERT_GE(b.size(), 54);
            EXPECT_EQ(b.left(2), QByteArray("BM"));
            EXPECT_EQ(le32(b, 2), std::uint32_t(b.size()));
            EXPECT_EQ(le32(b, 10), 54u);
            EXPECT_EQ(le32(b, 18), std::uint32_t(c.width));
            EXPECT_EQ(le32(b, 22), std::uint32_t(c.height));  // positive: bottom-up
            EXPECT_EQ(std::uint8_t(b[28]), 24);
            EXPECT_EQ(b.size(), 54 + stride * c.height);
            EXPECT_EQ(le32(b, 38), 11811u);  // 300 dpi in pixels per metre
            // The bytes between a row's pixels and the end of its stride must all be zero.
            for (int row = 0; row < c.height; ++row)
                for (int at = 54 + row * stride + c.width * 3; at < 54 + (row + 1) * stride; ++at)
                    ASSERT_EQ(b[at], 0) << "padding of row " << row;
            const QImage image = QImage::fromData(b, "BMP");
            ASSERT_FALSE(image.isNull());
            // The decoder yields rows top-down, the same order as the expected lists.
            EXPECT_EQ(pixels(image), c.expected);
        }
    }
}

TEST(PageAssembler, RefusesWhatItCannotConvert) {
    struct Bad {
        const char* name;
        std::vector<Frame> frames;
    };
    // The 1-bit cases declare whole bytes per line: 30001 pixels need 3751 bytes, so only the size
    // cap can refuse them. The last case declares two lines yet sends no bytes.
    const std::vector<Bad> bad = {
        {"4-bit samples", {{{Kind::Gray, 4, 1, 2, 1}, {0}}}},
        {"line shorter than its pixels", {{{Kind::Rgb, 8, 5, 2, 1}, {0, 0, 0, 0, 0}}}},
        {"no pixels", {{{Kind::Gray, 8, 0, 0, 1}, {}}}},
        {"wider than the cap", {{{Kind::Gray, 1, 3751, 30001, 1}, {}}}},
        {"area beyond the cap", {{{Kind::Gray, 1, 2500, 20000, 20000}, {}}}},
        {"frames of different width", {{{Kind::Red, 8, 2, 2, 1}, {1, 2}}, {{Kind::Green, 8, 3, 3, 1}, {1, 2, 3}}}},
        {"no data at all", {{{Kind::Gray, 8, 1, 1, 2}, {}}}},
    };
    for (const Bad& c : bad) {
        SCOPED_TRACE(c.name);
        const auto bmp = assemble(c.frames, 4);
        EXPECT_FALSE(bmp.ok());
        EXPECT_FALSE(bmp.error().isEmpty());
    }
}
