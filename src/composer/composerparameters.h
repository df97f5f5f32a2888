#pragma once

#include <QImage>
#include <QString>

#include "platform/result.h"

namespace vellumo {

/// The text a parameter box must show after the user typed `text`: above 30000 becomes "30000",
/// below 1 (empty and non-numbers included) becomes "1", anything else stays.
QString clampedParameterText(const QString& text);

/// The picture of an input row as "图片预览" shows it: 192 pixels wide, the height in proportion
/// (truncated), scaled with the area average.
Result<QImage> inputPreview(const QString& path);

} // namespace vellumo
