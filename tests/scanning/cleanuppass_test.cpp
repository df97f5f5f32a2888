#include "scanning/cleanuppass.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdlib>

using namespace vellumo;

namespace {

/// The near-colour rule written out pixel by pixel, with nothing grouped and no bands.
QImage snappedOneByOne(QImage image, quint32 target, int tolerance) {
    const int tr = int(target & 0xFF), tg = int(target >> 8 & 0xFF), tb = int(target >> 16 & 0xFF);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int d = std::abs(qRed(p) - tr) + std::abs(qGreen(p) - tg) + std::abs(qBlue(p) - tb);
            if (d > 0 && d <= tolerance)
                image.setPixel(x, y, qRgb(tr, tg, tb));
        }
    return image;
}

int channelNear(QRandomGenerator& rng, int centre, int spread) {
    return std::clamp(centre + int(rng.bounded(2 * spread + 1)) - spread, 0, 255);
}

/// Exact target pixels, pixels scattered around the tolerance border, and arbitrary ones.
QImage seededPage(int width, int height, quint32 target, int tolerance, quint32 seed) {
    QRandomGenerator rng(seed);
    const int tr = int(target & 0xFF), tg = int(target >> 8 & 0xFF), tb = int(target >> 16 & 0xFF);
    const int spread = std::clamp(tolerance / 3 + 8, 1, 255);
    QImage page(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const quint32 kind = rng.bounded(4u);
            const QRgb p = kind == 0 ? qRgb(tr, tg, tb)
                : kind == 3          ? qRgb(int(rng.bounded(256)), int(rng.bounded(256)), int(rng.bounded(256)))
                                     : qRgb(channelNear(rng, tr, spread), channelNear(rng, tg, spread),
                                            channelNear(rng, tb, spread));
            page.setPixel(x, y, p);
        }
    page.setDotsPerMeterX(11811); // 300 dpi, which the snapped page keeps
    page.setDotsPerMeterY(11811);
    return page;
}

/// Reports the first few pixels that differ from the expected ones; returns how many differ.
int mismatchesReported(const QImage& page, const QImage& actual, const QImage& expected) {
    int mismatches = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y) && mismatches++ < 3)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): 0x" << std::hex << page.pixel(x, y) << " became 0x"
                              << actual.pixel(x, y) << ", expected 0x" << expected.pixel(x, y);
    return mismatches;
}

} // namespace

// The grouped (eight pixels at a time) and banded (several threads) pass must agree with the
// plain rule on every pixel: widths leave a three-pixel tail after the groups, heights are large
// enough for bands, and the tolerances cover none, typical, every colour and beyond.
TEST(SnapNearColours, AgreesWithTheRuleAppliedPixelByPixel) {
    struct Size { int width, height; };
    const Size sizes[] = {{3, 256}, {11, 257}, {8 * 37 + 3, 301}};
    const int tolerances[] = {0, 30, 765, 1000};
    const quint32 targets[] = {0xFFFFFF, 0x000000, 0x3C8AD2}; // 0x00BBGGRR
    quint32 seed = 1;
    for (const Size size : sizes)
        for (const int tolerance : tolerances)
            for (const quint32 target : targets) {
                SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << ", tolerance " << tolerance
                                                << ", target 0x" << std::hex << target);
                const QImage page = seededPage(size.width, size.height, target, tolerance, seed++);
                const QImage untouched = page.copy();
                const QImage expected = snappedOneByOne(page, target, tolerance);
                // A page shared with another holder is snapped into a fresh buffer, an unshared one in place.
                for (const bool shared : {true, false}) {
                    SCOPED_TRACE(shared ? "shared" : "in place");
                    QImage actual = shared ? page : page.copy();
                    snapNearColours(actual, target, tolerance);
                    EXPECT_EQ(mismatchesReported(page, actual, expected), 0);
                    EXPECT_EQ(QSize(actual.dotsPerMeterX(), actual.dotsPerMeterY()), QSize(11811, 11811));
                    EXPECT_EQ(page, untouched);
                }
            }
}
