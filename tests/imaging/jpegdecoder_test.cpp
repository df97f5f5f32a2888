/*
 * Checks decodeJpegBgr against Qt's own JPEG reader. The helpers draw a fixed gradient and save it
 * through an in-memory QBuffer, and the first test decodes the same bytes both ways and compares
 * them. The second test corrupts the frame header to check that bad input is refused while the
 * untouched bytes still decode.
 */
#include "imaging/jpegdecoder.h"

#include "imaging/imageconverter.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace vellumo;

namespace {

QImage pattern(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 5) & 0xFF, (x + y) & 0xFF));
    return image;
}

QByteArray saved(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 90);
    return bytes;
}

// The 37x23 size leaves partial blocks at the right and bottom edges, and the grey case checks
// that one-channel input still comes out as three-byte BGR.
TEST(JpegDecoder, GivesTheSamePixelsAsQtInBmpByteOrder) {
    struct Case { const char* name; QImage image; };
    const std::vector<Case> cases = {
        {"colour, odd size", pattern(37, 23)},
        {"grey", pattern(40, 30).convertToFormat(QImage::Format_Grayscale8)},
    };
    for (const Case& c : cases) {
        const QByteArray jpeg = saved(c.image, "JPEG");
        auto ours = decodeJpegBgr(jpeg);
        ASSERT_TRUE(ours) << c.name << ": " << ours.error().toStdString();
        EXPECT_EQ(ours->format(), QImage::Format_BGR888) << c.name;
        const QImage theirs = QImage::fromData(jpeg).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(ours->convertToFormat(QImage::Format_RGB32), theirs) << c.name;
        // The raw bytes pin the storage order itself: in a BGR888 row, byte 0 is blue and byte 2
        // is red.
        const uchar* first = ours->constScanLine(0);
        const QRgb expected = theirs.pixel(0, 0);
        EXPECT_EQ(first[0], qBlue(expected)) << c.name;
        EXPECT_EQ(first[2], qRed(expected)) << c.name;
    }
}

TEST(JpegDecoder, RefusesOversizedAndDamagedInput) {
    QByteArray jpeg = *encodeJpeg(pattern(16, 16), 90);
    // SOF0: marker, length (2), precision (1), height (2), width (2).
    const qsizetype sof = jpeg.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    // Counting from the marker, sof+5 and sof+6 are the big-endian height, so 0x9C and 0x40 give
    // 0x9C40, which is 40000.
    QByteArray huge = jpeg;
    huge[sof + 5] = char(0x9C); // height 40000: refused from the header
    huge[sof + 6] = char(0x40);
    EXPECT_FALSE(decodeJpegBgr(huge));
    EXPECT_FALSE(decodeJpegBgr(QByteArray("\xFF\xD8 not really a jpeg")));
    EXPECT_FALSE(decodeJpegBgr(QByteArray()));
    // The unaltered encoding still decodes, so the refusals above come from the damage and not
    // from the encoder.
    EXPECT_TRUE(decodeJpegBgr(jpeg));
}

} // namespace
