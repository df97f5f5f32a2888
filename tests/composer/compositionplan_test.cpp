/*
 * Checks how planComposition splits a run of picture sizes into outputs along one axis. Each
 * picture is scaled to the fixed cross size and stacked along the axis until the next one would
 * pass the maximum length; then a new output starts at offset 0. expectOutputs reduces each
 * planned output to its size and to the row index and offset of each placed picture, in order. The
 * tests cover when outputs close, Wide as the transpose of Long, rows left out as unmeasured or
 * oversized, and clamped parameters.
 */
#include "composer/compositionplan.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vellumo;

namespace {

// One planned output as the tests state it: its size, and the source row and offset of each
// picture in placement order.
struct Expected {
    QSize size;
    std::vector<int> rows;
    std::vector<int> offsets;
};

void expectOutputs(const CompositionPlan& plan, const std::vector<Expected>& expected, const char* name) {
    // Asserting the count first stops the comparison before plan.outputs[i] could be indexed past
    // its end.
    ASSERT_EQ(plan.outputs.size(), expected.size()) << name;
    for (size_t i = 0; i < expected.size(); ++i) {
        const PlannedOutput& out = plan.outputs[i];
        EXPECT_EQ(out.size, expected[i].size) << name << " output " << i;
        std::vector<int> rows, offsets;
        // Rows and offsets go into separate vectors so that one EXPECT shows the whole sequence
        // when it fails, not only the first wrong picture.
        for (const PlacedPicture& p : out.pictures) {
            rows.push_back(p.row);
            offsets.push_back(p.offset);
        }
        EXPECT_EQ(rows, expected[i].rows) << name << " output " << i;
        EXPECT_EQ(offsets, expected[i].offsets) << name << " output " << i;
    }
}

using Sizes = std::vector<std::optional<QSize>>;

TEST(CompositionPlan, LongOutputsCloseBeforePassingTheMaximum) {
    struct Case {
        const char* name;
        int fixed, maximum;
        Sizes sizes;
        std::vector<Expected> outputs;
    };
    // In the first case, 300x200 at width 600 becomes 600x400 and 1200x800 also becomes 600x400,
    // so together they fill 800 rows; adding the third picture's 400 rows would give 1200 > 1000,
    // so it opens a second output at offset 0.
    const std::vector<Case> cases = {
        {"three pictures scaling to 400", 600, 1000, {QSize(300, 200), QSize(1200, 800), QSize(600, 400)},
         {{{600, 800}, {0, 1}, {0, 400}}, {{600, 400}, {2}, {0}}}},
        {"one picture alone past the maximum", 600, 1000, {QSize(600, 1500)}, {{{600, 1500}, {0}, {0}}}},
        {"a long one between short ones", 600, 1000, {QSize(600, 300), QSize(600, 1500), QSize(600, 300)},
         {{{600, 300}, {0}, {0}}, {{600, 1500}, {1}, {0}}, {{600, 300}, {2}, {0}}}},
        {"exactly the maximum still fits", 600, 1000, {QSize(600, 500), QSize(600, 500)},
         {{{600, 1000}, {0, 1}, {0, 500}}}},
        // 400.4 rows each: two make 800, and 800 + 400.4 passes 1200 although 800 + 400 would not.
        {"fractions count before truncating", 400, 1200, {QSize(1000, 1001), QSize(1000, 1001), QSize(1000, 1001)},
         {{{400, 800}, {0, 1}, {0, 400}}, {{400, 400}, {2}, {0}}}},
        {"an unscaled picture keeps its size", 1240, 30000, {QSize(1240, 1754), QSize(1240, 1754)},
         {{{1240, 3508}, {0, 1}, {0, 1754}}}},
    };
    for (const Case& c : cases)
        expectOutputs(planComposition(ComposeAxis::Long, c.fixed, c.maximum, c.sizes), c.outputs, c.name);
}

// Wide mode is checked against Long mode run on the transposed sizes: output sizes must be
// transposes, and offsets and lengths must match picture by picture.
TEST(CompositionPlan, WideModeMirrorsLongMode) {
    const Sizes tall = {QSize(200, 300), QSize(800, 1200), QSize(400, 600)};
    Sizes wide;
    for (const auto& size : tall)
        wide.push_back(size->transposed());
    const CompositionPlan longPlan = planComposition(ComposeAxis::Long, 600, 1000, wide);
    const CompositionPlan widePlan = planComposition(ComposeAxis::Wide, 600, 1000, tall);
    ASSERT_EQ(widePlan.outputs.size(), 2u);
    for (size_t i = 0; i < longPlan.outputs.size(); ++i) {
        EXPECT_EQ(widePlan.outputs[i].size, longPlan.outputs[i].size.transposed());
        ASSERT_EQ(widePlan.outputs[i].pictures.size(), longPlan.outputs[i].pictures.size());
        for (size_t j = 0; j < widePlan.outputs[i].pictures.size(); ++j) {
            EXPECT_EQ(widePlan.outputs[i].pictures[j].offset, longPlan.outputs[i].pictures[j].offset);
            EXPECT_EQ(widePlan.outputs[i].pictures[j].length, longPlan.outputs[i].pictures[j].length);
        }
    }
    // With a fixed height of 600, 200x300 and 800x1200 both become 400x600 and fill 800 columns;
    // the third would pass 1000, which gives 800x600.
    EXPECT_EQ(widePlan.outputs[0].size, QSize(800, 600));
}

TEST(CompositionPlan, RowsWithoutSizeOrTooLargeAreLeftOut) {
    // Row 1 has no size and row 2 has zero width, so both are unmeasured. Row 3, 1x30000 scaled to
    // width 20000, would be 6e8 rows high.
    const Sizes sizes = {QSize(600, 400), std::nullopt, QSize(0, 10), QSize(1, 30000), QSize(600, 400)};
    const CompositionPlan plan = planComposition(ComposeAxis::Long, 20000, 30000, sizes);
    EXPECT_EQ(plan.unmeasured, (std::vector<int>{1, 2}));
    // 20000 wide and 6e8 rows high: far beyond what any reader accepts.
    EXPECT_EQ(plan.oversized, (std::vector<int>{3}));
    // The area limit caps a 20000-wide output at 15000 rows, so the two 13333-row pictures
    // that 30000 would hold together get one output each.
    ASSERT_EQ(plan.outputs.size(), 2u);
    // 600x400 scaled to width 20000 gives 13333.3 rows, truncated to 13333.
    EXPECT_EQ(plan.outputs[0].size, QSize(20000, 13333));
    EXPECT_EQ(plan.outputs[1].size, QSize(20000, 13333));
}

TEST(CompositionPlan, ParametersAreClampedAndEmptyInputGivesNothing) {
    EXPECT_TRUE(planComposition(ComposeAxis::Long, 600, 1000, {}).outputs.empty());
    // A fixed size of 0 and a maximum of -5 are clamped rather than rejected. Each 10x10 picture
    // becomes 1x1 and gets its own output, so the clamped maximum holds fewer than two rows.
    const CompositionPlan plan = planComposition(ComposeAxis::Long, 0, -5, {QSize(10, 10), QSize(10, 10)});
    ASSERT_EQ(plan.outputs.size(), 2u);
    EXPECT_EQ(plan.outputs[0].size, QSize(1, 1));
    // A fixed size of 40000 is clamped to 30000, so 10x1 scales to 30000x3000. A lone picture
    // keeps its whole length even past the maximum of 1000.
    const CompositionPlan big = planComposition(ComposeAxis::Long, 40000, 1000, {QSize(10, 1)});
    ASSERT_EQ(big.outputs.size(), 1u);
    EXPECT_EQ(big.outputs[0].size, QSize(30000, 3000));
}

} // namespace
