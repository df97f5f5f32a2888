/*
 * Turns presses, moves and releases on the crop board into a selection rectangle. A press picks a
 * handle or starts a band, each move reshapes the rectangle against a fixed anchor, and the
 * release places the handles that later presses test against. Guide lines are worked out from the
 * normalised rectangle whenever they are asked for. Handle squares move only at a release, so they
 * stay put while a drag is under way.
 */
#include "geometry/cropselection.h"

#include <algorithm>

namespace vellumo {

namespace {

constexpr int kHandleSide = 5;
// The top and bottom lines reach this far past the right line, to the band's right side.
constexpr int kRightOverhang = 2;

bool isCorner(CropHandle h) {
    return h == CropHandle::TopLeft || h == CropHandle::TopRight || h == CropHandle::BottomLeft
        || h == CropHandle::BottomRight;
}

} // namespace

CropSelection::CropSelection(QSize board) : m_board(board) {
    placeHandles();
}

// The upper bound is the board's size itself, not size − 1, so a drag past the right or bottom
// reaches the far edge; a board of negative size holds every point at 0.
QPoint CropSelection::held(QPoint at) const {
    return {std::clamp(at.x(), 0, std::max(0, m_board.width())), std::clamp(at.y(), 0, std::max(0, m_board.height()))};
}

void CropSelection::press(QPoint at) {
    const QPoint p = held(at);
    // Handles only respond once they are shown, so before the first release every press starts a
    // band.
    m_handle = handleAt(p);
    // Normalising first means the anchor below comes from ordered edges, even after a middle
    // handle was dragged past the opposite edge.
    m_rect = m_rect.normalised();
    if (m_handle == CropHandle::None) {
        // A click without a drag marks that point rather than leaving the previous rectangle.
        m_mode = Mode::RubberBand;
        m_anchor = p;
        m_linesShown = true;
        move(p);
        return;
    }
    m_mode = Mode::Handle;
    const bool left = m_handle == CropHandle::TopLeft || m_handle == CropHandle::BottomLeft;
    const bool top = m_handle == CropHandle::TopLeft || m_handle == CropHandle::TopRight;
    // The corner opposite the dragged one stays put.
    m_anchor = QPoint(left ? m_rect.right : m_rect.left, top ? m_rect.bottom : m_rect.top);
}

void CropSelection::move(QPoint at) {
    const QPoint p = held(at);
    if (m_mode == Mode::RubberBand) {
        m_rect = {std::min(p.x(), m_anchor.x()), std::min(p.y(), m_anchor.y()), std::max(p.x(), m_anchor.x()),
                  std::max(p.y(), m_anchor.y())};
        return;
    }
    if (m_mode != Mode::Handle)
        return;
    // Ordering against the anchor lets the dragged corner cross the fixed one, swapping edges
    // instead of giving a negative size.
    if (isCorner(m_handle)) {
        const QPoint f = m_anchor;
        m_rect.left = std::min(p.x(), f.x());
        m_rect.right = std::max(p.x(), f.x());
        m_rect.top = std::min(p.y(), f.y());
        m_rect.bottom = std::max(p.y(), f.y());
        return;
    }
    // A middle handle sets its one edge alone; that edge may pass the opposite one, and rect() and
    // the next press put them back in order.
    switch (m_handle) {
    case CropHandle::TopMiddle: m_rect.top = p.y(); break;
    case CropHandle::BottomMiddle: m_rect.bottom = p.y(); break;
    case CropHandle::MiddleLeft: m_rect.left = p.x(); break;
    case CropHandle::MiddleRight: m_rect.right = p.x(); break;
    default: break;
    }
}

void CropSelection::release() {
    if (m_mode == Mode::Idle)
        return;
    m_mode = Mode::Idle;
    m_handle = CropHandle::None;
    m_handlesShown = true;
    placeHandles();
}

QRect CropSelection::line(CropLine which) const {
    const CropRect r = rect();
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // A line at the board's far edge would fall just outside it.
    const int bottom = std::min(r.bottom, std::max(0, m_board.height() - 1));
    switch (which) {
    case CropLine::Top: return {r.left, r.top, width, 1};
    case CropLine::Bottom: return {r.left, bottom, width, 1};
    case CropLine::Left: return {r.left, r.top, 1, height};
    // Held at r.left so that a narrow rectangle's right line never lands left of its left line.
    case CropLine::Right: return {std::max(r.left, r.right - kRightOverhang), r.top, 1, height};
    }
    return {};
}

QRect CropSelection::handle(CropHandle which) const {
    if (which == CropHandle::None)
        return {};
    // m_handles is stored in enum order starting at TopLeft, hence code − 1.
    return {m_handles[size_t(which) - 1], QSize(kHandleSide, kHandleSide)};
}

CropHandle CropSelection::handleAt(QPoint at) const {
    if (!m_handlesShown)
        return CropHandle::None;
    // Codes are tried in enum order, so where squares overlap on a small rectangle the earlier
    // handle wins.
    for (int code = 1; code <= 8; ++code)
        if (handle(CropHandle(code)).contains(at))
            return CropHandle(code);
    return CropHandle::None;
}

// Handles sit just outside the lines: corners at the ends, the others halfway along.
void CropSelection::placeHandles() {
    const QRect top = line(CropLine::Top);
    const QRect left = line(CropLine::Left);
    const QRect right = line(CropLine::Right);
    const int leftX = top.left() - kHandleSide;
    const int middleX = top.left() + (top.width() - kHandleSide) / 2;
    const int rightX = right.left() + 1;
    const int topY = top.top() - kHandleSide;
    const int middleY = left.top() + (left.height() - kHandleSide) / 2;
    const int bottomY = left.top() + left.height() + 1;
    // For the starting rectangle 8, 8 to 141, 389: corners sit at x 3 and 140 and y 3 and 390, and
    // the middles at x 8 + (133 − 5) / 2 = 72 and y 196, in enum order.
    m_handles = {QPoint(leftX, topY),     QPoint(middleX, topY),    QPoint(rightX, topY),
                 QPoint(leftX, middleY),  QPoint(rightX, middleY),  QPoint(leftX, bottomY),
                 QPoint(middleX, bottomY), QPoint(rightX, bottomY)};
}

} // namespace vellumo
