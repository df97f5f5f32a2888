/*
 * Builds a modal form from a SaneOptions set and writes the user's edits back to it when the form
 * is accepted. The constructor walks the options that are editable and have a readable value. For
 * each it makes one widget through makeField and records the option, the widget and the starting
 * value in m_fields. When "扫描" is pressed, accept calls applyChanges, which reads each widget back
 * through fieldValue and sets only the values that differ from their start. A refusal keeps the
 * dialog open and shows the message in the red label, and scannerOptionsForm wraps the dialog as
 * the scanner's options callback.
 */
#include "ui/scanneroptionsdialog.h"

#include "platform/tr.h"

#include <QApplication>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

namespace vellumo {

namespace {

// Maps an option's unit to the suffix shown after its numbers; any unit not listed here gets no
// suffix.
QString unitSuffix(ScannerOption::Unit unit) {
    switch (unit) {
    case ScannerOption::Unit::Pixel: return QStringLiteral(" px");
    case ScannerOption::Unit::Bit: return QStringLiteral(" bit");
    case ScannerOption::Unit::Mm: return QStringLiteral(" mm");
    case ScannerOption::Unit::Dpi: return QStringLiteral(" dpi");
    case ScannerOption::Unit::Percent: return QStringLiteral(" %");
    case ScannerOption::Unit::Microsecond: return QStringLiteral(" µs");
    default: return {};
    }
}

// Up to ten significant digits with no trailing zeros, so a word of 0.5 shows as "0.5" and 300 as
// "300"; only word-list entries use it.
QString numberText(double v) { return QString::number(v, 'g', 10); }

} // namespace

ScannerOptionsDialog::ScannerOptionsDialog(SaneOptions& options, QWidget* parent)
    : QDialog(parent), m_options(options) {
    setWindowTitle(Tr::tr("扫描设置"));
    setModal(true);

    auto* form = new QFormLayout;
    for (const ScannerOption& option : m_options.list()) {
        // Options that are not editable get no field, so fieldFor returns nullptr for them.
        if (!option.editable())
            continue;
        const Result<QVariant> value = m_options.value(option.name);
        // An option whose current value cannot be read is left out rather than shown with a
        // guessed value.
        if (!value)
            continue;
        QWidget* widget = makeField(option, *value);
        widget->setAccessibleName(option.title);
        widget->setToolTip(option.description);
        // A check box carries its own title, so it takes a whole row without a separate label.
        if (option.kind == ScannerOption::Kind::Bool)
            form->addRow(widget);
        else
            form->addRow(new QLabel(option.title), widget);
        // The value read here is the baseline; applyChanges writes only fields whose value then
        // differs from it.
        m_fields.push_back({option, widget, *value});
    }

    auto* body = new QWidget;
    body->setLayout(form);
    auto* scroll = new QScrollArea;
    scroll->setWidget(body);
    // The form widens with the window, while a long option list scrolls.
    scroll->setWidgetResizable(true);

    auto* scan = new QPushButton(Tr::tr("扫描"));
    auto* cancel = new QPushButton(Tr::tr("取消"));
    scan->setDefault(true);
    connect(scan, &QPushButton::clicked, this, &ScannerOptionsDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &ScannerOptionsDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(scan);
    buttons->addWidget(cancel);

    m_error = new QLabel;
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: #b00020"));
    // Stays hidden until accept has a refusal to show.
    m_error->hide();

    auto* top = new QVBoxLayout(this);
    top->addWidget(scroll);
    top->addWidget(m_error);
    top->addLayout(buttons);
    resize(480, 560);
}

// Chooses the widget by kind and constraint, in this order: a bool gives a check box, a string
// outside a string list a line edit, any string or word list a combo box, an int a spin box, and
// everything else a double spin box. fieldValue later recognises exactly these widget types by
// cast.
QWidget* ScannerOptionsDialog::makeField(const ScannerOption& o, const QVariant& value) {
    using Kind = ScannerOption::Kind;
    if (o.kind == Kind::Bool) {
        auto* box = new QCheckBox(o.title);
        box->setChecked(value.toBool());
        return box;
    }
    if (o.kind == Kind::String && o.constraint != ScannerOption::Constraint::StringList)
        return new QLineEdit(value.toString());
    if (o.constraint == ScannerOption::Constraint::StringList || o.constraint == ScannerOption::Constraint::WordList) {
        auto* combo = new QComboBox;
        if (o.kind == Kind::String) {
            combo->addItems(o.strings);
            combo->setCurrentText(value.toString());
        } else {
            for (double w : o.words)
                combo->addItem(numberText(w) + unitSuffix(o.unit), w);
            // Word entries carry their number as item data; when the current value is not among
            // them findData gives -1, and the first entry is selected instead.
            combo->setCurrentIndex(std::max(0, combo->findData(value.toDouble())));
        }
        return combo;
    }
    const bool ranged = o.constraint == ScannerOption::Constraint::Range;
    if (o.kind == Kind::Int) {
        auto* spin = new QSpinBox;
        // Without a range constraint the whole int range is allowed; a range's bounds are
        // truncated to int.
        spin->setRange(ranged ? int(o.minimum) : INT_MIN, ranged ? int(o.maximum) : INT_MAX);
        // A quantization below 1, such as 0, falls back to a step of 1.
        spin->setSingleStep(ranged && o.quant >= 1 ? int(o.quant) : 1);
        spin->setSuffix(unitSuffix(o.unit));
        // The value arrives as a double and is rounded to the nearest integer, so 2.5 becomes 3.
        spin->setValue(int(std::lround(value.toDouble())));
        return spin;
    }
    auto* spin = new QDoubleSpinBox;
    // Whole steps (the test backend's millimetres and dpi) need no decimals.
    const bool whole = ranged && o.quant >= 1 && std::floor(o.quant) == o.quant;
    // A quant of 0.5 is not whole, so two decimals are shown; a quant of 1 or 25 shows none.
    spin->setDecimals(whole ? 0 : 2);
    // Unranged values get a fixed span from -32768 to just under 32768.
    spin->setRange(ranged ? o.minimum : -32768.0, ranged ? o.maximum : 32767.9999);
    spin->setSingleStep(ranged && o.quant > 0 ? o.quant : 1.0);
    spin->setSuffix(unitSuffix(o.unit));
    spin->setValue(value.toDouble());
    return spin;
}

// Reads a widget back by trying each widget type makeField can produce; both spin box kinds return
// a double.
QVariant ScannerOptionsDialog::fieldValue(const Field& f) {
    if (auto* box = qobject_cast<QCheckBox*>(f.widget))
        return box->isChecked();
    if (auto* edit = qobject_cast<QLineEdit*>(f.widget))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(f.widget))
        return f.option.kind == ScannerOption::Kind::String ? QVariant(combo->currentText()) : combo->currentData();
    if (auto* spin = qobject_cast<QSpinBox*>(f.widget))
        return double(spin->value());
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(f.widget))
        return spin->value();
    // A widget of any other type yields an invalid QVariant.
    return {};
}

