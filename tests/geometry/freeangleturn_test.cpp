/*
 * Checks freeAngleTurn, which takes BMP bytes and an angle in degrees and returns a new 24-bit
 * BMP. The result holds the picture turned about its centre on a white canvas large enough for the
 * turned corners. The main test compares the output byte for byte with referenceTurn, a
 * nearest-pixel sampler that reads the source header fields directly, over many sizes and angles.
 * Further tests fix the result size and row length, pixel placement at half turns and at odd
 * centres, equal output for other layouts the decoder accepts, and failure with one shared message
 * prefix.
 */
#include "geometry/freeangleturn.h"
#include "imaging/bmpcodec.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QtEndian>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

using namespace vellumo;

namespace {

// Reads a 32-bit little-endian header field at byte offset `at`. The offsets used here are 2 for
// the file size, 18 for the width, 22 for the height and 34 for the pixel data size.
quint32 field(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
void setField(QByteArray& b, int at, quint32 v) { qToLittleEndian<quint32>(v, b.data() + at); }

/// The turn written down step by step, one pixel at a time, as the yardstick for the real one.
QByteArray referenceTurn(const QByteArray& src, double degrees) {
    // The angle is reduced modulo 360 and converted to radians in single precision. fmod keeps the
    // sign, so -13 stays -13 and 720.5 becomes 0.5.
    const float theta = float(std::fmod(degrees, 360.0) / 180.0 * 3.1415926535);
    const int w = int(field(src, 18));
    const int h = int(field(src, 22));
    // The source row length is the image-size field divided by the height, so this reference only
    // fits bottom-up files whose size field is exact.
    const qint64 len = qint64(field(src, 34)) / h;
    // r is half the diagonal and phi is the diagonal's angle. The turned corners lie at angles
    // theta ± phi, so twice the sine and cosine of r at those angles give the turned height and
    // width.
    const float r = float(std::sqrt(double(w) * w + double(h) * h) / 2);
    const float phi = float(std::atan(double(h) / w));
    const float a1 = float(std::fabs(std::sin(double(theta) + phi) * r) * 2);
    const float a2 = float(std::fabs(std::sin(double(theta) - phi) * r) * 2);
    const float b1 = float(std::fabs(std::cos(double(theta) + phi) * r) * 2);
    const float b2 = float(std::fabs(std::cos(double(theta) - phi) * r) * 2);
    // Worked example for 7 by 3 at 30 degrees: b2 ≈ 7.56 and a1 ≈ 6.10, which round to an 8 by 6
    // canvas, as ResultSizeAndRowLength expects.
    const int w2 = int(std::floor(std::max(b1, b2) + 0.5));
    const int h2 = int(std::floor(std::max(a1, a2) + 0.5));
    // Rows of a 24-bit BMP are padded to a multiple of 4 bytes. A width of 50 gives 150 bytes plus
    // 2 bytes of padding, which is the 152 in ResultSizeAndRowLength.
    const int pad = (3 * w2) % 4 == 0 ? 0 : 4 - (3 * w2) % 4;
    const qint64 len2 = 3 * w2 + pad;
    // The 54-byte header is copied, and every pixel starts white (255 in all three bytes), so any
    // position that maps outside the source stays white.
    QByteArray out = src.left(54) + QByteArray(h2 * len2, char(255));
    for (int y = 0; y < h2; ++y) {
        for (int x = 0; x < w2; ++x) {
            // For each output pixel: take its offset from the canvas centre in polar form, turn it
            // back by theta, and pick the nearest source pixel around the source centre.
            const double dy = y - h2 / 2.0;
            const double dx = x - w2 / 2.0;
            const float rho = float(std::sqrt(dy * dy + dx * dx));
            // atan covers only the right half-plane, so half a turn is subtracted when dx is
            // negative. When dx is exactly 0, -dy / dx is infinite and atan gives ±π/2.
            float alpha = float(-(theta + std::atan(-dy / dx)));
            if (dx < -0.0000001)
                alpha = float(alpha - 3.1415926535);
            alpha = float(std::fmod(alpha, 6.283185307179586));
            int sx = int(std::floor(rho * std::cos(double(alpha)) + w / 2.0 + 0.5));
            int sy = int(std::floor(rho * std::sin(double(alpha)) + h / 2.0 + 0.5));
            // At the exact centre dx and dy are both 0, the division gives NaN, and so the centre
            // pixel is taken directly from the integer source centre.
            if (std::fabs(dy) <= 0.0000001 && std::fabs(dx) <= 0.0000001) {
                sx = w / 2;
                sy = h / 2;
            }
            // Rows are indexed in stored order on both sides, so the sampling works on bottom-up
            // rows without flipping them.
            if (sx >= 0 && sx < w && sy >= 0 && sy < h)
                for (int i = 0; i < 3; ++i)
                    out[54 + y * len2 + 3 * x + i] = src[54 + sy * len + 3 * sx + i];
        }
    }
    // Only the file size, width, height and pixel-size fields are rewritten; every other header
    // byte stays as in the source.
    setField(out, 2, quint32(out.size()));
    setField(out, 18, quint32(w2));
    setField(out, 22, quint32(h2));
    setField(out, 34, quint32(h2 * len2));
    return out;
}

/// Random colours, none of them white, so that a white result pixel always means "uncovered".
QImage noise(int width, int height, quint32 seed) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, 0xFF000000u | (random.generate() & 0x00FFFFFE));
    return image;
}

