/*
 * Turns picture sizes into outputs and positions without reading pixels: the parameters are
 * clamped, maxLength is lowered to fit the area limit, and the sizes are walked in order, each
 * scaled picture placed at the running length, with the current output closed when the next
 * picture would pass maxLength.
 */
#include "composer/compositionplan.h"

#include "imaging/bmpcodec.h"

#include <algorithm>

namespace vellumo {

namespace {

constexpr int kMaxParameter = 30000;

QSize outputSize(ComposeAxis axis, int fixedSide, int length) {
    return axis == ComposeAxis::Long ? QSize(fixedSide, length) : QSize(length, fixedSide);
}

} // namespace

CompositionPlan planComposition(ComposeAxis axis, int fixedSide, int maxLength,
                                const std::vector<std::optional<QSize>>& sizes) {
    fixedSide = std::clamp(fixedSide, 1, kMaxParameter);
    maxLength = std::clamp(maxLength, 1, kMaxParameter);
    CompositionPlan plan;
    // Integer division keeps fixedSide × maxLength within the area limit.
    if (const qint64 limit = kMaxPictureArea / fixedSide; limit < maxLength)
        plan.loweredMaxLength = maxLength = int(limit);

    PlannedOutput current;
    int length = 0; // 0: nothing drawn on the current output yet
    auto close = [&] {
        current.size = outputSize(axis, fixedSide, length);
        plan.outputs.push_back(std::move(current));
        current = {};
        length = 0;
    };
    for (int row = 0; row < int(sizes.size()); ++row) {
        const std::optional<QSize>& size = sizes[size_t(row)];
        if (!size || size->width() < 1 || size->height() < 1) {
            plan.unmeasured.push_back(row);
            continue;
        }
        const double across = axis == ComposeAxis::Long ? size->width() : size->height();
        const double along = axis == ComposeAxis::Long ? size->height() : size->width();
        const double scaled = along * (fixedSide / across);
        // The unrounded length is compared and an empty output is never closed, so a picture
        // longer than maxLength gets an output of its own.
        if (length > 0 && length + scaled - maxLength > 0)
            close();
        // A picture scaled below one pixel is neither checked nor placed, though its fraction is
        // still added to the length.
        if (length == 0 && scaled >= 1 && !checkPictureSize(fixedSide, qint64(scaled))) {
            plan.oversized.push_back(row);
            continue;
        }
        const int drawn = int(scaled);
        if (drawn > 0)
            current.pictures.push_back({row, length, drawn});
        // Only whole pixels are kept after each picture: 10 + 7.6 gives 17, matching the 7 pixels
        // drawn from offset 10.
        length = int(length + scaled);
    }
    if (length > 0)
        close();
    return plan;
}

} // namespace vellumo
