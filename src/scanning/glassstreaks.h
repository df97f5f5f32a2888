#pragma once

#include <QImage>
#include <QString>
#include <vector>

namespace vellumo {

/// Dark vertical streaks in a capture of the empty bed: dust or a smear on the glass under the
/// scan line darkens the same columns all the way down the page. A column counts when it is
/// darker than the columns around it in nearly every band of rows, so a speck or a shadow in
/// one place does not. Each streak is given by its middle, in millimetres from the left edge
/// at `dotsPerInch` (the image's own resolution when that is not positive).
std::vector<double> glassStreaks(const QImage& emptyBed, int dotsPerInch);

/// "扫描玻璃可能有污渍，位置：…" for the streaks found, or an empty text for none.
QString glassStreakWarning(const std::vector<double>& millimetres);

} // namespace vellumo
