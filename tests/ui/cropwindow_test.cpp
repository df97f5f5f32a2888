/*
 * Drives the crop window and the cropPage helper through real widgets and synthesised mouse
 * events, checking layout, handle geometry, cursor shapes and the rectangle handed back. Helpers
 * build a page, find board children by object name, press-move-release a band, hover with no
 * button held, and queue actions for a modal window. The window tests call show() before clicking,
 * so that visibility after a crop means something. The cropPage tests must queue whenModal before
 * calling cropPage, because cropPage blocks in the modal loop until the queued lambda confirms or
 * closes the window.
 */
#include "ui/cropwindow.h"
#include "support/scriptedprompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace vellumo;

namespace {

// Half an A4 page at 300 dpi: the board is 424 × 600.
QImage halfA4() {
    // 1240 × 1754 is A4 at 300 dpi; scaled to a 600-pixel-high board this gives 1240 × 600 / 1754
    // ≈ 424 wide.
    QImage page(1240, 1754, QImage::Format_RGB32);
    page.fill(Qt::darkGreen);
    return page;
}

QWidget* child(const QWidget* parent, const char* name) {
    return parent->findChild<QWidget*>(QString::fromUtf8(name));
}

// One press, one move and one release, so the window sees a whole drag from `from` to `to`.
void band(QWidget* board, QPoint from, QPoint to) {
    QTest::mousePress(board, Qt::LeftButton, {}, from);
    QTest::mouseMove(board, to);
    QTest::mouseRelease(board, Qt::LeftButton, {}, to);
}

// The pointer passing over the board with no button held.
void hover(QWidget* board, QPoint at) {
    // The event is delivered synchronously through sendEvent, so the cursor shape can be checked
    // on the very next line.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(board->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(board, &move);
}

// Runs `inside` once the modal window is up, as the user would act in it.
void whenModal(std::function<void(QWidget*)> inside) {
    // A zero timer fires only once an event loop runs, that is inside the modal loop the caller is
    // about to enter; a failed ASSERT_NE here only returns from the lambda.
    QTimer::singleShot(0, [inside] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        inside(modal);
    });
}

TEST(CropWindow, LaysOutTheBoardAndButtonForThePicture) {
    CropWindow window(halfA4());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("图片裁减"));
    QWidget* board = window.board();
    EXPECT_EQ(board->accessibleName(), QStringLiteral("画板1"));
    EXPECT_EQ(board->geometry(), QRect(0, 0, 424, 600));
    // The window is the 600-high board plus 60 pixels below it; the 408-wide button is the 424
    // width less 8 on each side.
    EXPECT_EQ(window.size(), QSize(424, 660));
    EXPECT_EQ(window.cropButton()->text(), QStringLiteral("裁减"));
    EXPECT_EQ(window.cropButton()->geometry(), QRect(8, 604, 408, 24));
    for (const char* name : {"上", "下", "左", "右", "左上", "上中", "右上", "左中", "右中", "左下", "下中", "右下"}) {
        SCOPED_TRACE(name);
        QWidget* w = child(board, name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->accessibleName(), QString::fromUtf8(name));
        EXPECT_TRUE(w->isHidden());
    }
    EXPECT_EQ(board->cursor().hotSpot(), QPoint(9, 9));
}

TEST(CropWindow, CropWithoutAnyMouseActionReturnsTheStartingRectangle) {
    CropWindow window(halfA4());
    window.show();
    EXPECT_FALSE(window.confirmed());
    window.cropButton()->click();
    EXPECT_TRUE(window.confirmed());
    EXPECT_FALSE(window.isVisible());
    // CropRect reads as left, top, right, bottom, as the later tests show, and scale is board
    // height over page height, 600 / 1754.
    EXPECT_EQ(window.cropResult().rect, (CropRect{8, 8, 141, 389}));
    EXPECT_EQ(window.cropResult().scale, 600.0f / 1754);
}

