/*
 * Exercises the pagetools operations on a PageDocument whose page has a red top-left quadrant on
 * white. Quarter turns rotate the page and make the turned image the new rotation base with angle
 * 0. Free turns add up in rotationBase().angle and are drawn from the unturned base. A total that
 * reaches a multiple of 90 is folded back into a new base. Fit-to-view resizes only the board,
 * leaving currentImage at full size, and every tool leaves a document with no page empty.
 */
#include "document/pagedocument.h"
#include "document/pagetools.h"
#include "support/doubles.h"

#include <QPainter>
#include <limits>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

/// A page with a red top-left quadrant on white, as a finished scan leaves it.
struct PageFixture {
    TempHome home;
    FixedClock clock;
    PageDocument document{home.program(), clock};

    explicit PageFixture(QSize size = {40, 20}) {
        QImage page(size, QImage::Format_RGB32);
        page.fill(Qt::white);
        // The red rectangle covers width/2 by height/2 from the origin, which is exactly the
        // top-left quadrant.
        QPainter(&page).fillRect(0, 0, size.width() / 2, size.height() / 2, Qt::red);
        document.replacePage(page);
    }
    // Reads from currentImage, not from the board, so the checks follow the page itself whatever
    // size the board shows.
    QColor at(int x, int y) const { return QColor(document.currentImage().pixel(x, y)); }
};

TEST(PageTools, QuarterTurnsTurnThePageAndMakeItTheNewBase) {
    PageFixture f;
    // Turning 40x20 with true moves the red corner to the top right, which is a clockwise quarter
    // turn.
    ASSERT_TRUE(pagetools::quarterTurn(f.document, true));
    EXPECT_EQ(f.document.currentImage().size(), QSize(20, 40));
    EXPECT_EQ(f.document.board().width(), 20);
    EXPECT_EQ(f.at(15, 5), QColor(Qt::red)); // the red corner went from top left to top right
    EXPECT_EQ(f.at(5, 5), QColor(Qt::white));
    EXPECT_EQ(f.document.rotationBase().base, f.document.currentImage());
    EXPECT_EQ(f.document.rotationBase().angle, 0.f);

    ASSERT_TRUE(pagetools::quarterTurn(f.document, false)); // and back
    EXPECT_EQ(f.document.currentImage().size(), QSize(40, 20));
    EXPECT_EQ(f.at(5, 5), QColor(Qt::red));
}

TEST(PageTools, FreeTurnsStartFromTheBaseAndFoldMultiplesOfNinety) {
    struct Case {
        std::vector<int> turns;
        std::vector<float> angles;  // accumulated angle after each turn
        QSize last;
    };
    // 30+30+30 reaches 90, which folds to angle 0 with a turned 20x40 page. 360 folds to 0 with
    // the size unchanged, and -90 folds to 0 with width and height swapped. An invalid last size
    // skips the size check.
    const Case cases[] = {
        {{10, 5, 5}, {10, 15, 20}, {}},
        {{30, 30, 30}, {30, 60, 0}, {20, 40}},
        {{360}, {0}, {40, 20}},
        {{-90}, {0}, {20, 40}},
    };
    for (const Case& c : cases) {
        PageFixture f;
        const QImage original = f.document.currentImage();
        for (std::size_t i = 0; i < c.turns.size(); ++i) {
            ASSERT_TRUE(pagetools::freeTurn(f.document, c.turns[i]));
            EXPECT_FLOAT_EQ(f.document.rotationBase().angle, c.angles[i]) << "turn " << i;
            // Only while the angle is nonzero must the base stay the original; a fold to 0
            // replaces the base with the turned page.
            if (c.angles[i] != 0) {
                EXPECT_EQ(f.document.rotationBase().base, original) << "the base stays unturned";
            }
        }
        if (c.last.isValid()) {
            EXPECT_EQ(f.document.currentImage().size(), c.last);
        }
        EXPECT_EQ(f.document.board().image(), f.document.currentImage());
    }
}

TEST(PageTools, AHugeTypedAngleIsFoldedIntoOneTurnAndLaterTurnsStillCount) {
    PageFixture huge;
    // INT_MAX is 2147483647, which is 5965232 whole turns of 360 (2147483520) plus 127.
    ASSERT_TRUE(pagetools::freeTurn(huge.document, std::numeric_limits<int>::max())); // 127 past whole turns
    EXPECT_FLOAT_EQ(huge.document.rotationBase().angle, 127);
    ASSERT_TRUE(pagetools::freeTurn(huge.document, 5));
    EXPECT_FLOAT_EQ(huge.document.rotationBase().angle, 132);
    PageFixture once;
    ASSERT_TRUE(pagetools::freeTurn(once.document, 132));
    // The huge-angle page after +5 must match a single 132-degree turn pixel for pixel, so folding
    // leaves no trace in the image.
    EXPECT_EQ(huge.document.currentImage(), once.document.currentImage());
}

TEST(PageTools, FitToViewKeepsTheFullPageAsCurrentImage) {
    struct Case {
        QSize page, view, board;
    };
    // Each case scales by 0.25: 400x200 to 100x50, 200x400 to 50x100 limited by the height, and
    // 400x100 to 100x25 limited by the width.
    const Case cases[] = {
        {{400, 200}, {100, 50}, {100, 50}},  // the view's own proportions
        {{200, 400}, {100, 100}, {50, 100}}, // taller: the height fills
        {{400, 100}, {100, 100}, {100, 25}}, // wider: the width fills
    };
    for (const Case& c : cases) {
        PageFixture f(c.page);
        pagetools::fitToView(f.document, c.view);
        EXPECT_EQ(f.document.board().image().size(), c.board) << c.page.width() << "x" << c.page.height();
        EXPECT_EQ(f.document.currentImage().size(), c.page);
        // naturalSize brings the board back to the page's own size after fitting.
        pagetools::naturalSize(f.document);
        EXPECT_EQ(f.document.board().image().size(), c.page);
    }
}

TEST(PageTools, WithoutAPageEveryToolLeavesTheEmptyBoard) {
    TempHome home;
    FixedClock clock;
    PageDocument empty(home.program(), clock);
    // On an empty document the tools still report success; the page stays null and the board has
    // zero width.
    EXPECT_TRUE(pagetools::quarterTurn(empty, true));
    EXPECT_TRUE(pagetools::freeTurn(empty, 30));
    pagetools::naturalSize(empty);
    pagetools::fitToView(empty, {100, 100});
    EXPECT_TRUE(empty.currentImage().isNull());
    EXPECT_EQ(empty.board().width(), 0);
}

} // namespace
} // namespace vellumo::test
