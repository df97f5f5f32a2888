/*
 * Checks CropSelection, which keeps a crop rectangle on a fixed-size board and changes it through
 * press, move and release calls. A press away from any shown handle starts a rubber band, and a
 * press on a shown handle drags that edge or corner until release. Each test builds a fresh
 * selection on a 424 by 600 board, and the expected coordinates are clamped to 0 and to that
 * board's width and height. The tests also fix the one-pixel line strips and the 5 by 5 handle
 * squares that are derived from the current rectangle.
 */
#include "geometry/cropselection.h"

#include <gtest/gtest.h>

#include <vector>

namespace vellumo {
// Lets gtest print a CropRect as its two corners when an expectation fails. gtest finds PrintTo by
// argument-dependent lookup, so it has to sit in the same namespace as CropRect.
void PrintTo(const CropRect& r, std::ostream* out) {
    *out << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}
} // namespace vellumo

using namespace vellumo;

namespace {

const QSize kBoard(424, 600);

// Runs one whole gesture, calling press, move and release in that order.
void drag(CropSelection& s, QPoint from, QPoint to) {
    s.press(from);
    s.move(to);
    s.release();
}

// The band from (10, 20) to (112, 70): the rectangle (10, 20)-(112, 70), its right line at 110.
CropSelection withBand() {
    CropSelection s(kBoard);
    drag(s, {10, 20}, {112, 70});
    return s;
}

TEST(CropSelection, StartsWithTheDesignRectangleAndNothingShown) {
    CropSelection s(kBoard);
    // Before any gesture the rectangle already has fixed starting values, yet neither the lines
    // nor the handles are shown.
    EXPECT_EQ(s.rect(), (CropRect{8, 8, 141, 389}));
    EXPECT_FALSE(s.linesShown());
    EXPECT_FALSE(s.handlesShown());
    // No handle to grab yet: a press where one will be starts a band.
    EXPECT_EQ(s.handleAt(s.handle(CropHandle::TopLeft).center()), CropHandle::None);
    // A move and a release with no press before them leave the starting rectangle unchanged and
    // show no handles.
    s.move({200, 200});
    s.release();
    EXPECT_EQ(s.rect(), (CropRect{8, 8, 141, 389}));
    EXPECT_FALSE(s.handlesShown());
}

TEST(CropSelection, RubberBand) {
    struct Case {
        const char* what;
        QPoint from, to;
        CropRect rect;
    };
    // Each expected rectangle has its smaller coordinates as left and top, whichever way the drag
    // went. Coordinates past the board are clamped to 0, 424 or 600, and a click with no movement
    // gives a rectangle of zero size.
    const std::vector<Case> cases = {
        {"down and right", {10, 20}, {112, 70}, {10, 20, 112, 70}},
        {"up and left, mirrored", {112, 70}, {10, 20}, {10, 20, 112, 70}},
        {"past the left and top edges", {50, 50}, {-40, -7}, {0, 0, 50, 50}},
        {"past the right and bottom edges: up to the far edges", {400, 500}, {1000, 1000}, {400, 500, 424, 600}},
        {"a click", {30, 40}, {30, 40}, {30, 40, 30, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CropSelection s(kBoard);
        s.press(c.from);
        // The lines appear as soon as the press lands, but the handles appear only after release.
        EXPECT_TRUE(s.linesShown());
        EXPECT_FALSE(s.handlesShown());
        s.move(c.to);
        EXPECT_EQ(s.rect(), c.rect);
        s.release();
        EXPECT_EQ(s.rect(), c.rect);
        EXPECT_TRUE(s.handlesShown());
    }
}

TEST(CropSelection, LinesAndHandlesAroundTheBand) {
    const CropSelection s = withBand();
    // A line is a one-pixel strip. Horizontal lines are right minus left long (112 - 10 = 102),
    // and vertical lines are bottom minus top long (70 - 20 = 50).
    EXPECT_EQ(s.line(CropLine::Top), QRect(10, 20, 102, 1));
    EXPECT_EQ(s.line(CropLine::Bottom), QRect(10, 70, 102, 1));
    EXPECT_EQ(s.line(CropLine::Left), QRect(10, 20, 1, 50));
    EXPECT_EQ(s.line(CropLine::Right), QRect(110, 20, 1, 50));
    // Each corner square starts 5 pixels above or left of top and left (20 - 5 = 15, 10 - 5 = 5),
    // or one pixel past the right line and the bottom (111, 71). The middle squares sit at x 58
    // and y 42.
    const std::vector<std::pair<CropHandle, QPoint>> handles = {
        {CropHandle::TopLeft, {5, 15}},     {CropHandle::TopMiddle, {58, 15}},   {CropHandle::TopRight, {111, 15}},
        {CropHandle::MiddleLeft, {5, 42}},  {CropHandle::MiddleRight, {111, 42}},
        {CropHandle::BottomLeft, {5, 71}},  {CropHandle::BottomMiddle, {58, 71}}, {CropHandle::BottomRight, {111, 71}},
    };
    for (const auto& [code, at] : handles) {
        SCOPED_TRACE(int(code));
        EXPECT_EQ(s.handle(code), QRect(at, QSize(5, 5)));
        // The hit test uses a point 2 pixels inside each square, so handleAt covers the 5 by 5
        // area and not only its corner.
        EXPECT_EQ(s.handleAt(at + QPoint(2, 2)), code);
    }
    // (60, 45) lies inside the rectangle but in no handle square.
    EXPECT_EQ(s.handleAt({60, 45}), CropHandle::None);
}

TEST(CropSelection, DraggingAHandle) {
    struct Case {
        const char* what;
        CropHandle handle;
        QPoint to;
        CropRect rect;
    };
    // Corner handles move both coordinates, while middle handles follow only one axis and ignore
    // the other coordinate, such as the 999 in "bottom middle". Dragging past the opposite edge
    // swaps the two edges: moving top middle to y 90 gives a top of 70 and a bottom of 90.
    const std::vector<Case> cases = {
        {"bottom right keeps the top left", CropHandle::BottomRight, {200, 150}, {10, 20, 200, 150}},
        {"top left keeps the bottom right", CropHandle::TopLeft, {0, 5}, {0, 5, 112, 70}},
        {"top right", CropHandle::TopRight, {150, 0}, {10, 0, 150, 70}},
        {"bottom left", CropHandle::BottomLeft, {30, 100}, {30, 20, 112, 100}},
        {"top middle", CropHandle::TopMiddle, {60, 30}, {10, 30, 112, 70}},
        {"bottom middle", CropHandle::BottomMiddle, {999, 200}, {10, 20, 112, 200}},
        {"middle left", CropHandle::MiddleLeft, {50, 0}, {50, 20, 112, 70}},
        {"middle right", CropHandle::MiddleRight, {300, 44}, {10, 20, 300, 70}},
        {"top middle past the bottom", CropHandle::TopMiddle, {60, 90}, {10, 70, 112, 90}},
        {"middle left past the right", CropHandle::MiddleLeft, {130, 44}, {112, 20, 130, 70}},
        {"bottom right past the top left", CropHandle::BottomRight, {5, 10}, {5, 10, 10, 20}},
        {"top left past the board", CropHandle::TopLeft, {-50, -50}, {0, 0, 112, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CropSelection s = withBand();
        // Pressing at a handle's centre grabs that handle, and dragging() reports it until
        // release.
        s.press(s.handle(c.handle).center());
        EXPECT_TRUE(s.dragging());
        s.move(c.to);
        // Mid-drag the lines already show the rectangle in order, never with a negative length.
        EXPECT_EQ(s.rect(), c.rect);
        EXPECT_EQ(s.line(CropLine::Left).height(), c.rect.bottom - c.rect.top);
        EXPECT_EQ(s.line(CropLine::Top).width(), c.rect.right - c.rect.left);
        s.release();
        EXPECT_FALSE(s.dragging());
        EXPECT_EQ(s.rect(), c.rect);
        // After release the handles follow the new rectangle, with the top-left square 5 pixels up
        // and left of its corner.
        EXPECT_EQ(s.handle(CropHandle::TopLeft).topLeft(), QPoint(c.rect.left - 5, c.rect.top - 5));
    }
}

TEST(CropSelection, APressBesideTheHandlesStartsANewBand) {
    CropSelection s = withBand();
    // (300, 300) lies outside every handle of the band, so the press discards the old rectangle,
    // and the drag up and to the left is stored in order.
    drag(s, {300, 300}, {250, 200});
    EXPECT_EQ(s.rect(), (CropRect{250, 200, 300, 300}));
}

} // namespace