TEST(CropWindow, MouseDrawsTheBandAndDragsAHandle) {
    CropWindow window(halfA4());
    window.show();
    QWidget* board = window.board();
    // The top edge spans 112 − 10 = 102 pixels and the right edge 70 − 20 = 50.
    band(board, {10, 20}, {112, 70});
    EXPECT_EQ(child(board, "上")->geometry(), QRect(10, 20, 102, 1));
    EXPECT_EQ(child(board, "右")->geometry(), QRect(110, 20, 1, 50));
    EXPECT_TRUE(child(board, "右")->isVisible());
    QWidget* corner = child(board, "右下");
    EXPECT_TRUE(corner->isVisible());
    EXPECT_EQ(corner->geometry(), QRect(111, 71, 5, 5));
    EXPECT_EQ(board->cursor().shape(), Qt::ArrowCursor);
    hover(board, corner->geometry().center());
    EXPECT_EQ(board->cursor().shape(), Qt::SizeFDiagCursor);
    hover(board, child(board, "上中")->geometry().center());
    EXPECT_EQ(board->cursor().shape(), Qt::SizeVerCursor);
    hover(board, {300, 300});
    EXPECT_EQ(board->cursor().shape(), Qt::ArrowCursor);

    // Handles let the press through to the board, which finds the handle under it.
    band(board, corner->geometry().center(), {200, 150});
    // Dragging the bottom-right handle leaves the opposite corner where it was: the top-left
    // handle stays at (5, 15), five pixels up and left of the band's start (10, 20).
    EXPECT_EQ(child(board, "左上")->geometry().topLeft(), QPoint(5, 15));
    // Past the board's left edge while the button is held.
    band(board, child(board, "左中")->geometry().center(), {-30, 44});
    window.cropButton()->click();
    // The left edge dragged to x = −30 is held at 0, while the right and bottom still come from
    // the earlier corner drag to (200, 150).
    EXPECT_EQ(window.cropResult().rect, (CropRect{0, 20, 200, 150}));
    EXPECT_EQ(window.cropResult().board, QSize(424, 600)) << "a selection at the board's far edge keeps the page's";
}

TEST(CropWindow, StaysOpenForTheNextRectangleWhenAsked) {
    CropWindow window(halfA4());
    window.setClosesOnCrop(false);
    window.show();
    std::vector<CropRect> handedBack;
    QObject::connect(&window, &CropWindow::cropped, [&](const CropResult& r) { handedBack.push_back(r.rect); });
    band(window.board(), {10, 10}, {52, 30});
    window.cropButton()->click();
    // Drawn up and to the left, the band is still handed back with its smaller corner first, as
    // {62, 90, 100, 100}.
    band(window.board(), {100, 100}, {62, 90});
    window.cropButton()->click();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(handedBack, (std::vector<CropRect>{{10, 10, 52, 30}, {62, 90, 100, 100}}));
}

TEST(CropPage, ReturnsTheCroppedPageWhenConfirmed) {
    QImage page(300, 200, QImage::Format_RGB32);
    page.fill(Qt::blue);
    // This one pixel marks where the crop begins: cropped pixel (0, 0) must be page pixel (18,
    // 38).
    page.setPixel(18, 38, qRgb(1, 2, 3));
    test::ScriptedPrompts prompts;
    // The board is 900 × 600 at scale 3.
    whenModal([](QWidget* modal) {
        auto* window = qobject_cast<CropWindow*>(modal);
        ASSERT_NE(window, nullptr);
        // In page pixels the band starts at 60 / 3 = 20 and 120 / 3 = 40; the crop begins two
        // pixels further up and left, at (18, 38), and is 104 × 54.
        band(window->board(), {60, 120}, {362, 270});
        window->cropButton()->click();
    });
    const std::optional<QImage> cropped = cropPage(page, prompts);
    ASSERT_TRUE(cropped);
    EXPECT_EQ(cropped->size(), QSize(104, 54));
    EXPECT_EQ(cropped->pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(CropPage, LeavesThePageAloneWhenNotConfirmedOrNotCroppable) {
    test::ScriptedPrompts prompts;
    whenModal([](QWidget* modal) { modal->close(); });
    QImage page(300, 200, QImage::Format_RGB32);
    EXPECT_FALSE(cropPage(page, prompts));
    EXPECT_TRUE(prompts.shown.empty());

    // No page yet: no window opens (one would never close here) and nothing is said.
    EXPECT_FALSE(cropPage(QImage(), prompts));
    EXPECT_TRUE(prompts.shown.empty());

    // A 30001 × 1 page is expected to be refused with a size message and no window; that message
    // is the only prompt.
    EXPECT_FALSE(cropPage(QImage(30001, 1, QImage::Format_RGB32), prompts));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.startsWith(QStringLiteral("图片无法裁减：图片尺寸 30001 × 1 超出限制")));
}

} // namespace
