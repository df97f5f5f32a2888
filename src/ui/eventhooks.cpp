/*
 * Attaches small event filters to widgets so an action runs on focus changes and left clicks. Each
 * hook is a filter object parented to its control, so it lives and dies with it. Its test picks
 * the events, the action runs, and the consume flag decides whether the control still gets them.
 */
#include "ui/eventhooks.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace vellumo {

namespace {

/// Runs the action for the events the test picks; `consume` keeps those events from the control.
class EventHook final : public QObject {
public:
    EventHook(QObject* parent, std::function<bool(QEvent*)> test, std::function<void()> action, bool consume)
        : QObject(parent), m_test(std::move(test)), m_action(std::move(action)), m_consume(consume) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_test(event)) {
            m_action();
            // A consumed event returns true and never reaches the control; the rest go on as
            // usual.
            if (m_consume)
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(QEvent*)> m_test;
    std::function<void()> m_action;
    bool m_consume;
};

void hook(QWidget* control, std::function<bool(QEvent*)> test, std::function<void()> action, bool consume) {
    // Each call adds one more filter, so hooking a control twice runs both actions.
    control->installEventFilter(new EventHook(control, std::move(test), std::move(action), consume));
}

} // namespace

void onFocusIn(QWidget* control, std::function<void()> action) {
    hook(control, [](QEvent* e) { return e->type() == QEvent::FocusIn; }, std::move(action), false);
}

void onFocusOut(QWidget* control, std::function<void()> action) {
    hook(control, [](QEvent* e) { return e->type() == QEvent::FocusOut; }, std::move(action), false);
}

void onLeftPress(QWidget* control, std::function<void()> action) {
    // The press is consumed, so the control itself never sees it.
    hook(control, [](QEvent* e) {
        return e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
    }, std::move(action), true);
}

void onLeftRelease(QWidget* control, std::function<void()> action) {
    hook(control, [control](QEvent* e) {
        if (e->type() != QEvent::MouseButtonRelease)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(e);
        // Released outside the control's rectangle, as after dragging off it, the action does not
        // run.
        return mouse->button() == Qt::LeftButton && control->rect().contains(mouse->position().toPoint());
    }, std::move(action), false);
}

} // namespace vellumo
