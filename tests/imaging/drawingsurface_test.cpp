/*
 * Tests DrawingSurface, a resizable canvas with back and fore colours, a font, a font rotation and
 * a text position; its colours are 0x00BBGGRR values converted with colourToRgb and rgbToColour.
 * The tests cover resizing that keeps the top left and refused sizes that change nothing. They
 * also cover pictures drawn with optional stretching and one transparent colour, lines, rotated
 * text, rectangle copies, clones and BMP output. Helpers read rows and the box of non-background
 * pixels, so expectations are written as colour lists.
 */
#include "imaging/drawingsurface.h"

#include "imaging/bitmap.h"
#include "imaging/bmpcodec.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vellumo;

namespace {

// Colours in the surface's 0x00BBGGRR form, so red is the low byte.
constexpr quint32 kWhite = 0xFFFFFF, kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

quint32 at(const DrawingSurface& s, int x, int y) {
    return rgbToColour(s.image().pixel(x, y));
}

QImage solid(int width, int height, quint32 colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colourToRgb(colour));
    return image;
}

QImage row(const std::vector<quint32>& colours) {
    QImage image(int(colours.size()), 1, QImage::Format_RGB32);
    for (size_t i = 0; i < colours.size(); ++i)
        image.setPixel(int(i), 0, colourToRgb(colours[i]));
    return image;
}

std::vector<quint32> rowOf(const DrawingSurface& s, int y) {
    std::vector<quint32> out;
    for (int x = 0; x < s.width(); ++x)
        out.push_back(at(s, x, y));
    return out;
}

// The box around every pixel that is not the background.
QRect inkBox(const DrawingSurface& s) {
    // An empty QRect is united with each pixel found; it stays empty when only background is
    // present.
    QRect box;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (at(s, x, y) != s.backColour())
                box |= QRect(x, y, 1, 1);
    return box;
}

DrawingSurface surface(int width, int height, quint32 background = kWhite) {
    DrawingSurface s;
    // The background is set before sizing so that the first fill uses it.
    s.setBackColour(background);
    EXPECT_TRUE(s.setSize(width, height).ok());
    return s;
}

} // namespace

TEST(DrawingSurface, ResizingKeepsTheTopLeftAndFillsNewAreaWithTheBackground) {
    DrawingSurface s = surface(4, 3);
    s.drawPicture(solid(4, 3, kRed), 0, 0);
    s.setBackColour(kBlue);
    // Width grows to 6 and height shrinks to 2: the red 4 × 2 corner survives, the two new columns
    // take the new blue background, and the third row is dropped.
    ASSERT_TRUE(s.setSize(6, 2).ok());
    EXPECT_EQ(rowOf(s, 0), (std::vector<quint32>{kRed, kRed, kRed, kRed, kBlue, kBlue}));
    EXPECT_EQ(rowOf(s, 1), rowOf(s, 0));

    ASSERT_TRUE(s.setHeight(4).ok());
    EXPECT_EQ(at(s, 0, 1), kRed);
    EXPECT_EQ(at(s, 0, 2), kBlue);

    // A side of 0 holds no pixels; growing again starts from the background.
    ASSERT_TRUE(s.setHeight(0).ok());
    EXPECT_EQ(s.width(), 6);
    EXPECT_TRUE(s.image().isNull());
    EXPECT_TRUE(s.toBmp().isEmpty());
    s.drawPicture(solid(2, 2, kRed), 0, 0); // nothing to draw on; must not crash
    ASSERT_TRUE(s.setHeight(2).ok());
    // The red rows dropped at height 0 do not come back; every pixel is the blue background.
    EXPECT_EQ(rowOf(s, 1), std::vector<quint32>(6, kBlue));
}

// The board's content is shared with the current page; drawing a new page over all of it, or over
// part of it, must change the board alone and keep the board's own resolution.
TEST(DrawingSurface, DrawingOverSharedContentLeavesTheOtherHolderAlone) {
    DrawingSurface s = surface(4, 3);
    s.drawPicture(solid(4, 3, kRed), 0, 0);
    const int dotsPerMeter = s.image().dotsPerMeterX();
    QImage page = solid(4, 3, kGreen);
    page.setPixel(3, 2, colourToRgb(kBlue));
    page.setDotsPerMeterX(dotsPerMeter + 1000);
    page.setDotsPerMeterY(dotsPerMeter + 1000);

    const QImage earlier = s.image();
    // Drawing over the whole board must not reach through to earlier, which still holds the red
    // content, and the page's larger resolution is not taken over.
    s.drawPicture(page, 0, 0);
    EXPECT_EQ(rowOf(s, 0), std::vector<quint32>(4, kGreen));
    EXPECT_EQ(at(s, 3, 2), kBlue);
    EXPECT_EQ(s.image().dotsPerMeterX(), dotsPerMeter);
    EXPECT_EQ(s.image().dotsPerMeterY(), dotsPerMeter);
    EXPECT_EQ(earlier, solid(4, 3, kRed));

    const QImage whole = s.image();
    // A partial draw must likewise leave the snapshot whole green while the board gets red in its
    // two left columns.
    s.drawPicture(solid(2, 3, kRed), 0, 0);
    EXPECT_EQ(rowOf(s, 2), (std::vector<quint32>{kRed, kRed, kGreen, kBlue}));
    EXPECT_EQ(whole.pixel(0, 0), colourToRgb(kGreen));
}

