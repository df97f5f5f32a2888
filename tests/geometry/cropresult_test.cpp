/*
 * Tests the crop path from a board selection to a cut page. cropViewFor picks the board size and
 * scale for a page. cropTarget turns a selection on the board into a target size in page pixels
 * with a 2-pixel margin, plus where the page's origin lands in it. cropPicture fills that target
 * from the page, white where the page does not reach. The tests also check that the page format
 * does not change the result and that unusable input is refused with a message.
 */
#include "geometry/cropresult.h"
#include "geometry/cropselection.h"
#include "geometry/cropview.h"

#include <gtest/gtest.h>

#include <QColor>
#include <cmath>
#include <limits>
#include <vector>

using namespace vellumo;

namespace {

// Every pixel different, so a shifted copy shows.
QImage numberedPage(int width, int height) {
    QImage page(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            page.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256));
    return page;
}

const QRgb kWhite = qRgb(255, 255, 255);

// The cases show a height of 600 at scale 600 / height unless that makes the board wider than
// 3000. 6000 × 1000 would give 3600 wide at 0.6, so the scale becomes 3000 / 6000 = 0.5. Widths
// are truncated (2480 × 600 / 3508 ≈ 424.2 gives 424) but never below 1.
TEST(CropView, BoardIs600HighUnlessThePageIsVeryWide) {
    struct Case {
        QSize page;
        float scale;
        QSize board;
    };
    const std::vector<Case> cases = {
        {{2480, 3508}, 600.0f / 3508, {424, 600}},
        {{3508, 2480}, 600.0f / 2480, {848, 600}},
        {{100, 50}, 12.0f, {1200, 600}},
        {{1, 30000}, 0.02f, {1, 600}}, // 0.02 pixels wide still gets a column
        {{30000, 10}, 0.1f, {3000, 1}},
        {{6000, 1000}, 0.5f, {3000, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page.width() << " x " << c.page.height());
        const std::optional<CropView> view = cropViewFor(c.page);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->scale, c.scale);
        EXPECT_EQ(view->board, c.board);
    }
    EXPECT_FALSE(cropViewFor({0, 600}));
    EXPECT_FALSE(cropViewFor({600, 0}));
}

