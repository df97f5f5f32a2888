#pragma once

#include "platform/tr.h"

#include <QAction>
#include <QToolBar>
#include <QVector>
#include <functional>
#include <map>
#include <optional>
#include <span>

namespace vellumo {

/// Marks a separator in a toolbar's declaration.
struct ToolbarSeparator {};
inline constexpr ToolbarSeparator kSeparator;

/// One entry of a toolbar's declaration: a button with its id and caption, or a separator.
template <typename Id>
struct ToolbarEntry {
    constexpr ToolbarEntry(Id button, const char* text) : id(button), caption(text) {}
    constexpr ToolbarEntry(ToolbarSeparator) {}

    std::optional<Id> id; ///< nothing: a separator
    const char* caption = nullptr;
};

/// A toolbar's text buttons, added in declared order and kept by id; a press runs `pressed(id)`.
/// Callers reach a button by its id, never by where it sits on the bar.
template <typename Id>
class ToolbarActions {
public:
    ToolbarActions(QToolBar* bar, std::span<const ToolbarEntry<Id>> declaration, const std::function<void(Id)>& pressed) {
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        for (const ToolbarEntry<Id>& entry : declaration) {
            if (!entry.id) {
                m_entries << bar->addSeparator();
                continue;
            }
            QAction* action = bar->addAction(Tr::tr(entry.caption));
            QObject::connect(action, &QAction::triggered, bar, [pressed, id = *entry.id] { pressed(id); });
            [[maybe_unused]] const bool added = m_byId.emplace(*entry.id, action).second;
            Q_ASSERT(added); // one button per id
            m_entries << action;
        }
    }

    QAction* action(Id id) const { return m_byId.at(id); }
    /// Every entry in order, separators included.
    const QVector<QAction*>& entries() const { return m_entries; }

private:
    std::map<Id, QAction*> m_byId;
    QVector<QAction*> m_entries;
};

} // namespace vellumo