TEST(DrawingSurface, RefusedSizesLeaveTheSurfaceAsItWas) {
    DrawingSurface s = surface(3, 2, kGreen);
    // Negative sides, a side over 30000 and an area of 400 million pixels are each refused.
    for (auto [w, h] : std::vector<std::pair<int, int>>{{-1, 2}, {3, -5}, {30001, 2}, {20000, 20000}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        EXPECT_FALSE(s.setSize(w, h).ok());
        EXPECT_EQ(s.width(), 3);
        EXPECT_EQ(s.height(), 2);
        EXPECT_EQ(at(s, 2, 1), kGreen);
    }
}

TEST(DrawingSurface, TransparentColourPixelsAreNotDrawn) {
    const QImage picture = row({kWhite, kRed, kWhite});
    struct Case {
        const char* name;
        int x, w, h;
        std::optional<quint32> transparent;
        std::vector<quint32> expected; // row 0 of a 6 × 2 green surface
    };
    // A width and height of 0 draw at natural size. Stretched, each of the three pixels covers two
    // columns, so white, red, white becomes W W R R W W before white is dropped. Transparency
    // needs an exact match, so 0xFEFFFF leaves the white pixels drawn. At x = -1 the red pixel
    // lands on column 0; at x = 4 the third pixel falls past column 5.
    const std::vector<Case> cases = {
        {"natural size, white transparent", 1, 0, 0, kWhite, {kGreen, kGreen, kRed, kGreen, kGreen, kGreen}},
        {"opaque", 1, 0, 0, std::nullopt, {kGreen, kWhite, kRed, kWhite, kGreen, kGreen}},
        {"stretched to 6 × 2, white transparent", 0, 6, 2, kWhite, {kGreen, kGreen, kRed, kRed, kGreen, kGreen}},
        {"a near colour is drawn", 1, 0, 0, 0xFEFFFF, {kGreen, kWhite, kRed, kWhite, kGreen, kGreen}},
        {"red transparent", 1, 0, 0, kRed, {kGreen, kWhite, kGreen, kWhite, kGreen, kGreen}},
        {"partly off the left edge", -2, 0, 0, kWhite, {kGreen, kGreen, kGreen, kGreen, kGreen, kGreen}},
        {"partly off the right edge", 4, 0, 0, std::nullopt, {kGreen, kGreen, kGreen, kGreen, kWhite, kRed}},
        {"off the left edge, red transparent", -1, 0, 0, kRed, {kGreen, kWhite, kGreen, kGreen, kGreen, kGreen}},
        {"off the right edge, red transparent", 4, 0, 0, kRed, {kGreen, kGreen, kGreen, kGreen, kWhite, kGreen}},
        {"entirely off the surface", 50, 0, 0, kWhite, std::vector<quint32>(6, kGreen)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingSurface s = surface(6, 2, kGreen);
        // Each case starts from a surface filled with green, and only a stretched height of 2 may
        // touch row 1.
        s.clear();
        s.drawPicture(picture, c.x, 0, c.w, c.h, c.transparent);
        EXPECT_EQ(rowOf(s, 0), c.expected);
        if (c.h == 2)
            EXPECT_EQ(rowOf(s, 1), c.expected);
        else
            EXPECT_EQ(rowOf(s, 1), std::vector<quint32>(6, kGreen));
    }
}

TEST(DrawingSurface, OverlayKeepsEarlierContentWhereTheNewPictureIsTransparent) {
    // Two half-filled pages composed with white transparent show both halves.
    DrawingSurface s = surface(4, 2);
    QImage top = solid(4, 2, kWhite), bottom = solid(4, 2, kWhite);
    for (int x = 0; x < 4; ++x) {
        top.setPixel(x, 0, colourToRgb(kRed));
        bottom.setPixel(x, 1, colourToRgb(kBlue));
    }
    // The second picture's white top row leaves the first picture's red row in place.
    s.drawPicture(top, 0, 0, 4, 2, kWhite);
    s.drawPicture(bottom, 0, 0, 4, 2, kWhite);
    EXPECT_EQ(rowOf(s, 0), std::vector<quint32>(4, kRed));
    EXPECT_EQ(rowOf(s, 1), std::vector<quint32>(4, kBlue));
}

TEST(DrawingSurface, LinesRunFromTheStartUpToButExcludingTheEnd) {
    DrawingSurface s = surface(8, 8);
    s.setForeColour(kRed);
    // With the end excluded, (1, 1) to (5, 1) colours x = 1 to 4, and (6, 2) to (6, 6) colours y =
    // 2 to 5.
    s.line(1, 1, 5, 1);
    s.line(6, 2, 6, 6);
    EXPECT_EQ(rowOf(s, 1), (std::vector<quint32>{kWhite, kRed, kRed, kRed, kRed, kWhite, kWhite, kWhite}));
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(at(s, 6, y), (y >= 2 && y < 6) ? kRed : kWhite) << y;
    EXPECT_EQ(inkBox(s), QRect(QPoint(1, 1), QPoint(6, 5)));
}

TEST(DrawingSurface, TextIsWrittenFromThePositionAndTurnedByTheFontRotation) {
    DrawingSurface s = surface(200, 200);
    const int w = s.textWidth(QStringLiteral("150"));
    EXPECT_GT(w, 10);
    EXPECT_GT(s.textWidth(QStringLiteral("1500")), w);
    EXPECT_EQ(s.textWidth(QString()), 0);

    s.setTextPosition(100, 100);
    s.writeText(QStringLiteral("150"));
    const QRect flat = inkBox(s);
    ASSERT_FALSE(flat.isEmpty());
    // The bounds allow one pixel beyond the position and beyond the measured width.
    EXPECT_GE(flat.left(), 99);
    EXPECT_GE(flat.top(), 99);
    EXPECT_GT(flat.width(), flat.height());
    EXPECT_LE(flat.right(), 100 + w + 1);
    // Writing does not advance the text position.
    EXPECT_EQ(s.textPosition(), QPoint(100, 100));

    // 900 tenths: the text runs upwards from the position, its top facing left.
    s.clear();
    s.setFontRotation(900);
    s.writeText(QStringLiteral("150"));
    const QRect upright = inkBox(s);
    ASSERT_FALSE(upright.isEmpty());
    EXPECT_GT(upright.height(), upright.width());
    // Text running upwards from (100, 100) keeps its ink at or above y = 101, no higher than the
    // measured width plus one above the position, and at or right of x = 99.
    EXPECT_LE(upright.bottom(), 101);
    EXPECT_GE(upright.top(), 100 - w - 1);
    EXPECT_GE(upright.left(), 99);
}

TEST(DrawingSurface, CopiesARectangleToAnotherSurfaceOrItself) {
    DrawingSurface source = surface(4, 1);
    source.drawPicture(row({kRed, kGreen, kBlue, 0x111111}), 0, 0);

    DrawingSurface target = surface(3, 1);
    // Source columns 1 to 3 map to target columns 1 to 3. Column 3 lies past the 3-wide target, so
    // only green and blue land.
    source.copyTo(target, QPoint(1, 0), QRect(1, 0, 3, 1)); // clipped at the target's right edge
    EXPECT_EQ(rowOf(target, 0), (std::vector<quint32>{kWhite, kGreen, kBlue}));

    // Source column -1 would map to target column 0, which stays white; source column 0 lands red
    // on target column 1.
    source.copyTo(target, QPoint(0, 0), QRect(-1, 0, 2, 1)); // part of the rectangle lies off the source
    EXPECT_EQ(rowOf(target, 0), (std::vector<quint32>{kWhite, kRed, kBlue}));

    source.copyTo(source, QPoint(1, 0), QRect(0, 0, 3, 1)); // overlapping, within one surface
    // Copying columns 0 to 2 one place to the right gives the result of reading all of them before
    // writing, not a smeared run of red.
    EXPECT_EQ(rowOf(source, 0), (std::vector<quint32>{kRed, kRed, kGreen, kBlue}));
}

TEST(DrawingSurface, CloneBehavesLikeTheOriginalButStartsCleared) {
    DrawingSurface s = surface(5, 4, kGreen);
    s.setForeColour(kRed);
    s.setFontRotation(900);
    QFont big;
    big.setPointSize(12); // 16 pixels at 96 dpi
    s.setFont(big);
    s.drawPicture(solid(5, 4, kBlue), 0, 0);

    DrawingSurface copy = s.clone();
    EXPECT_EQ(copy.width(), 5);
    EXPECT_EQ(copy.height(), 4);
    EXPECT_EQ(copy.backColour(), kGreen);
    EXPECT_EQ(copy.foreColour(), kRed);
    EXPECT_EQ(copy.fontRotation(), 900);
    // The clone's font reports the 16-pixel size noted above, and text measures the same in both.
    EXPECT_EQ(copy.font().pixelSize(), 16);
    EXPECT_EQ(copy.textWidth(QStringLiteral("42")), s.textWidth(QStringLiteral("42")));
    // Row 3 shows background green, not the blue picture: the clone takes the settings but not the
    // pixels.
    EXPECT_EQ(rowOf(copy, 3), std::vector<quint32>(5, kGreen));

    copy.line(0, 0, 5, 0);
    EXPECT_EQ(at(s, 0, 0), kBlue); // separate pixels
}

TEST(DrawingSurface, ContentAsBmpBytes) {
    DrawingSurface s = surface(3, 2);
    s.drawPicture(row({kRed, kGreen, kBlue}), 0, 1);
    auto decoded = decodeBmp(s.toBmp());
    ASSERT_TRUE(decoded.ok()) << decoded.error().toStdString();
    // The BMP bytes decode to the very image the surface holds, blue pixel included.
    EXPECT_EQ(*decoded, s.image());
    EXPECT_EQ(rgbToColour(decoded->pixel(2, 1)), kBlue);
}
