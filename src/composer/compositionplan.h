#pragma once

#include <QSize>
#include <optional>
#include <vector>

namespace vellumo {

/// Long pictures grow downwards at a fixed width; wide pictures grow to the right at a fixed height.
enum class ComposeAxis { Long, Wide };

/// One input picture inside an output: its row in the input list, where it starts along the
/// growing axis and how long it is drawn there (the fixed side is the output's).
struct PlacedPicture {
    int row = 0;
    int offset = 0;
    int length = 0;
};

struct PlannedOutput {
    QSize size;
    std::vector<PlacedPicture> pictures;
};

struct CompositionPlan {
    std::vector<PlannedOutput> outputs;
    /// Rows without a size (missing or unreadable file): left out.
    std::vector<int> unmeasured;
    /// Rows whose picture alone would make an output beyond the picture limits: left out.
    std::vector<int> oversized;
    /// The maximum length used, when the picture area limit lowered the one asked for.
    std::optional<int> loweredMaxLength;
};

/// Lays the pictures out from their sizes alone, before a pixel is read. Each picture is scaled
/// to the fixed side (both clamped to 1 … 30000) and appended; when the running length plus the
/// unrounded scaled length would pass maxLength, the output is closed and the picture starts the
/// next one. A picture that alone passes maxLength still gets an output of its own. maxLength is
/// also kept within the picture area limit, so every output can be read back.
CompositionPlan planComposition(ComposeAxis axis, int fixedSide, int maxLength,
                                const std::vector<std::optional<QSize>>& sizes);

} // namespace vellumo
