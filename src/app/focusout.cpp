/*
 * Adds an event filter, parented to the control and so deleted with it, that runs the action on
 * every focus-out event and still passes the event on by returning the base filter's result.
 */
#include "app/focusout.h"

#include <QEvent>
#include <QWidget>

namespace vellumo {

namespace {

class FocusOutFilter final : public QObject {
public:
    FocusOutFilter(QObject* parent, std::function<void()> action) : QObject(parent), m_action(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut)
            m_action();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

} // namespace

void onFocusOut(QWidget* control, std::function<void()> action) {
    control->installEventFilter(new FocusOutFilter(control, std::move(action)));
}

} // namespace vellumo
