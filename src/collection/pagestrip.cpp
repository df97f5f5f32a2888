/*
 * Computes the strip's pixel geometry from the page index alone, each cell starting 98 pixels
 * after the previous one.
 */
#include "collection/pagestrip.h"

#include <algorithm>

namespace vellumo::pagestrip {

namespace {
int cellLeft(int index) { return index * kCellPitch; }
} // namespace

QSize thumbnailSize(QSize picture) {
    if (picture.isEmpty())
        return {};
    const qint64 longer = std::max(picture.width(), picture.height());
    // A sliver of a picture still gets a visible pixel across.
    const auto side = [longer](int length) { return std::max(1, int(length * qint64(kThumbnailSide) / longer)); };
    return {side(picture.width()), side(picture.height())};
}

QRect cellFrame(int index) {
    return QRect(QPoint(cellLeft(index) + 6, 3), QPoint(cellLeft(index) + kCellPitch, 95));
}

QPoint thumbnailPosition(int index, QSize thumbnail) {
    return {cellLeft(index) + 8 + (kThumbnailSide - thumbnail.width()) / 2, 4};
}

QPoint markerPosition(int index) {
    return {cellLeft(index) + 5, 2};
}

int numberCentre(int index) {
    return cellFrame(index).center().x();
}

int stripWidth(int pageCount, int visibleWidth) {
    return std::max(pageCount * kCellPitch + 6, visibleWidth);
}

int scrollMaximum(int pageCount, int visibleWidth) {
    return stripWidth(pageCount, visibleWidth) - visibleWidth;
}

std::optional<int> pageAt(QPoint point, int pageCount) {
    const int fromFirstFrame = point.x() - cellFrame(0).left();
    if (fromFirstFrame < 0)
        return std::nullopt;
    const int index = fromFirstFrame / kCellPitch;
    // Cells are 98 apart but frames leave a gap: x = 100 gives index 0, yet frame 0 ends at 98, so
    // no page; x = 200 gives index 1, inside 104 … 196.
    if (index >= pageCount || !cellFrame(index).contains(point))
        return std::nullopt;
    return index;
}

} // namespace vellumo::pagestrip