Status ScannerOptionsDialog::applyChanges() {
    Status first;
    // Fields are written in form order; unchanged ones are skipped, so the device sees only edits.
    for (const Field& f : m_fields) {
        const QVariant now = fieldValue(f);
        if (now == f.initial)
            continue;
        const Result<QVariant> done = m_options.set(f.option.name, now);
        // Successes and every failure after the first are passed over, but the loop keeps writing
        // the remaining fields.
        if (done || !first)
            continue;
        // A mode change may switch other options off; their old fields no longer matter.
        const auto current = m_options.find(f.option.name);
        // A failure counts only when the option is still found and still active after the writes
        // before it.
        if (current && current->active)
            first = Status::failure(done.error());
    }
    return first;
}

// A linear search by name, where the first match wins.
QWidget* ScannerOptionsDialog::fieldFor(const QString& optionName) const {
    for (const Field& f : m_fields)
        if (f.option.name == optionName)
            return f.widget;
    return nullptr;
}

void ScannerOptionsDialog::accept() {
    const Status applied = applyChanges();
    if (!applied) {
        // Stay open so the user can correct the value the device refused.
        m_error->setText(applied.error());
        m_error->show();
        return;
    }
    // The dialog closes as Accepted only after applyChanges reported no failure.
    QDialog::accept();
}

// Each call builds a fresh dialog on the stack over whichever window is active and returns true
// only when the dialog ends accepted, that is, after "扫描" and a successful apply.
SaneScanner::OptionsDialog scannerOptionsForm() {
    return [](SaneOptions& options) {
        ScannerOptionsDialog dialog(options, QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted;
    };
}

} // namespace vellumo
