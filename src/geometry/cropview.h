#pragma once

#include <QSize>
#include <optional>

namespace vellumo {

constexpr int kCropBoardHeight = 600;
constexpr int kMaxCropBoardWidth = 3000;

/// How the crop window shows a page: the board's size and its scale in board pixels per page pixel.
struct CropView {
    float scale = 0;
    QSize board;
};

/// The board is kCropBoardHeight pixels high and the page is scaled to that height, keeping its
/// proportions (width truncated, at least 1). A page so wide that the board would pass
/// kMaxCropBoardWidth is scaled to that width instead and the board is less high: the window must
/// fit in memory and on a desktop. Nothing for an empty page.
std::optional<CropView> cropViewFor(QSize page);

} // namespace vellumo
