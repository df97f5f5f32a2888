/*
 * Checks splitRects, which cuts a page into equal parts of a SplitKind and returns their
 * rectangles row by row, left to right. The part size is the page size divided by the column and
 * row counts, truncated. Each part starts at the truncated multiple of the untruncated part size,
 * so parts may leave gaps between them but never overlap or leave the page. A page too small for
 * every part to get at least one pixel yields no parts.
 */
#include "geometry/splitlayout.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vellumo;

namespace {

struct SplitCase {
    const char* name;
    SplitKind kind;
    QSize page;
    QSize part;
    // The expected top-left corner of each part, in the order splitRects returns them.
    std::vector<QPoint> lefts_tops;
};

class EqualSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(EqualSplit, CutsPartsOfTruncatedSizeRowByRow) {
    const SplitCase& c = GetParam();
    const std::vector<QRect> rects = splitRects(c.kind, c.page);
    ASSERT_EQ(rects.size(), c.lefts_tops.size());
    for (size_t i = 0; i < rects.size(); ++i) {
        EXPECT_EQ(rects[i].topLeft(), c.lefts_tops[i]) << "part " << i + 1;
        EXPECT_EQ(rects[i].size(), c.part) << "part " << i + 1;
        // Truncation must never push a part past the page edge.
        EXPECT_TRUE(QRect(QPoint(), c.page).contains(rects[i])) << "part " << i + 1;
    }
}

// Worked example: 1000 / 3 = 333.33, so columns start at 0, 333 and 666 (666.67 truncated). A
// width of 641 halves to 320, which leaves the last column out.
INSTANTIATE_TEST_SUITE_P(
    Splits, EqualSplit,
    testing::Values(
        SplitCase{"NinthsOf1000x700", SplitKind::Ninths, {1000, 700}, {333, 233},
                  {{0, 0}, {333, 0}, {666, 0}, {0, 233}, {333, 233}, {666, 233}, {0, 466}, {333, 466}, {666, 466}}},
        // The third row starts at twice the untruncated third (467.33 → 467), one past 2 × 233.
        SplitCase{"NinthsWhereTheThirdRowStartsPastTwoParts", SplitKind::Ninths, {5, 701}, {1, 233},
                  {{0, 0}, {1, 0}, {3, 0}, {0, 233}, {1, 233}, {3, 233}, {0, 467}, {1, 467}, {3, 467}}},
        SplitCase{"HorizontalHalvesOfOddHeightDropTheLastRow", SplitKind::HorizontalHalves, {640, 701}, {640, 350},
                  {{0, 0}, {0, 350}}},
        SplitCase{"VerticalHalvesSideBySide", SplitKind::VerticalHalves, {641, 480}, {320, 480}, {{0, 0}, {320, 0}}},
        SplitCase{"QuartersRowByRow", SplitKind::Quarters, {800, 600}, {400, 300},
                  {{0, 0}, {400, 0}, {0, 300}, {400, 300}}},
        SplitCase{"SixthsAreTwoColumnsAndThreeRows", SplitKind::Sixths, {600, 900}, {300, 300},
                  {{0, 0}, {300, 0}, {0, 300}, {300, 300}, {0, 600}, {300, 600}}},
        SplitCase{"EmptyPageHasNoParts", SplitKind::Quarters, {0, 0}, {}, {}},
        SplitCase{"PageTooSmallForEveryPartHasNoParts", SplitKind::Ninths, {2, 900}, {}, {}}),
    [](const testing::TestParamInfo<SplitCase>& param) { return std::string(param.param.name); });

} // namespace
