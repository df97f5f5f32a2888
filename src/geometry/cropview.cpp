/*
 * Chooses the crop board's size and scale from the page's size, fitting its height unless that
 * makes the board too wide.
 */
#include "geometry/cropview.h"

#include <algorithm>

namespace vellumo {

std::optional<CropView> cropViewFor(QSize page) {
    if (page.width() <= 0 || page.height() <= 0)
        return std::nullopt;
    const qint64 width = qint64(page.width()) * kCropBoardHeight / page.height();
    if (width <= kMaxCropBoardWidth)
        return CropView{float(double(kCropBoardHeight) / page.height()),
                        QSize(std::max<int>(1, int(width)), kCropBoardHeight)};
    // A 20000 × 1000 page would be 12000 wide, so it gets a 3000 × 150 board at scale 0.15.
    const qint64 height = qint64(page.height()) * kMaxCropBoardWidth / page.width();
    return CropView{float(double(kMaxCropBoardWidth) / page.width()),
                    QSize(kMaxCropBoardWidth, std::max<int>(1, int(height)))};
}

} // namespace vellumo
