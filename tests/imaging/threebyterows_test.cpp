// The row kernels take whole runs of pixels at a time (byte shuffles where the processor has
// them) and finish the row pixel by pixel; every width must come out as the plain per-pixel
// rule says, whatever run length the row ends on.
#include "imaging/bmpcodec.h"
#include "platform/colourswap.h"

#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace vellumo::test {
namespace {

// Running every width from 0 to 41 reaches each possible remainder for run lengths up to 41
// pixels.
constexpr int kWidestRow = 41;

std::vector<unsigned char> patternBytes(int count) {
    // The 16 spare bytes past count let the tests check that nothing beyond the row is touched.
    std::vector<unsigned char> bytes(size_t(count) + 16);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 2654435761u >> 11);
    return bytes;
}

TEST(ThreeByteRows, EveryWidthSwapsRedAndBlueInPlaceOrNot) {
    for (int width = 0; width <= kWidestRow; ++width) {
        const std::vector<unsigned char> source = patternBytes(width * 3);
        std::vector<unsigned char> expected = source;
        for (int x = 0; x < width; ++x)
            std::swap(expected[size_t(x) * 3], expected[size_t(x) * 3 + 2]);
        // The output is filled with 0xAB, so any change to a byte past width*3 shows as a write
        // beyond the row.
        std::vector<unsigned char> out(source.size(), 0xAB);
        swapRedAndBlue(source.data(), out.data(), width);
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + width * 3, expected.begin())) << "width " << width;
        EXPECT_TRUE(std::all_of(out.begin() + width * 3, out.end(), [](unsigned char b) { return b == 0xAB; }))
            << "written past the row, width " << width;
        // The same call with source and destination being the same buffer must give the same
        // result as the copy.
        std::vector<unsigned char> inPlace = source;
        swapRedAndBlue(inPlace.data(), inPlace.data(), width);
        EXPECT_EQ(inPlace, expected) << "in place, width " << width;
    }
}

TEST(ThreeByteRows, EveryWidthEncodesAndDecodesBmpRowsPixelByPixel) {
    for (int width = 1; width <= kWidestRow; ++width) {
        const std::vector<unsigned char> noise = patternBytes(width * 4);
        std::vector<quint32> pixels(static_cast<size_t>(width));
        // Each pixel is four noise bytes read little-endian, so the top byte is random as well and
        // the encoder must drop it.
        for (int x = 0; x < width; ++x)
            pixels[size_t(x)] = quint32(noise[size_t(x) * 4]) | quint32(noise[size_t(x) * 4 + 1]) << 8 |
                                quint32(noise[size_t(x) * 4 + 2]) << 16 | quint32(noise[size_t(x) * 4 + 3]) << 24;
        std::vector<uchar> row(size_t(width) * 3 + 16, 0xAB);
        // Only the low three bytes of each pixel are written, blue first: the pixel 0x11223344
        // becomes the bytes 44 33 22.
        encodeBmp24Row(pixels.data(), row.data(), width);
        for (int x = 0; x < width; ++x) {
            const quint32 p = pixels[size_t(x)];
            ASSERT_EQ(row[size_t(x) * 3], uchar(p)) << "blue, width " << width << " x " << x;
            ASSERT_EQ(row[size_t(x) * 3 + 1], uchar(p >> 8)) << "green, width " << width << " x " << x;
            ASSERT_EQ(row[size_t(x) * 3 + 2], uchar(p >> 16)) << "red, width " << width << " x " << x;
        }
        EXPECT_EQ(row[size_t(width) * 3], 0xAB) << "written past the row, width " << width;

        // The same bytes as a one-row BMP decode to the pixels, made opaque.
        QByteArray bmp = bmp24Header(width, 1, 0, 0);
        bmp.append(reinterpret_cast<const char*>(row.data()), width * 3);
        // BMP rows are padded to a multiple of four bytes: width 1 holds 3 bytes and gets 1 pad
        // byte, while width 4 holds 12 bytes and gets none.
        bmp.append(QByteArray((4 - width * 3 % 4) % 4, '\0'));
        const Result<QImage> decoded = decodeBmp(bmp);
        ASSERT_TRUE(decoded.ok()) << decoded.error().toStdString();
        // Decoding must give back the low 24 bits with alpha set to 0xFF, whatever the noise put
        // in the top byte.
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(decoded->pixel(x, 0), 0xFF000000u | (pixels[size_t(x)] & 0xFFFFFFu)) << "width " << width << " x " << x;
    }
}

} // namespace
} // namespace vellumo::test
