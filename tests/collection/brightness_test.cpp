/*
 * Checks adjustBrightness over BMP bytes and over decoded pages: each pixel case runs in three
 * forms, BMP bytes through an encode and decode round trip, an RGB32 page and an RGB888 page. The
 * rule checked is that every channel moves by the offset, clamped to 0–255, except that with
 * ignoreWhite a pixel whose channel sum is at least 765 − allowedDifference is left as it is.
 * Further tests cover a page larger than the caches, BMP header and padding bytes, and refused
 * inputs, which must fail with a message.
 */
#include "collection/brightness.h"
#include "imaging/bmpcodec.h"

#include <QColor>
#include <gtest/gtest.h>

#include <functional>

namespace vellumo::test {
namespace {

/// The page forms the adjustment takes: the BMP bytes of the board and the decoded page.
struct Form {
    const char* name;
    std::function<Result<QImage>(const QImage&, const BrightnessChange&)> adjust;
};

// Lets gtest print a form by its name in failure output.
void PrintTo(const Form& f, std::ostream* os) { *os << f.name; }

// Encodes the page to BMP, adjusts the bytes and decodes the result; a failed adjustment is passed
// on with its error.
Result<QImage> throughBmp(const QImage& page, const BrightnessChange& change) {
    auto bytes = adjustBrightness(encodeBmp(page), change);
    if (!bytes)
        return Result<QImage>::failure(bytes.error());
    return decodeBmp(*bytes);
}

const Form kForms[] = {
    {"bmp_bytes", throughBmp},
    {"rgb32_page", [](const QImage& p, const BrightnessChange& c) { return adjustBrightness(p, c); }},
    {"rgb888_page", [](const QImage& p, const BrightnessChange& c) {
         return adjustBrightness(p.convertToFormat(QImage::Format_RGB888), c);
     }},
};

struct PixelCase {
    const char* name;
    BrightnessChange change;
    QRgb before;
    QRgb after;
};

void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }

// Worked limits: with allowedDifference 30 the white threshold is 735, so 245 × 3 is spared and a
// sum of 734 is not; 0 spares only 255, 255, 255; 765 makes the threshold 0, sparing black; −5
// makes it 770, above any sum, so nothing is spared.
const PixelCase kPixelCases[] = {
    {"lighter_clamps_at_255", {20, false, 0}, qRgb(250, 100, 0), qRgb(255, 120, 20)},
    {"darker_clamps_at_0", {-20, false, 0}, qRgb(10, 100, 250), qRgb(0, 80, 230)},
    {"white_changes_when_not_spared", {-20, false, 30}, qRgb(255, 255, 255), qRgb(235, 235, 235)},
    {"sum_735_is_white_for_30", {-20, true, 30}, qRgb(245, 245, 245), qRgb(245, 245, 245)},
    {"sum_734_is_not_white_for_30", {-20, true, 30}, qRgb(244, 245, 245), qRgb(224, 225, 225)},
    {"no_difference_spares_pure_white", {-20, true, 0}, qRgb(255, 255, 255), qRgb(255, 255, 255)},
    {"no_difference_changes_near_white", {-20, true, 0}, qRgb(255, 254, 255), qRgb(235, 234, 235)},
    {"difference_765_spares_black", {50, true, 765}, qRgb(0, 0, 0), qRgb(0, 0, 0)},
    {"difference_above_765_spares_all", {50, true, 100000}, qRgb(1, 2, 3), qRgb(1, 2, 3)},
    {"negative_difference_spares_nothing", {-10, true, -5}, qRgb(255, 255, 255), qRgb(245, 245, 245)},
    {"offset_0_copies", {0, true, 0}, qRgb(7, 8, 9), qRgb(7, 8, 9)},
};

class BrightnessPixels : public ::testing::TestWithParam<std::tuple<Form, PixelCase>> {};

TEST_P(BrightnessPixels, EachChannelMovesByTheOffsetUnlessThePixelCountsAsWhite) {
    const auto& [form, c] = GetParam();
    // Width 19: groups of four and of sixteen pixels with a rest of three, and BMP rows with
    // padding. Grey between the pixels under test shows they are neither mixed up nor shifted.
    constexpr int kGrey = 100;
    QImage page(19, 2, QImage::Format_RGB32);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            page.setPixel(x, y, (x + y) % 2 ? qRgb(kGrey, kGrey, kGrey) : c.before);
    auto adjusted = form.adjust(page, c.change);
    ASSERT_TRUE(adjusted.ok()) << adjusted.error().toStdString();

    // The grey pixels follow the same rule: 300 ≥ 765 − d holds only when d ≥ 465, so grey is
    // spared just in the two cases with the largest differences and otherwise moves by the clamped
    // offset.
    const bool greySpared = c.change.ignoreWhite && 3 * kGrey >= 765 - c.change.allowedDifference;
    const int grey = greySpared ? kGrey : std::clamp(kGrey + c.change.offset, 0, 255);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            EXPECT_EQ(QColor(adjusted->pixel(x, y)), (x + y) % 2 ? QColor(grey, grey, grey) : QColor(c.after))
                << "at " << x << ", " << y;
}

// Runs every form against every pixel case and names each run form_case.
INSTANTIATE_TEST_SUITE_P(Table, BrightnessPixels, ::testing::Combine(::testing::ValuesIn(kForms), ::testing::ValuesIn(kPixelCases)),
    [](const auto& testCase) {
        return std::string(std::get<0>(testCase.param).name) + "_" + std::get<1>(testCase.param).name;
    });

TEST(BrightnessPage, APageLargerThanTheCachesIsAdjustedLikeASmallOne) {
    // Larger pages are written another way; an odd width gives rows at every alignment.
    QImage page(2049, 2100, QImage::Format_RGB32);
    for (int y = 0; y < page.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(page.scanLine(y));
        for (int x = 0; x < page.width(); ++x)
            row[x] = qRgb(x & 255, y & 255, ((x >> 3) ^ (y * 7)) & 255); // sums 734 and 735 both occur
    }
    // The check below recomputes the rule inline with threshold 735 and offset −20, counting
    // mismatches instead of failing per pixel over more than four million pixels.
    const auto adjusted = adjustBrightness(page, {-20, true, 30});
    ASSERT_TRUE(adjusted.ok()) << adjusted.error().toStdString();
    int wrong = 0;
    for (int y = 0; y < page.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(adjusted->constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            const int r = x & 255, g = y & 255, b = ((x >> 3) ^ (y * 7)) & 255;
            const bool white = r + g + b >= 735;
            const QRgb expected = white ? qRgb(r, g, b) : qRgb(std::max(r - 20, 0), std::max(g - 20, 0), std::max(b - 20, 0));
            wrong += row[x] != expected;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(BrightnessBmp, HeaderAndRowPaddingAreCopiedUnchanged) {
    QImage page(5, 3, QImage::Format_RGB32); // 15 bytes of pixels, 1 byte of padding per row
    page.fill(qRgb(10, 20, 30));
    QByteArray bmp = encodeBmp(page);
    const int stride = 16;
    ASSERT_EQ(bmp.size(), 54 + 3 * stride);
    // A marker goes into each row's single padding byte, 15 bytes of pixels padded to 16 after the
    // 54-byte header, so the test can see it copied rather than adjusted or cleared.
    for (int row = 0; row < 3; ++row)
        bmp[54 + row * stride + 15] = char(0x5A);

    const auto adjusted = adjustBrightness(bmp, {40, false, 0});
    ASSERT_TRUE(adjusted.ok()) << adjusted.error().toStdString();
    ASSERT_EQ(adjusted->size(), bmp.size());
    EXPECT_EQ(adjusted->left(54), bmp.left(54));
    // Both the first and the last pixel of each row are checked: 10, 20, 30 each raised by 40.
    for (int row = 0; row < 3; ++row) {
        const int start = 54 + row * stride;
        EXPECT_EQ(uchar(adjusted->at(start + 15)), 0x5A) << "row " << row;
        EXPECT_EQ(adjusted->mid(start, 3), QByteArray("\x46\x3C\x32", 3)) << "row " << row; // B, G, R + 40
        EXPECT_EQ(adjusted->mid(start + 12, 3), QByteArray("\x46\x3C\x32", 3)) << "row " << row;
    }
}

// Writes a 16-bit little-endian value at the offset, as BMP header fields are stored; offset 28
// holds bits per pixel and 30 the compression.
QByteArray withField(QByteArray bmp, int offset, quint16 value) {
    bmp[offset] = char(value & 0xFF);
    bmp[offset + 1] = char(value >> 8);
    return bmp;
}

TEST(BrightnessBmp, RefusesBytesThatAreNotA24BitPageWithAMessage) {
    QImage page(4, 4, QImage::Format_RGB32);
    page.fill(Qt::gray);
    const QByteArray good = encodeBmp(page);
    // Each input is refused: no bytes, 80 bytes with no BMP header, pixel data short by one byte,
    // and a header claiming 32 bits per pixel or compression.
    const std::pair<const char*, QByteArray> bad[] = {
        {"empty", QByteArray()},
        {"not_bmp", QByteArray(80, 'x')},
        {"truncated_rows", good.left(good.size() - 1)},
        {"32_bits_per_pixel", withField(good, 28, 32)},
        {"compressed", withField(good, 30, 1)},
    };
    for (const auto& [name, bytes] : bad) {
        const auto adjusted = adjustBrightness(bytes, {20, false, 0});
        ASSERT_FALSE(adjusted.ok()) << name;
        EXPECT_TRUE(adjusted.error().contains(QStringLiteral("无法调节亮度"))) << name << ": " << adjusted.error().toStdString();
    }
}

TEST(BrightnessPage, RefusesAMissingPageWithAMessage) {
    // A null image fails with the same message as bad bytes.
    const auto adjusted = adjustBrightness(QImage(), {20, false, 0});
    ASSERT_FALSE(adjusted.ok());
    EXPECT_TRUE(adjusted.error().contains(QStringLiteral("无法调节亮度")));
}

} // namespace
} // namespace vellumo::test
