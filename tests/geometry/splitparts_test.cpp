/*
 * Checks how SplitParts cuts one page into numbered parts. Index 0 shows the whole page, indices 1
 * to partCount() show the cuts, and each part carries a turn angle. A new split or startManual
 * discards the earlier parts and their turns, and saving skips index 0. With a null page, every
 * call that returns a result still reports success while producing nothing.
 */
#include "geometry/splitparts.h"
#include "support/positionpicture.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <vector>

using namespace vellumo;
using vellumo::test::positions;

namespace {

TEST(SplitParts, PartsAreTheCutsOfThePageInTabOrder) {
    const QImage page = positions(300, 200);
    SplitParts parts;
    ASSERT_TRUE(parts.split(page, SplitKind::Sixths).ok());
    EXPECT_EQ(parts.mainImage(), page);
    ASSERT_EQ(parts.partCount(), 6);
    EXPECT_EQ(parts.shown(0), page);
    // With two columns of 150 and three rows of 66, part 4 is the right cell of the middle row, so
    // numbering runs across a row before moving down.
    EXPECT_EQ(parts.shown(4), page.copy(150, 66, 150, 66));
    EXPECT_EQ(parts.shown(6), page.copy(150, 133, 150, 66));
    EXPECT_TRUE(parts.shown(7).isNull());
}

TEST(SplitParts, ASplitReplacesEveryEarlierPartAndItsTurns) {
    const QImage page = positions(300, 200);
    SplitParts parts;
    ASSERT_TRUE(parts.split(page, SplitKind::Quarters).ok());
    // The turn on part 1 must not survive the next split, which the angle check below proves.
    ASSERT_TRUE(parts.turn(1, 90).ok());
    ASSERT_TRUE(parts.split(page, SplitKind::VerticalHalves).ok());
    ASSERT_EQ(parts.partCount(), 2);
    EXPECT_EQ(parts.shown(1), page.copy(0, 0, 150, 200)) << "图片1 is the left half";
    EXPECT_EQ(parts.part(1).angle, 0);
}

TEST(SplitParts, SavingOnTheMainImageDoesNothing) {
    SplitParts parts;
    ASSERT_TRUE(parts.split(positions(300, 200), SplitKind::HorizontalHalves).ok());
    ASSERT_TRUE(parts.turn(2, 180).ok());
    EXPECT_TRUE(parts.toSave(0).empty());
    const std::vector<QImage> second = parts.toSave(2);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0], parts.shown(2)) << "a part is saved as it is shown, turned";
    EXPECT_EQ(parts.allToSave(), (std::vector<QImage>{parts.shown(1), parts.shown(2)}));
}

TEST(SplitParts, WithoutAPageEveryActionDoesNothing) {
    SplitParts parts;
    ASSERT_TRUE(parts.split(QImage(), SplitKind::Ninths).ok());
    EXPECT_EQ(parts.partCount(), 0);
    EXPECT_TRUE(parts.shown(0).isNull());
    EXPECT_TRUE(parts.turn(1, 90).ok());
    EXPECT_TRUE(parts.correct(1).ok());
    parts.correctAll();
    EXPECT_TRUE(parts.allToSave().empty());
    EXPECT_TRUE(parts.toSave(1).empty());
}

TEST(SplitParts, ManualCropStartsWithTheMainImageAndAddsCutParts) {
    const QImage page = positions(300, 200);
    SplitParts parts;
    ASSERT_TRUE(parts.split(page, SplitKind::Ninths).ok());
    // Ninths were split just before, so a count of 0 here shows that startManual drops them.
    parts.startManual(page);
    EXPECT_EQ(parts.partCount(), 0);
    EXPECT_EQ(parts.shown(0), page);
    ASSERT_TRUE(parts.addCut(page.copy(10, 10, 50, 40)).ok());
    ASSERT_TRUE(parts.addCut(page.copy(100, 10, 20, 20)).ok());
    ASSERT_EQ(parts.partCount(), 2);
    EXPECT_EQ(parts.shown(2), page.copy(100, 10, 20, 20));
    ASSERT_TRUE(parts.turn(1, 17).ok());
    // Replacing part 1 after its 17-degree turn resets the angle, so the shown image equals the
    // new cut exactly.
    ASSERT_TRUE(parts.replace(1, page.copy(0, 0, 8, 8)).ok());
    EXPECT_EQ(parts.shown(1), page.copy(0, 0, 8, 8));
    EXPECT_EQ(parts.part(1).angle, 0) << "a cropped part starts unturned";
}

} // namespace
