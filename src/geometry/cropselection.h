#pragma once

#include "geometry/croprect.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>

namespace vellumo {

/// The eight handles around the selection, by code; None is a press on the bare board.
enum class CropHandle { None = 0, TopLeft, TopMiddle, TopRight, MiddleLeft, MiddleRight, BottomLeft, BottomMiddle, BottomRight };

/// The four guide lines of the selection.
enum class CropLine { Top, Bottom, Left, Right };

/// The mouse work of the crop window on its board: a press on the board starts a rubber band, a
/// press on a handle drags it, the release places the handles around the selection. Pointer
/// positions are board pixels held to the board's edges, so the selection never leaves the
/// board but a drag past it reaches its far edges, and with them the page's last column and row.
///
/// The rectangle is the band as dragged; the right guide line sits 2 pixels inside its right
/// side, where the top and bottom lines end. An edge dragged past the opposite one swaps with it
/// when the button comes up, so the rectangle is never negative.
class CropSelection {
public:
    explicit CropSelection(QSize board);

    void press(QPoint at);
    void move(QPoint at);
    void release();

    /// The rectangle "裁减" hands back, edges in order.
    CropRect rect() const { return m_rect.normalised(); }
    bool dragging() const { return m_mode != Mode::Idle; }
    /// The lines show from the first press on, the handles from the first release on.
    bool linesShown() const { return m_linesShown; }
    bool handlesShown() const { return m_handlesShown; }
    /// A guide line's place on the board (1 pixel thick), following the selection while dragged.
    QRect line(CropLine which) const;
    /// A handle's 5 × 5 square, placed at the last release.
    QRect handle(CropHandle which) const;
    /// The shown handle under the pointer, or None.
    CropHandle handleAt(QPoint at) const;

private:
    enum class Mode { Idle, RubberBand, Handle };

    QPoint held(QPoint at) const;
    void placeHandles();

    QSize m_board;
    CropRect m_rect;
    Mode m_mode = Mode::Idle;
    CropHandle m_handle = CropHandle::None;
    QPoint m_anchor; // the band's start, or the corner that stays put while a corner is dragged
    bool m_linesShown = false;
    bool m_handlesShown = false;
    std::array<QPoint, 8> m_handles{};
};

} // namespace vellumo
