#include "ui/comboaccessibility.h"

#include <QAccessibleWidget>
#include <QComboBox>

namespace vellumo {

namespace {

class CaptionedCombo final : public QAccessibleWidget {
public:
    explicit CaptionedCombo(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        const auto* combo = static_cast<const QComboBox*>(widget());
        switch (kind) {
        case QAccessible::Name: return combo->accessibleName();
        case QAccessible::Value: return combo->currentText();
        default: return QAccessibleWidget::text(kind);
        }
    }
};

QAccessibleInterface* captionedCombo(const QString& className, QObject* object) {
    auto* combo = qobject_cast<QComboBox*>(object);
    if (className != QLatin1String("QComboBox") || !combo || combo->accessibleName().isEmpty())
        return nullptr;
    return new CaptionedCombo(combo);
}

} // namespace

void installComboAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(captionedCombo);
        return true;
    }();
    (void)installed;
}

} // namespace vellumo
