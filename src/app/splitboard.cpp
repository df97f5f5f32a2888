/*
 * Paints the split window's picture board and the two diagonal guide lines used when a part is
 * turned with the mouse. `SplitBoard` draws its picture at natural size and forwards left-button
 * press, move and release points to the window's handlers. `drawLine` fits one `TurnLine` over the
 * rectangle between the anchor and the pointer, choosing the line whose diagonal follows the drag.
 */
#include "app/splitboard.h"

#include "platform/tr.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace vellumo {

TurnLine::TurnLine(bool rising, QWidget* parent) : QWidget(parent), m_rising(rising) {
    const QString name = rising ? Tr::tr("线1") : Tr::tr("线2");
    setObjectName(name);
    setAccessibleName(name);
    setCursor(Qt::CrossCursor);
    // The board keeps receiving the drag underneath the line.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Each line stays hidden until `drawLine` places it.
    hide();
}

void TurnLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(Qt::red, 1));
    const QRect r = rect();
    if (m_rising)
        painter.drawLine(r.bottomLeft(), r.topRight());
    else
        painter.drawLine(r.topLeft(), r.bottomRight());
}

SplitBoard::SplitBoard(Handlers handlers, QWidget* parent)
    : QWidget(parent), m_handlers(std::move(handlers)), m_line1(new TurnLine(true, this)),
      m_line2(new TurnLine(false, this)) {
    setObjectName(Tr::tr("画板1"));
    setAccessibleName(Tr::tr("画板1"));
}

void SplitBoard::setPicture(const QImage& picture) {
    m_picture = picture;
    // A null picture shrinks the board to zero size.
    resize(picture.isNull() ? QSize(0, 0) : picture.size());
    update();
    show();
}

void SplitBoard::drawLine(QPoint anchor, QPoint pointer) {
    const int dx = pointer.x() - anchor.x();
    const int dy = pointer.y() - anchor.y();
    const QRect span(std::min(anchor.x(), pointer.x()), std::min(anchor.y(), pointer.y()),
                     std::max(1, std::abs(dx)), std::max(1, std::abs(dy)));
    const bool falling = (dx > 0) == (dy > 0);
    TurnLine* shown = falling ? m_line2 : m_line1;
    TurnLine* hidden = falling ? m_line1 : m_line2;
    hidden->hide();
    shown->setGeometry(span);
    shown->show();
    shown->raise();
}

void SplitBoard::hideLines() {
    m_line1->hide();
    m_line2->hide();
}

void SplitBoard::paintEvent(QPaintEvent* event) {
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    // The exposed rectangle maps one to one onto picture pixels because the board has the
    // picture's size.
    painter.drawImage(event->rect().topLeft(), m_picture, event->rect());
}

void SplitBoard::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // `m_pressed` is set even when no handler is given, so later moves and releases pair with this
    // press.
    m_pressed = true;
    if (m_handlers.pressed)
        m_handlers.pressed(event->position().toPoint());
}

void SplitBoard::mouseMoveEvent(QMouseEvent* event) {
    // Qt keeps sending moves to the pressed board, also past its left or top edge.
    if (m_pressed && m_handlers.moved)
        m_handlers.moved(event->position().toPoint());
}

void SplitBoard::mouseReleaseEvent(QMouseEvent* event) {
    // A release of another button, or one without a matching press, is ignored.
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    if (m_handlers.released)
        m_handlers.released(event->position().toPoint());
}

} // namespace vellumo
