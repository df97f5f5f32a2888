#include "scanning/glassstreaks.h"
#include "support/photosonbed.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace vellumo;

namespace {

/// A noisy near-white empty bed, 300 dpi, 1200 × 900 pixels.
QImage emptyBed() {
    return vellumo::test::bed(1200, 900, 235, 6);
}

void darkenColumns(QImage& bed, int first, int count, int by, int fromRow = 0, int toRow = -1) {
    if (toRow < 0)
        toRow = bed.height();
    for (int y = fromRow; y < toRow; ++y)
        for (int x = first; x < first + count; ++x) {
            const QRgb p = bed.pixel(x, y);
            bed.setPixel(x, y, qRgb(qRed(p) - by, qGreen(p) - by, qBlue(p) - by));
        }
}

TEST(GlassStreaks, ColumnsDarkAllTheWayDownAreStreaksAtTheirPlaceInMillimetres) {
    QImage bed = emptyBed();
    darkenColumns(bed, 590, 3, 30);   // 3 px wide, pixel edges 590..593: middle 591.5 px = 50.08 mm
    darkenColumns(bed, 1000, 1, 15);  // a faint single-column one: 1000.5 px = 84.71 mm
    const std::vector<double> streaks = glassStreaks(bed, 300);
    ASSERT_EQ(streaks.size(), 2u);
    EXPECT_NEAR(streaks[0], 591.5 * 25.4 / 300, 0.1);
    EXPECT_NEAR(streaks[1], 1000.5 * 25.4 / 300, 0.1);
    EXPECT_EQ(glassStreakWarning(streaks), QStringLiteral("扫描玻璃可能有污渍，位置：距左边缘 50.1 毫米、距左边缘 84.7 毫米"));

    // At 600 dpi the same column lies half as far from the edge.
    EXPECT_NEAR(glassStreaks(bed, 600).at(0), 591.5 * 25.4 / 600, 0.1);
}

TEST(GlassStreaks, SpecksShadowsAndACleanBedAreNoStreaks) {
    EXPECT_TRUE(glassStreaks(emptyBed(), 300).empty());
    EXPECT_TRUE(glassStreakWarning({}).isEmpty());

    QImage speck = emptyBed();
    darkenColumns(speck, 400, 4, 60, 100, 180); // a blot on part of the page only
    EXPECT_TRUE(glassStreaks(speck, 300).empty());

    // A gentle fall-off of the lamp towards the right edge is no streak either.
    QImage falloff = emptyBed();
    for (int x = 900; x < 1200; ++x)
        darkenColumns(falloff, x, 1, (x - 900) / 12);
    EXPECT_TRUE(glassStreaks(falloff, 300).empty());

    EXPECT_TRUE(glassStreaks(QImage(), 300).empty());
}

} // namespace
