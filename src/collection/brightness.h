#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QImage>

namespace vellumo {

/// What "亮度" does to a page: every colour channel moves by `offset`, clamped to 0 … 255.
/// With `ignoreWhite`, a pixel whose blue + green + red is at least 765 − `allowedDifference`
/// counts as paper and keeps its colour, so that a scanned page's background stays white.
struct BrightnessChange {
    int offset = 0;
    bool ignoreWhite = false;
    int allowedDifference = 0;
};

/// A copy of 24-bit uncompressed BMP bytes with the change applied to each row's pixels in
/// place; the header and the padding at the end of each row are copied unchanged. Bytes that are
/// not a complete 24-bit uncompressed BMP are refused with a message.
Result<QByteArray> adjustBrightness(const QByteArray& bmp, const BrightnessChange& change);

/// The decoded page with the change applied; the result is Format_RGB32. A null page is refused
/// with a message.
Result<QImage> adjustBrightness(const QImage& page, const BrightnessChange& change);

} // namespace vellumo