/// The colour in stored row `row` (bottom-up), column x of a 24-bit BMP.
quint32 storedPixel(const QByteArray& bmp, int x, int row) {
    // The row length is computed from the width field with bmp24Stride rather than read from the
    // size field.
    const qint64 len = bmp24Stride(field(bmp, 18));
    const auto* p = reinterpret_cast<const uchar*>(bmp.constData()) + 54 + row * len + 3 * x;
    // BMP stores each pixel as blue, green, red; this puts the bytes back in 0xRRGGBB order.
    return quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0];
}

struct TurnCase {
    int width;
    int height;
    double degrees;
};

class FreeAngleTurnMatchesReference : public testing::TestWithParam<TurnCase> {};

TEST_P(FreeAngleTurnMatchesReference, ByteForByte) {
    const auto [width, height, degrees] = GetParam();
    // The seed depends on the size, so each case gets its own noise.
    const QByteArray source = encodeBmp(noise(width, height, quint32(width * 131 + height)));
    const auto turned = freeAngleTurn(source, degrees);
    ASSERT_TRUE(turned.ok()) << turned.error().toStdString();
    const QByteArray expected = referenceTurn(source, degrees);
    // The sizes are compared first so that the mismatch search below cannot run past the end of
    // the result.
    ASSERT_EQ(turned->size(), expected.size());
    EXPECT_TRUE(*turned == expected) << "first difference at byte "
        << std::mismatch(expected.begin(), expected.end(), turned->begin()).first - expected.begin();
}

// Multiples of 90 put nearly every position on a pixel edge, where single-precision rounding
// decides; odd and even sizes differ in whether the centre falls on a pixel.
INSTANTIATE_TEST_SUITE_P(Turns, FreeAngleTurnMatchesReference, testing::Values(
    TurnCase{6, 4, 180}, TurnCase{100, 50, 90}, TurnCase{100, 50, 0}, TurnCase{7, 3, 30},
    TurnCase{37, 91, 13}, TurnCase{91, 37, -13}, TurnCase{64, 64, 45}, TurnCase{128, 96, 270},
    TurnCase{127, 95, 359}, TurnCase{50, 80, 720.5}, TurnCase{33, 17, -90}, TurnCase{301, 211, 1},
    TurnCase{211, 301, 179.9}, TurnCase{1, 1, 45}, TurnCase{1, 40, 60}, TurnCase{255, 383, 333.3},
    TurnCase{403, 614, 75.2}, TurnCase{273, 557, -295.3}),
    [](const testing::TestParamInfo<TurnCase>& turn) {
        // Builds names such as 7x3_by_30_000000. to_string gives six decimals, and every character
        // that is not a letter or digit, including the minus sign and the point, becomes an
        // underscore.
        const auto& c = turn.param;
        std::string degrees = std::to_string(c.degrees);
        std::replace_if(degrees.begin(), degrees.end(), [](char ch) { return !std::isalnum(uchar(ch)); }, '_');
        return std::to_string(c.width) + "x" + std::to_string(c.height) + "_by_" + degrees;
    });

struct Size {
    int width;
    int height;
};

TEST(FreeAngleTurn, ResultSizeAndRowLength) {
    // row is the padded row length in bytes: 3 × 100 = 300 needs no padding, 3 × 6 = 18 pads to
    // 20, and 3 × 8 = 24 needs none.
    struct Case { Size in; double degrees; Size out; qint64 row; } cases[] = {
        {{100, 50}, 90, {50, 100}, 152},
        {{100, 50}, 0, {100, 50}, 300},
        {{6, 4}, 180, {6, 4}, 20},
        {{7, 3}, 30, {8, 6}, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.width << "x" << c.in.height << " by " << c.degrees);
        const auto turned = freeAngleTurn(encodeBmp(noise(c.in.width, c.in.height, 1)), c.degrees);
        ASSERT_TRUE(turned.ok());
        EXPECT_EQ(field(*turned, 18), quint32(c.out.width));
        EXPECT_EQ(field(*turned, 22), quint32(c.out.height));
        EXPECT_EQ(field(*turned, 34), quint32(c.row * c.out.height));
        // The file size is the 54-byte header plus every row, with nothing in between.
        EXPECT_EQ(field(*turned, 2), quint32(54 + c.row * c.out.height));
        EXPECT_EQ(turned->size(), 54 + c.row * c.out.height);
    }
}

