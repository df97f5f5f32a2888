#pragma once

#include "platform/result.h"

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <vector>

namespace vellumo {

/// One document, card or photo found lying on the bed: its centre on the page (pixel (x, y)
/// covers [x, x + 1] × [y, y + 1]), its size in pixels once upright, and how far it is turned on
/// the page (degrees, clockwise on screen, within ±45).
struct FoundItem {
    QPointF centre;
    QSizeF size;
    double angle = 0;
};

/// Finds the items on a scanned page. A pixel belongs to an item when it differs from the bed by
/// more than the bed's own noise allows: the bed is `emptyBed` (the captured empty-bed data, used
/// when it has the page's size) or else the colour of the page's border, which is near-white on
/// most scanners and whatever the lid is on the others. Each connected region large enough to be
/// a card (a twentieth of the page's short side) is measured by a straight-line fit of its four
/// edges; pixels on the page's border take no part in an edge's angle, so an item cut off by the
/// page keeps the angle of its other edges. Regions lying inside a larger item are part of it.
/// Items come in reading order (top to bottom, then left to right).
std::vector<FoundItem> findItems(const QImage& page, const QImage& emptyBed = QImage());

/// The item turned upright and cut out at its own size; what lies beyond the page is white.
Result<QImage> cutItem(const QImage& page, const FoundItem& item);

} // namespace vellumo
