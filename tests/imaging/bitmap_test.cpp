/*
 * Tests Bitmap, a picture whose colours are 0x00BBGGRR values held over an RGB32 QImage. It covers
 * pixel access with out-of-range reads and writes, size limits on creation, BMP round trips and
 * exact quarter turns. It also covers free turns by any angle, which grow the canvas and fill the
 * new corners with a background colour. Helpers give every pixel a distinct value and find where a
 * colour lands after a turn.
 */
#include "imaging/bitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace vellumo;

namespace {

// Every pixel distinct, so any misplaced pixel shows.
Bitmap numbered(int width, int height) {
    // The low byte holds x + 1 and the next byte y + 1, so pixel (2, 1) is 0x0203. Both start at
    // 1, so no pixel equals the blank value 0, and values stay distinct while both sides are under
    // 256.
    Bitmap b = Bitmap::blank(width, height, 0).value();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.setPixel(x, y, quint32(x + 1) | quint32(y + 1) << 8);
    return b;
}

// Mean position of the pixels close to a colour.
QPointF centroidOf(const Bitmap& b, quint32 colour) {
    // Only exact matches count; when none match, (-1, -1) is returned.
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (b.pixel(x, y) == colour) {
                sx += x;
                sy += y;
                ++n;
            }
    return n ? QPointF(sx / n, sy / n) : QPointF(-1, -1);
}

} // namespace

TEST(Bitmap, ColoursAre0x00BBGGRROverQImagePixels) {
    auto b = Bitmap::blank(3, 2, 0x0000FF);
    ASSERT_TRUE(b.ok());
    Bitmap bitmap = *b;
    EXPECT_EQ(bitmap.image().format(), QImage::Format_RGB32);
    EXPECT_EQ(bitmap.image().pixel(2, 1), 0xFFFF0000u); // red
    EXPECT_EQ(bitmap.pixel(2, 1), 0x0000FFu);

    bitmap.setPixel(1, 0, 0x123456);
    // Colour 0x123456 appears in the QImage with its bytes reversed: red is 0x56, green 0x34 and
    // blue 0x12.
    EXPECT_EQ(bitmap.image().pixel(1, 0), 0xFF563412u);
    EXPECT_EQ(bitmap.pixel(1, 0), 0x123456u);

    // Outside the picture: reads give 0 and writes change nothing.
    bitmap.setPixel(-1, 0, 0xABCDEF);
    bitmap.setPixel(3, 1, 0xABCDEF);
    EXPECT_EQ(bitmap.pixel(3, 0), 0u);
    EXPECT_EQ(bitmap.pixel(0, -1), 0u);
    EXPECT_EQ(bitmap.pixel(2, 1), 0x0000FFu);
}

TEST(Bitmap, BlankRefusesEmptyAndOversizedPictures) {
    EXPECT_FALSE(Bitmap::blank(0, 5, 0).ok());
    EXPECT_FALSE(Bitmap::blank(5, -1, 0).ok());
    // 30001 is one past the 30000 side limit that checkPictureSize enforces.
    EXPECT_FALSE(Bitmap::blank(30001, 1, 0).ok());
    EXPECT_FALSE(Bitmap::fromImage(QImage()).ok());
}

TEST(Bitmap, BmpBytesRoundTrip) {
    const Bitmap original = numbered(5, 3);
    auto back = Bitmap::fromBmp(original.toBmp());
    ASSERT_TRUE(back.ok()) << back.error().toStdString();
    EXPECT_EQ(back->image(), original.image());
    EXPECT_FALSE(Bitmap::fromBmp("not a bitmap").ok());
    EXPECT_TRUE(Bitmap().toBmp().isEmpty());
}

TEST(Bitmap, QuarterTurnsMoveEveryPixel) {
    const Bitmap b = numbered(3, 2);
    const Bitmap cw = b.quarterTurn(true);
    const Bitmap ccw = b.quarterTurn(false);
    ASSERT_EQ(cw.width(), 2);
    ASSERT_EQ(cw.height(), 3);
    ASSERT_EQ(ccw.width(), 2);
    ASSERT_EQ(ccw.height(), 3);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            // For the 3 × 2 source, (0, 0) goes to (1, 0) clockwise and to (0, 2) anticlockwise.
            EXPECT_EQ(cw.pixel(1 - y, x), b.pixel(x, y));  // the top row becomes the right column
            EXPECT_EQ(ccw.pixel(y, 2 - x), b.pixel(x, y)); // the top row becomes the left column
        }
    EXPECT_EQ(cw.quarterTurn(false).image(), b.image());
    EXPECT_EQ(cw.quarterTurn(true).quarterTurn(true).quarterTurn(true).image(), b.image());
    EXPECT_EQ(cw.image().format(), QImage::Format_RGB32);
}

