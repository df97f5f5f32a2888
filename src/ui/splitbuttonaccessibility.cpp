/*
 * Replaces Qt's accessible interface for tool buttons that have a menu in MenuButtonPopup mode.
 * attachDropDown installs the splitButton factory once per process and sets the menu and mode. It
 * then discards any interface Qt already cached for the button, so that Qt asks the factory again.
 * The factory answers only for such buttons, with PressableSplitButton, which reports a push
 * button with a popup and queues its Press and ShowMenu actions on the event loop.
 */
#include "ui/splitbuttonaccessibility.h"

#include <QAccessibleWidget>
#include <QMenu>
#include <QToolButton>

namespace vellumo {

namespace {

class PressableSplitButton final : public QAccessibleWidget {
public:
    explicit PressableSplitButton(QToolButton* button) : QAccessibleWidget(button, QAccessible::PushButton) {}

    QString text(QAccessible::Text kind) const override {
        // Falls back to the visible caption when no accessible name was set.
        if (kind == QAccessible::Name && button()->accessibleName().isEmpty())
            return button()->text();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // Always flags a popup and mirrors whether the button is held down.
        state.hasPopup = true;
        state.pressed = button()->isDown();
        return state;
    }

    QStringList actionNames() const override {
        // A disabled button offers no actions at all.
        if (!widget()->isEnabled())
            return {};
        return {pressAction(), showMenuAction()};
    }

    void doAction(const QString& name) override {
        if (!widget()->isEnabled())
            return;
        // Both actions are queued, so doAction returns before a handler opens a modal window;
        // unknown names do nothing.
        if (name == pressAction())
            QMetaObject::invokeMethod(button(), &QAbstractButton::click, Qt::QueuedConnection);
        else if (name == showMenuAction())
            QMetaObject::invokeMethod(button(), &QToolButton::showMenu, Qt::QueuedConnection);
    }

    // No keyboard shortcuts are reported for either action.
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QToolButton* button() const { return static_cast<QToolButton*>(widget()); }
};

QAccessibleInterface* splitButton(const QString& className, QObject* object) {
    auto* button = qobject_cast<QToolButton*>(object);
    // Returning nullptr leaves every other object, plain tool buttons included, to Qt's own
    // interfaces.
    if (className != QLatin1String("QToolButton") || !button || !button->menu()
        || button->popupMode() != QToolButton::MenuButtonPopup)
        return nullptr;
    return new PressableSplitButton(button);
}

} // namespace

void attachDropDown(QToolButton* button, QMenu* menu) {
    // The static's initialiser runs on the first call only, so the factory is installed once
    // however many buttons are set up.
    static const bool installed = [] {
        QAccessible::installFactory(splitButton);
        return true;
    }();
    (void)installed;
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    // Qt makes and keeps a button's accessible interface as soon as the button is built, before
    // it had a menu; drop that one so the next query makes the pressable kind.
    if (QAccessibleInterface* built = QAccessible::queryAccessibleInterface(button))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(built));
}

} // namespace vellumo