TEST(FreeAngleTurn, HalfTurnLeavesLeftColumnAndBottomRowWhite) {
    const QByteArray source = encodeBmp(noise(6, 4, 7));
    const auto turned = freeAngleTurn(source, 180);
    ASSERT_TRUE(turned.ok());
    for (int row = 0; row < 4; ++row) {
        for (int x = 0; x < 6; ++x) {
            SCOPED_TRACE(testing::Message() << "x " << x << ", stored row " << row);
            // Stored row 0 is the bottom row on screen.
            const quint32 expected = (x == 0 || row == 0) ? 0xFFFFFFu : storedPixel(source, 6 - x, 4 - row);
            EXPECT_EQ(storedPixel(*turned, x, row), expected);
        }
    }
}

TEST(FreeAngleTurn, EvenResultTakesTheCentrePixel) {
    const QByteArray source = encodeBmp(noise(7, 3, 9));
    const auto turned = freeAngleTurn(source, 30);
    ASSERT_TRUE(turned.ok());
    ASSERT_EQ(field(*turned, 18), 8u);
    ASSERT_EQ(field(*turned, 22), 6u);
    // On the 8 by 6 canvas, (4, 3) is the exact centre, so it takes the source pixel at (7 / 2, 3
    // / 2) = (3, 1) through the centre case in referenceTurn.
    EXPECT_EQ(storedPixel(*turned, 4, 3), storedPixel(source, 3, 1));
}

// Every BMP the decoder reads turns like its plain 24-bit form; a zero or wrong image-size field
// falls back to padded rows.
TEST(FreeAngleTurn, OtherLayoutsTurnLikeThePlainFile) {
    const QImage image = noise(21, 13, 3);
    const QByteArray plain = encodeBmp(image);
    // For the other layouts only the pixel bytes after the 54-byte header are compared with this
    // plain result.
    const QByteArray expected = referenceTurn(plain, 23);

    QByteArray sizeZero = plain;
    setField(sizeZero, 34, 0);
    QByteArray sizeTooLarge = plain;
    setField(sizeTooLarge, 34, 0x7FFFFFFF);
    // The top-down copy has a negative height and the stored rows in reverse order, so it holds
    // the same picture.
    QByteArray topDown = plain.left(54);
    setField(topDown, 22, quint32(-13));
    for (int row = 12; row >= 0; --row)
        topDown += plain.mid(54 + row * bmp24Stride(21), bmp24Stride(21));
    QByteArray eightBit;
    {
        QBuffer buffer(&eightBit);
        buffer.open(QIODevice::WriteOnly);
        // Qt writes an 8-bit palette BMP; the bits-per-pixel check at offset 28 confirms it really
        // is 8-bit.
        ASSERT_TRUE(image.convertToFormat(QImage::Format_Indexed8).save(&buffer, "BMP"));
    }
    ASSERT_EQ(qFromLittleEndian<quint16>(eightBit.constData() + 28), 8);
    const auto eightBitTurned = freeAngleTurn(eightBit, 23);
    ASSERT_TRUE(eightBitTurned.ok()) << eightBitTurned.error().toStdString();
    // Converting noise to 256 colours changes the pixels, so the expected result is the turn of
    // the decoded 8-bit picture re-encoded as 24-bit, compared over the whole file.
    EXPECT_TRUE(*eightBitTurned == referenceTurn(encodeBmp(decodeBmp(eightBit).value()), 23));

    for (const QByteArray& input : {sizeZero, sizeTooLarge, topDown}) {
        const auto turned = freeAngleTurn(input, 23);
        ASSERT_TRUE(turned.ok()) << turned.error().toStdString();
        EXPECT_EQ(turned->mid(54), expected.mid(54));
    }
}

TEST(FreeAngleTurn, RefusesWhatItCannotTurn) {
    QByteArray truncated = encodeBmp(noise(20, 20, 5));
    truncated.chop(100);
    // A 30000 by 1 picture turned by 45 degrees would need a canvas about 21213 pixels on each
    // side.
    QByteArray thirtyThousandWide = encodeBmp(QImage(30000, 1, QImage::Format_RGB32));
    struct Case { const char* what; QByteArray bytes; double degrees; } cases[] = {
        {"not a BMP", QByteArray("hello, world"), 30},
        {"truncated pixels", truncated, 30},
        {"empty", QByteArray(), 30},
        {"angle not a number", encodeBmp(noise(4, 4, 1)), std::nan("")},
        {"angle infinite", encodeBmp(noise(4, 4, 1)), HUGE_VAL},
        {"result beyond the picture limits", thirtyThousandWide, 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto turned = freeAngleTurn(c.bytes, c.degrees);
        ASSERT_FALSE(turned.ok());
        // Every refusal begins with the same fixed prefix, whatever the cause.
        EXPECT_TRUE(turned.error().startsWith(QStringLiteral("无法旋转图片："))) << turned.error().toStdString();
    }
}

} // namespace
