#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

namespace vellumo {

/// A line control of mouse rotation: it draws one diagonal of its rectangle, "线1" from the
/// lower-left to the upper-right corner, "线2" from the upper-left to the lower-right.
class TurnLine final : public QWidget {
public:
    TurnLine(bool rising, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_rising;
};

/// The board of the split-image window: shows one picture at its natural size and hands mouse
/// presses, moves and releases of the left button to the window, in picture pixels.
class SplitBoard final : public QWidget {
public:
    struct Handlers {
        std::function<void(QPoint)> pressed;
        std::function<void(QPoint)> moved;
        std::function<void(QPoint)> released;
    };

    SplitBoard(Handlers handlers, QWidget* parent);

    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }

    /// Places the turning line between the anchor and the pointer and shows the diagonal that
    /// runs that way; `hideLines` hides both.
    void drawLine(QPoint anchor, QPoint pointer);
    void hideLines();
    TurnLine* line(int number) const { return number == 1 ? m_line1 : m_line2; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Handlers m_handlers;
    QImage m_picture;
    TurnLine* m_line1;
    TurnLine* m_line2;
    bool m_pressed = false;
};

} // namespace vellumo
