#pragma once

#include <algorithm>

namespace vellumo {

/// The rectangle marked in the crop window, in board pixels: the left and top edges and the
/// right and bottom edges. Until the user marks one it is the window's starting rectangle.
struct CropRect {
    int left = 8;
    int top = 8;
    int right = 141;
    int bottom = 389;

    /// The same rectangle with its edges in order: an edge dragged past the opposite one swaps
    /// with it rather than giving a negative size.
    CropRect normalised() const {
        return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    }
    bool operator==(const CropRect&) const = default;
};

} // namespace vellumo
