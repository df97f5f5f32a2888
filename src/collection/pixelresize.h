#pragma once

#include "platform/result.h"

#include <QImage>
#include <QSize>
#include <optional>

namespace vellumo {

/// The output size for the "图片像素：" fields: a filled width gives the height in proportion
/// (truncated), else a filled height gives the width; nothing when both are empty. The text is
/// read leniently ("abc" is 0); an empty source counts as 1 × 1.
std::optional<QSize> pixelTargetSize(const QString& widthText, const QString& heightText, QSize source);

/// The page resampled to exactly width × height by the fixed-point area average: each target
/// pixel averages the source columns c0+1 … c0+kx and c1 and the rows r0+1 … r0+ky and r1
/// (1-based, steps in thousandths; the last column and row may be counted twice). Enlarging
/// samples the nearest pixel. A non-positive size or an empty source gives a 1 × 1 white
/// page; a size beyond the picture limits is refused with a message. The result is Format_RGB32.
Result<QImage> resizeToPixelSize(const QImage& source, int width, int height);

} // namespace vellumo
