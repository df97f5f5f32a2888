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

/// How the window opens, from the ticks of the main window's "分割菜单" in menu order
/// ("两等份(横)", "两等分(竖)", "四等份", "六等份", "九等份", "手动裁减").
struct SplitOpening {
    std::optional<SplitKind> kind; ///< nothing: no equal split
    bool manual = false;           ///< manual-crop mode on the main image
};
/// The first ticked item decides, in the order horizontal halves, quarters, sixths, ninths,
/// vertical halves, manual crop.
SplitOpening splitOpeningFor(const bool (&ticks)[6]);

} // namespace vellumo