TEST(Bitmap, TurnsByMultiplesOfNinetyAreExactQuarterTurns) {
    const Bitmap b = numbered(4, 3);
    const Bitmap cw = b.quarterTurn(true);
    const Bitmap ccw = b.quarterTurn(false);
    const Bitmap half = cw.quarterTurn(true);
    struct Case { double degrees; const Bitmap* expected; };
    // Angles equal modulo 360 give the same result, and 89.99999999 is expected to give the exact
    // quarter turn rather than a resampled one.
    const std::vector<Case> cases = {{0, &b}, {360, &b}, {-720, &b}, {90, &cw}, {450, &cw}, {-270, &cw},
                                     {89.99999999, &cw}, {180, &half}, {-180, &half}, {270, &ccw}, {-90, &ccw}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        auto turned = b.rotated(c.degrees, 0xFFFFFF);
        ASSERT_TRUE(turned.ok());
        EXPECT_EQ(turned->image(), c.expected->image());
    }
}

TEST(Bitmap, A4PageTurnedByNinetyEitherWayIsLandscape) {
    const Bitmap page = Bitmap::blank(2480, 3508, 0xFFFFFF).value();
    for (double degrees : {90.0, -90.0}) {
        auto turned = page.rotated(degrees, 0xFFFFFF);
        ASSERT_TRUE(turned.ok());
        EXPECT_EQ(turned->width(), 3508);
        EXPECT_EQ(turned->height(), 2480);
    }
    EXPECT_EQ(page.quarterTurn(false).width(), 3508);
}

TEST(Bitmap, FreeTurnIsClockwiseForPositiveAnglesAndFillsCornersWithTheBackground) {
    // A bar, blue at its left end and red at its right end.
    Bitmap bar = Bitmap::blank(200, 20, 0x808080).value();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            bar.setPixel(x, y, 0xFF0000);       // blue
            bar.setPixel(199 - x, y, 0x0000FF); // red
        }
    const quint32 background = 0x00FF00;
    struct Case { double degrees; bool redGoesDown; };
    for (const Case& c : std::vector<Case>{{30, true}, {-30, false}, {150, true}, {210, false}}) {
        SCOPED_TRACE(c.degrees);
        auto turned = bar.rotated(c.degrees, background);
        ASSERT_TRUE(turned.ok()) << turned.error().toStdString();
        const double r = c.degrees * 3.14159265358979 / 180;
        // The canvas is the rounded bounding box of the rotated 200 × 20 bar. At 30 degrees,
        // 200·0.866 + 20·0.5 = 183.2 gives width 183, and 200·0.5 + 20·0.866 = 117.3 gives height
        // 117.
        EXPECT_EQ(turned->width(), int(std::floor(200 * std::fabs(std::cos(r)) + 20 * std::fabs(std::sin(r)) + 0.5)));
        EXPECT_EQ(turned->height(), int(std::floor(200 * std::fabs(std::sin(r)) + 20 * std::fabs(std::cos(r)) + 0.5)));
        EXPECT_EQ(turned->pixel(0, 0), background);
        EXPECT_EQ(turned->pixel(turned->width() - 1, 0), background);
        // The bar's centre stays at the canvas centre and keeps its grey.
        EXPECT_EQ(turned->pixel(turned->width() / 2, turned->height() / 2), 0x808080u);
        const QPointF red = centroidOf(*turned, 0x0000FF);
        const QPointF blue = centroidOf(*turned, 0xFF0000);
        const double middle = turned->height() / 2.0;
        // With y growing downwards, a clockwise turn lowers the right, red end: true for 30 and
        // 150 degrees, while -30 and 210 lift it.
        EXPECT_EQ(red.y() > middle, c.redGoesDown) << red.y();
        EXPECT_EQ(blue.y() < middle, c.redGoesDown) << blue.y();
    }
}

TEST(Bitmap, FreeTurnRefusesWhatItCannotTurn) {
    EXPECT_FALSE(Bitmap().rotated(30, 0).ok());
    // NaN and infinity have no defined turn, and a default Bitmap has no pixels, so each returns
    // an error result.
    EXPECT_FALSE(numbered(2, 2).rotated(std::nan(""), 0).ok());
    EXPECT_FALSE(numbered(2, 2).rotated(INFINITY, 0).ok());
}
