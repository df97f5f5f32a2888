/*
 * Adds text-only buttons to a toolbar in caption order, with a null caption becoming a separator,
 * and returns every entry, separators included.
 */
#include "app/toolbarentries.h"

#include <QAction>
#include <QToolBar>

namespace vellumo {

QVector<QAction*> addToolbarEntries(QToolBar* bar, std::initializer_list<const char*> captions,
                                    const std::function<void(int position)>& pressed) {
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QVector<QAction*> entries;
    for (const char* caption : captions) {
        if (!caption) {
            entries << bar->addSeparator();
            continue;
        }
        QAction* entry = bar->addAction(QString::fromUtf8(caption));
        // The position is the count of entries so far, separators included: captions {"A",
        // nullptr, "B"} report B as 2.
        QObject::connect(entry, &QAction::triggered, bar, [pressed, position = int(entries.size())] { pressed(position); });
        entries << entry;
    }
    return entries;
}

} // namespace vellumo
