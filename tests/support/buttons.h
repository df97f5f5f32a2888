#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace vellumo::test {

/// The push button with this caption among the window's children; a test failure and nullptr
/// when there is none.
QPushButton* findButton(const QWidget* window, const QString& caption);

} // namespace vellumo::test