// Selection edges are divided by the scale, then truncated, and 2 pixels are added on every side.
// For half scale, 100 × 50 board pixels become 200 × 100 page pixels, so 204 × 104. The left edge
// 10 / 0.5 = 20, less 2, puts page column 18 at column 0, so pageAt is -18. For A4, 100 / (600 /
// 3508) ≈ 584.7 gives 584 + 4 = 588.
TEST(CropTarget, SelectionInPagePixelsWithTwoPixelMargin) {
    struct Case {
        const char* what;
        CropRect rect;
        float scale;
        QSize size;
        QPoint pageAt;
    };
    const std::vector<Case> cases = {
        {"half scale", {10, 20, 110, 70}, 0.5f, {204, 104}, {-18, -38}},
        {"A4 page on a 424 board", {100, 100, 200, 300}, 600.0f / 3508, {588, 1173}, {-582, -582}},
        {"no selection made", {}, 0.5f, {270, 766}, {-14, -14}},
        {"zero size", {50, 50, 50, 50}, 0.5f, {4, 4}, {-98, -98}},
        {"edges swapped", {110, 70, 10, 20}, 0.5f, {204, 104}, {-18, -38}},
        {"at the board's corner", {0, 0, 3, 1}, 2.0f, {5, 4}, {2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Swapped edges are normalised first, and a zero-size selection still gets its 4-pixel
        // margins.
        const CropTarget t = cropTarget({c.rect, c.scale});
        EXPECT_EQ(t.size, c.size);
        EXPECT_EQ(t.pageAt, c.pageAt);
    }
}

TEST(CropPicture, ShowsThePageFromTheSelectionLessTheMargin) {
    const QImage page = numberedPage(300, 200);
    const Result<QImage> cropped = cropPicture(page, {{10, 20, 110, 70}, 0.5f});
    ASSERT_TRUE(cropped) << cropped.error().toStdString();
    ASSERT_EQ(cropped->size(), QSize(204, 104));
    // The target's origin shows page pixel (18, 38), matching pageAt (-18, -38) from the
    // half-scale case above.
    EXPECT_EQ(cropped->pixel(0, 0), page.pixel(18, 38));
    EXPECT_EQ(cropped->pixel(203, 103), page.pixel(221, 141));
    EXPECT_EQ(cropped->pixel(100, 50), page.pixel(118, 88));
}

// A drag from before the board's top left to past its bottom right keeps the whole page, its
// last column and row included, whatever the truncated board width loses of the scale.
TEST(CropPicture, AFullDragKeepsEveryColumnAndRow) {
    // 2479 wide makes the truncated board width lose part of the scale, and 7000 × 1003 hits the
    // 3000-wide board cap.
    for (const QSize size : {QSize(2480, 3508), QSize(2479, 3508), QSize(3508, 2480), QSize(7000, 1003)}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        const QImage page = numberedPage(size.width(), size.height());
        const CropView view = cropViewFor(size).value();
        CropSelection selection(view.board);
        selection.press({-3, -3});
        selection.move({view.board.width() + 40, view.board.height() + 40});
        selection.release();
        const CropResult result{selection.rect(), view.scale, view.board};
        const Result<QImage> cut = cropPicture(page, result);
        ASSERT_TRUE(cut.ok());
        const QPoint at = cropTarget(result).pageAt;
        ASSERT_TRUE(QRect(QPoint(0, 0), cut->size()).contains(QRect(at, size)))
            << cut->width() << " x " << cut->height() << " from " << at.x() << "," << at.y();
        // The page must sit whole inside the cut at pageAt and match pixel for pixel.
        EXPECT_EQ(cut->copy(QRect(at, size)), page);
    }
}

TEST(CropPicture, OutsideThePageIsWhite) {
    const QImage page = numberedPage(8, 6);
    struct Case {
        const char* what;
        CropRect rect;
        QPoint white;    // a pixel of the result off the page
        QPoint onPage;   // a pixel of the result on the page...
        QPoint fromPage; // ...showing this page pixel
    };
    // At scale 1 the first case puts the page origin at (2, 2), so (1, 1) is margin. In the
    // second, pageAt is (-3, -1): result (2, 2) shows page (5, 3), and (7, 7) would be page (10,
    // 8), past the 8 × 6 page.
    const std::vector<Case> cases = {
        {"top left margin", {0, 0, 4, 4}, {1, 1}, {2, 2}, {0, 0}},
        {"past the right and bottom", {5, 3, 9, 7}, {7, 7}, {2, 2}, {5, 3}},
        {"wholly off the page", {20, 20, 22, 22}, {3, 3}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result<QImage> cropped = cropPicture(page, {c.rect, 1.0f});
        ASSERT_TRUE(cropped) << cropped.error().toStdString();
        EXPECT_EQ(cropped->pixel(c.white), kWhite);
        if (!c.fromPage.isNull()) {
            EXPECT_EQ(cropped->pixel(c.onPage), page.pixel(c.fromPage));
        }
    }
}

TEST(CropPicture, PageFormatDoesNotChangeTheResult) {
    // Taller than one band of converted rows, so the band seams are inside the selection.
    const QImage page = numberedPage(40, 700).convertToFormat(QImage::Format_Grayscale8);
    const CropResult crop{{1, 2, 30, 650}, 1.0f};
    const Result<QImage> fromGrey = cropPicture(page, crop);
    const Result<QImage> fromRgb = cropPicture(page.convertToFormat(QImage::Format_RGB32), crop);
    ASSERT_TRUE(fromGrey && fromRgb);
    EXPECT_EQ(fromGrey->format(), QImage::Format_RGB32);
    EXPECT_EQ(*fromGrey, *fromRgb);
}

TEST(CropPicture, RefusesWhatCannotBeCroppedWithAMessage) {
    const QImage page = numberedPage(8, 6);
    struct Case {
        const char* what;
        QImage page;
        CropResult crop;
        QString message;
    };
    // Messages are compared by prefix only, so the overflow case matches only its start. The side
    // limit lies between the 30000 that cropViewFor accepts and 30001. At scale 1/1024, the 100 ×
    // 1 selection becomes 102400 + 4 by 1024 + 4, the 102404 × 1028 in its message.
    const std::vector<Case> cases = {
        {"no page", QImage(), {{}, 1.0f}, QStringLiteral("没有可裁减的图片")},
        {"page past the side limit", QImage(30001, 1, QImage::Format_RGB32), {{}, 1.0f},
         QStringLiteral("图片无法裁减：图片尺寸 30001 × 1 超出限制")},
        {"scale 0", page, {{}, 0.0f}, QStringLiteral("裁减比例无效，图片未改动")},
        {"scale not a number", page, {{}, std::numeric_limits<float>::quiet_NaN()},
         QStringLiteral("裁减比例无效，图片未改动")},
        {"target past the side limit", page, {{0, 0, 100, 1}, 1.0f / 1024},
         QStringLiteral("裁减区域过大，图片未改动：图片尺寸 102404 × 1028 超出限制")},
        {"scale so small the size overflows", page, {{0, 0, 100, 1}, 1e-30f}, QStringLiteral("裁减区域过大")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result<QImage> cropped = cropPicture(c.page, c.crop);
        ASSERT_FALSE(cropped);
        EXPECT_TRUE(cropped.error().startsWith(c.message)) << cropped.error().toStdString();
    }
}

} // namespace
