#pragma once

#include <QFrame>
#include <QLabel>
#include <QRect>

/// Controls placed at their design geometry, as every panel of the main window builds them.
namespace vellumo::placement {

template <typename W, typename... Args>
W* place(QWidget* parent, const QRect& geometry, Args&&... args) {
    auto* widget = new W(std::forward<Args>(args)..., parent);
    widget->setGeometry(geometry);
    return widget;
}

inline QLabel* label(QWidget* parent, const QString& text, const QRect& geometry) {
    return place<QLabel>(parent, geometry, text);
}

/// A field or list takes the caption of its label as its accessible name.
template <typename W>
W* labelled(QWidget* parent, const QString& caption, const QRect& labelGeometry, const QRect& geometry) {
    QLabel* text = label(parent, caption, labelGeometry);
    auto* widget = new W(parent);
    widget->setGeometry(geometry);
    widget->setAccessibleName(caption);
    text->setBuddy(widget);
    return widget;
}

inline QFrame* group(QWidget* parent, const QString& title, const QRect& geometry) {
    auto* frame = place<QFrame>(parent, geometry);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setAccessibleName(title);
    label(frame, title, QRect(8, 0, 120, 16));
    return frame;
}

/// A framed panel over the board that paints its own background.
inline QFrame* boxPanel(QWidget* parent, const QRect& geometry, const QString& accessibleName) {
    auto* frame = place<QFrame>(parent, geometry);
    frame->setFrameShape(QFrame::Box);
    frame->setAutoFillBackground(true);
    frame->setAccessibleName(accessibleName);
    return frame;
}

} // namespace vellumo::placement
