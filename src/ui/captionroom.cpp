#include "ui/captionroom.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>

#include <algorithm>

namespace vellumo {

namespace {

bool isInputField(const QWidget* w) {
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w);
}

/// Rows here touch or overlap by a pixel or two; a neighbour shares the row when it covers half the height.
bool sharesRow(const QWidget* a, const QWidget* b) {
    const int overlap = std::min(a->geometry().bottom(), b->geometry().bottom()) - std::max(a->y(), b->y()) + 1;
    return 2 * overlap >= std::min(a->height(), b->height());
}

/// The controls on `w`'s row in its parent, left to right.
QList<QWidget*> rowOf(QWidget* w) {
    QList<QWidget*> row;
    for (QWidget* other : w->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (other != w && other->isVisibleTo(w->parentWidget()) && !other->isWindow() && sharesRow(w, other))
            row.append(other);
    std::sort(row.begin(), row.end(), [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
    return row;
}

} // namespace

int captionRoom(const QWidget* control) {
    const QWidget* parent = control->parentWidget();
    int limit = std::min(control->geometry().right(), parent->contentsRect().right()) + 1;
    for (const QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (other != control && other->isVisibleTo(parent) && !other->isWindow() && sharesRow(control, other) &&
            other->x() > control->x())
            limit = std::min(limit, other->x());
    return limit - control->x();
}

namespace {

/// Widens `w` to `needed` pixels of room: free room on the right, width from an input field on the
/// right, free room on the left, then width from the nearest input field on the left.
void giveRoom(QWidget* w, int needed) {
    const QRect inside = w->parentWidget()->contentsRect();
    const QList<QWidget*> row = rowOf(w);
    QWidget* right = nullptr;
    QWidget* left = nullptr;
    for (QWidget* other : row) {
        if (other->x() > w->x() && !right)
            right = other;
        else if (other->geometry().right() < w->x())
            left = other;
    }
    int limit = right ? right->x() : inside.right() + 1;
    int lacking = needed - (limit - w->x());
    const auto take = [&lacking](int available) {
        const int taken = std::clamp(available, 0, lacking);
        lacking -= taken;
        return taken;
    };
    if (lacking > 0 && right && isInputField(right)) {
        const int taken = take(right->width() - kFieldMinimum);
        right->setGeometry(right->geometry().adjusted(taken, 0, 0, 0));
        limit += taken;
    }
    int newLeft = w->x() - take(w->x() - (left ? left->geometry().right() + 1 : inside.left()));
    // The nearest input field on the left gives up width; the controls between it and `w` move left.
    const auto field = std::find_if(row.rbegin(), row.rend(), [&w](const QWidget* other) {
        return other->geometry().right() < w->x() && isInputField(other);
    });
    if (lacking > 0 && field != row.rend()) {
        const int taken = take((*field)->width() - kFieldMinimum);
        (*field)->setGeometry((*field)->geometry().adjusted(0, 0, -taken, 0));
        for (QWidget* between : row)
            if (between->x() > (*field)->x() && between->geometry().right() < w->x())
                between->move(between->x() - taken, between->y());
        newLeft -= taken;
    }
    w->setGeometry(newLeft, w->y(), std::min(std::max(w->geometry().right() + 1, newLeft + needed), limit) - newLeft,
                   w->height());
}

} // namespace

int captionWidth(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text().isEmpty() || label->wordWrap() || !label->pixmap().isNull() ? 0 : label->sizeHint().width();
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        if (button->text().isEmpty())
            return 0;
        // The style's size without its floor for captioned buttons, which is not the caption's need.
        const QStyle* style = button->style();
        return button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width() +
               style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
               2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button) +
               (button->icon().isNull() ? 0 : button->iconSize().width() + 4);
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text().isEmpty() || qobject_cast<const QToolBar*>(control->parentWidget()) ? 0
                                                                                                   : button->sizeHint().width();
    return 0;
}

void giveCaptionsRoom(QWidget* root) {
    // Places and parent sizes as they will be shown, also before the first show.
    if (QLayout* layout = root->layout())
        layout->activate();
    QList<QWidget*> controls = root->findChildren<QWidget*>();
    // Left to right, so a control takes room only after those on its left took theirs.
    std::stable_sort(controls.begin(), controls.end(), [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
    for (QWidget* w : controls) {
        if (!w->isVisibleTo(root) || w->isWindow())
            continue;
        if (const int needed = captionWidth(w); needed > 0 && needed > captionRoom(w))
            giveRoom(w, needed);
    }
}

} // namespace vellumo
