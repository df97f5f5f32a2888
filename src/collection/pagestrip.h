#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

/// Geometry of the PDF window's thumbnail strip: one 98-pixel cell per page, counted from 0 here.
namespace vellumo::pagestrip {

constexpr int kCellPitch = 98;
constexpr int kThumbnailSide = 90;
constexpr int kHeight = 118;
constexpr int kNumberTop = 98;
constexpr QSize kMarkerSize{94, 94};

/// The picture scaled so that its longer side is 90 pixels, the shorter side truncated; empty
/// for an empty picture.
QSize thumbnailSize(QSize picture);

/// The frame drawn around a page's cell, from (x + 6, 3) to (x + 98, 95) inclusive.
QRect cellFrame(int index);
/// Where a thumbnail of the given size sits: 4 pixels down, centred in the 90-pixel column.
QPoint thumbnailPosition(int index, QSize thumbnail);
QPoint markerPosition(int index);
/// The horizontal centre of a page's number, written at y = kNumberTop.
int numberCentre(int index);

/// Wide enough for every cell and never narrower than the visible part.
int stripWidth(int pageCount, int visibleWidth);
int scrollMaximum(int pageCount, int visibleWidth);
/// The page whose cell frame holds the point, for a strip of `pageCount` pages.
std::optional<int> pageAt(QPoint point, int pageCount);

} // namespace vellumo::pagestrip
