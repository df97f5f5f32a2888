#include "collection/pixelresize.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vellumo;

namespace {

QImage filled(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Each pixel's value tells where it came from: red = x, green = y.
QImage coordinates(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x, y, 7));
    return image;
}

TEST(PixelTargetSize, OneFieldGivesTheOtherSideInProportion) {
    struct Case { const char* width; const char* height; QSize source; std::optional<QSize> expected; };
    const std::vector<Case> cases = {
        {"800", "", {2480, 3508}, QSize(800, 1131)},
        {"", "1000", {2480, 3508}, QSize(706, 1000)},
        {"800", "1000", {2480, 3508}, QSize(800, 1131)}, // the width wins
        {"", "", {2480, 3508}, std::nullopt},
        {"0", "", {2480, 3508}, QSize(0, 0)},
        {"abc", "", {2480, 3508}, QSize(0, 0)},
        {"99999999", "", {2480, 3508}, QSize(99999999, 141451611)},
        {"-5", "", {100, 100}, QSize(-5, -5)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pixelTargetSize(QString::fromLatin1(c.width), QString::fromLatin1(c.height), c.source), c.expected)
            << c.width << "/" << c.height;
}

TEST(ResizeToPixelSize, SizesAndDegenerateRequests) {
    const QImage page = filled(248, 350, qRgb(10, 20, 30));
    struct Case { int w, h; QSize expected; QRgb topLeft; };
    const std::vector<Case> cases = {
        {80, 112, {80, 112}, qRgb(10, 20, 30)},
        {496, 700, {496, 700}, qRgb(10, 20, 30)},
        {0, 0, {1, 1}, qRgb(255, 255, 255)},
        {-5, -7, {1, 1}, qRgb(255, 255, 255)}, // both negative must not pass as a positive area
        {1, 1, {1, 1}, qRgb(10, 20, 30)},
    };
    for (const Case& c : cases) {
        auto out = resizeToPixelSize(page, c.w, c.h);
        ASSERT_TRUE(out) << out.error().toStdString();
        EXPECT_EQ(out->size(), c.expected) << c.w << "x" << c.h;
        EXPECT_EQ(out->pixel(0, 0), c.topLeft) << c.w << "x" << c.h;
        EXPECT_EQ(out->format(), QImage::Format_RGB32);
    }
    auto empty = resizeToPixelSize(QImage(), 10, 10);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), QSize(1, 1));
    EXPECT_EQ(empty->pixel(0, 0), qRgb(255, 255, 255));

    auto huge = resizeToPixelSize(page, 99999999, 141451611);
    ASSERT_FALSE(huge);
    EXPECT_FALSE(huge.error().isEmpty());
}

TEST(ResizeToPixelSize, AreaAverageCountsTheLastColumnAndRowTwice) {
    // 3 × 1 source, red 0, 30, 90, to width 1: step 3000, kx = 3; columns 1, 2, 3 and then the
    // last column 3 again, so red = (0 + 30 + 90 + 90) / 4 = 52 (truncated), not 40.
    QImage row(3, 1, QImage::Format_RGB32);
    row.setPixel(0, 0, qRgb(0, 0, 0));
    row.setPixel(1, 0, qRgb(30, 0, 0));
    row.setPixel(2, 0, qRgb(90, 0, 0));
    auto one = resizeToPixelSize(row, 1, 1);
    ASSERT_TRUE(one);
    EXPECT_EQ(qRed(one->pixel(0, 0)), 52);

    // 2 × 2 to 1 × 1: columns 1, 2, 2 and rows 1, 2, 2, nine samples.
    QImage square(2, 2, QImage::Format_RGB32);
    square.setPixel(0, 0, qRgb(90, 0, 9));
    square.setPixel(1, 0, qRgb(0, 90, 9));
    square.setPixel(0, 1, qRgb(0, 0, 9));
    square.setPixel(1, 1, qRgb(0, 0, 255));
    auto avg = resizeToPixelSize(square, 1, 1);
    ASSERT_TRUE(avg);
    // Red comes from (1,1) once, green from (2,1) twice, blue 9 five times and 255 four times.
    EXPECT_EQ(qRed(avg->pixel(0, 0)), 10);
    EXPECT_EQ(qGreen(avg->pixel(0, 0)), 20);
    EXPECT_EQ(qBlue(avg->pixel(0, 0)), (9 * 5 + 255 * 4) / 9);
}

TEST(ResizeToPixelSize, EnlargementSamplesTheNearestPixel) {
    const QImage source = coordinates(3, 2);
    auto big = resizeToPixelSize(source, 7, 5);
    ASSERT_TRUE(big);
    // Column of target x (1-based) is max(1, trunc(trunc(3000/7 × x) / 1000)): 428 per step.
    const int expectedColumn[7] = {1, 1, 1, 1, 2, 2, 2};
    const int expectedRow[5] = {1, 1, 1, 1, 2}; // step 400: 400, 800, 1200, 1600, 2000
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            const QRgb p = big->pixel(x, y);
            EXPECT_EQ(qRed(p), expectedColumn[x] - 1) << x << "," << y;
            EXPECT_EQ(qGreen(p), expectedRow[y] - 1) << x << "," << y;
        }
}

TEST(ResizeToPixelSize, ShrinkingAveragesTheColumnsOfEachCell) {
    // A coordinate picture shrunk: each target pixel's red lies among the columns of its cell.
    QImage page(248, 30, QImage::Format_RGB32);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            page.setPixel(x, y, qRgb(x, 100, 200));
    auto out = resizeToPixelSize(page, 80, 10);
    ASSERT_TRUE(out);
    // step 3100: target x (1-based) samples columns c0+1 … c0+3 and c1, c0 = trunc(3.1 (x-1)).
    for (int x = 1; x <= 80; ++x) {
        const int c0 = 3100 * (x - 1) / 1000, c1 = 3100 * x / 1000;
        const int expected = ((c0 + 0) + (c0 + 1) + (c0 + 2) + (c1 - 1)) / 4; // 0-based red values
        EXPECT_EQ(qRed(out->pixel(x - 1, 4)), expected) << x;
        EXPECT_EQ(qGreen(out->pixel(x - 1, 4)), 100);
        EXPECT_EQ(qBlue(out->pixel(x - 1, 4)), 200);
    }
}

} // namespace
