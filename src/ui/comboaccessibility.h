#pragma once

namespace vellumo {

/// On Linux Qt names a combo box after its current entry and leaves the caption to a
/// labelled-by relation, so a reader searching for "色彩模式：" finds only the label. Combo boxes
/// that carry an accessible name are given one that is that name, with the current entry as
/// their value and as their text (what a screen reader says for a closed combo box over
/// AT-SPI). Installing twice does nothing more.
void installComboAccessibility();

} // namespace vellumo
