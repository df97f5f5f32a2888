#include "ui/comboaccessibility.h"

#include <QAccessibleWidget>
#include <QComboBox>

#include <algorithm>

namespace vellumo {

namespace {

/// A combo box named by its caption. Its current entry is its value and, for screen readers
/// that read a closed combo box over AT-SPI (where a value must be a number), its read-only text.
class CaptionedCombo final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit CaptionedCombo(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Name: return combo()->accessibleName();
        case QAccessible::Value: return entry();
        default: return QAccessibleWidget::text(kind);
        }
    }

    // The text: the current entry, read-only, without a cursor or a selection of its own.
    QString text(int startOffset, int endOffset) const override {
        const QString shown = entry();
        const int start = std::clamp(startOffset, 0, int(shown.size()));
        const int end = std::clamp(endOffset, start, int(shown.size()));
        return shown.mid(start, end - start);
    }
    int characterCount() const override { return int(entry().size()); }
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = std::max(offset, characterCount());
        return {};
    }

private:
    const QComboBox* combo() const { return static_cast<const QComboBox*>(widget()); }
    QString entry() const { return combo()->currentText(); }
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
