#pragma once

#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

namespace vellumo {

/// The equal splits of the split-image window.
enum class SplitKind {
    HorizontalHalves, ///< one above the other
    VerticalHalves,   ///< side by side
    Quarters,
    Sixths,           ///< two columns, three rows
    Ninths,
};

/// The source rectangles of the parts of a page of `page` size, numbered row by row. Part sizes
/// are the page's side divided by 2 or 3 and truncated; the start of the third row or column is
/// twice the untruncated third, truncated, so pixels past the last whole part belong to no part.
/// Nothing for an empty page or one too small to give every part a pixel.
std::vector<QRect> splitRects(SplitKind kind, QSize page);

/// How the split window opens: an equal split, or manual-crop mode on the main image.
struct SplitOpening {
    std::optional<SplitKind> kind; ///< nothing: no equal split
    bool manual = false;           ///< manual-crop mode on the main image
};

} // namespace vellumo
