#pragma once

#include "geometry/croprect.h"
#include "platform/result.h"

#include <QImage>
#include <QPoint>
#include <QSize>

namespace vellumo {

/// What the crop window hands back: the rectangle marked on its board, the board's scale (board
/// pixels per page pixel) and the board's size.
struct CropResult {
    CropRect rect;
    float scale = 0;
    QSize board;
};

/// Where the cropped page comes from: the new page's size, and where the old page's top left
/// lands on it. The new page is the rectangle in page pixels with a margin of 2 page pixels on
/// every side; sizes and positions are truncated toward zero. Both are in page pixels.
struct CropTarget {
    QSize size;
    QPoint pageAt;
};
CropTarget cropTarget(const CropResult& result);

/// Ok when there is a page within the picture limits, or the message saying why it cannot be cropped.
Status checkCropPage(const QImage& page);

/// The cropped page: the old page drawn at `pageAt` on a white page of the target's size, so that
/// whatever lies outside the old page is white. Holds at most the old page, the new one and a band
/// of a few rows. Fails with a message when the page is empty or too large, the scale is not
/// positive or the new page would exceed the picture limits.
Result<QImage> cropPicture(const QImage& page, const CropResult& result);

} // namespace vellumo
