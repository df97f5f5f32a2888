#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace vellumo {

/// Runs an action whenever a control loses the keyboard focus.
void onFocusOut(QWidget* control, std::function<void()> action);

} // namespace vellumo
