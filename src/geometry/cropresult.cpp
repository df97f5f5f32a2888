#include "geometry/cropresult.h"

#include "imaging/bmpcodec.h"
#include "platform/tr.h"

#include <QRect>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace vellumo {

namespace {

constexpr int kMargin = 2;
constexpr int kBandRows = 256;

// Truncated toward zero; values past int's range (only from a nonsensical scale) saturate, so
// the size check that follows refuses them instead of the conversion overflowing.
int truncated(double value) {
    constexpr double kLimit = std::numeric_limits<int>::max() / 2;
    return int(std::clamp(value, -kLimit, kLimit));
}

// The rows of `from` inside `source` land at `to` on `target` (Format_RGB32). A page in any other
// format is converted a band of rows at a time, never as a whole second page.
void copyRows(const QImage& from, QRect source, QImage& target, QPoint to) {
    const size_t rowBytes = size_t(source.width()) * 4;
    if (from.format() == QImage::Format_RGB32) {
        for (int y = 0; y < source.height(); ++y)
            std::memcpy(target.scanLine(to.y() + y) + to.x() * 4,
                        from.constScanLine(source.y() + y) + source.x() * 4, rowBytes);
        return;
    }
    for (int first = 0; first < source.height(); first += kBandRows) {
        const int rows = std::min(kBandRows, source.height() - first);
        const QImage band = from.copy(source.x(), source.y() + first, source.width(), rows)
                                .convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < rows; ++y)
            std::memcpy(target.scanLine(to.y() + first + y) + to.x() * 4, band.constScanLine(y), rowBytes);
    }
}

// The board's width is the page's scaled width truncated, so its far edge falls short of the
// page's by up to a page pixel per board pixel of scale: a selection reaching that edge (or the
// bottom one) keeps the page up to its own edge, with the margin beyond.
CropTarget reachingFarEdges(CropTarget target, const CropResult& result, QSize page) {
    if (result.board.isEmpty())
        return target;
    const CropRect r = result.rect.normalised();
    if (r.right >= result.board.width())
        target.size.setWidth(std::max(target.size.width(), target.pageAt.x() + page.width() + kMargin));
    if (r.bottom >= result.board.height())
        target.size.setHeight(std::max(target.size.height(), target.pageAt.y() + page.height() + kMargin));
    return target;
}

} // namespace

CropTarget cropTarget(const CropResult& result) {
    const CropRect r = result.rect.normalised();
    const double s = result.scale;
    return {QSize(truncated((r.right - r.left) / s) + 2 * kMargin, truncated((r.bottom - r.top) / s) + 2 * kMargin),
            QPoint(truncated(-r.left / s + kMargin), truncated(-r.top / s + kMargin))};
}

Status checkCropPage(const QImage& page) {
    if (page.isNull())
        return Status::failure(Tr::tr("没有可裁减的图片"));
    if (Status s = checkPictureSize(page.width(), page.height()); !s)
        return Status::failure(Tr::tr("图片无法裁减：%1").arg(s.error()));
    return {};
}

Result<QImage> cropPicture(const QImage& page, const CropResult& result) {
    if (Status s = checkCropPage(page); !s)
        return Result<QImage>::failure(s.error());
    if (!(result.scale > 0) || !std::isfinite(result.scale))
        return Result<QImage>::failure(Tr::tr("裁减比例无效，图片未改动"));
    const CropTarget target = reachingFarEdges(cropTarget(result), result, page.size());
    if (Status s = checkPictureSize(target.size.width(), target.size.height()); !s)
        return Result<QImage>::failure(Tr::tr("裁减区域过大，图片未改动：%1").arg(s.error()));
    QImage cropped(target.size, QImage::Format_RGB32);
    if (cropped.isNull())
        return Result<QImage>::failure(Tr::tr("内存不足，无法裁减为 %1 × %2 的图片")
                                           .arg(target.size.width()).arg(target.size.height()));
    cropped.fill(Qt::white);
    const QRect onPage = page.rect() & QRect(-target.pageAt, target.size);
    if (!onPage.isEmpty())
        copyRows(page, onPage, cropped, onPage.topLeft() + target.pageAt);
    return cropped;
}

} // namespace vellumo
