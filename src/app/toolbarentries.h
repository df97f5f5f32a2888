#pragma once

#include <QVector>
#include <functional>
#include <initializer_list>

class QAction;
class QToolBar;

namespace vellumo {

/// Adds text buttons in order, a separator for each nullptr caption; a press of the entry at
/// position i runs `pressed(i)`. Returns every entry, separators included.
QVector<QAction*> addToolbarEntries(QToolBar* bar, std::initializer_list<const char*> captions,
                                    const std::function<void(int position)>& pressed);

} // namespace vellumo
