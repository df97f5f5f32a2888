#pragma once

#include <functional>

class QWidget;

namespace vellumo {

/// Runs an action whenever a control gains the keyboard focus.
void onFocusIn(QWidget* control, std::function<void()> action);
/// Runs an action whenever a control loses the keyboard focus.
void onFocusOut(QWidget* control, std::function<void()> action);
/// Runs an action when the left mouse button is pressed on a control (labels have no click signal).
void onLeftPress(QWidget* control, std::function<void()> action);
/// Runs an action when the left mouse button is released over a control.
void onLeftRelease(QWidget* control, std::function<void()> action);

} // namespace vellumo
