/*
 * Implements Prompts with Qt's standard dialogs, each modal over m_parent; an empty title becomes
 * "Vellumo". Cancelling any asking method gives an empty optional, or an empty list for several
 * files, so callers can tell a cancel from a value without reading Qt results.
 */
#include "ui/qtprompts.h"

#include "imaging/bitmap.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QIntValidator>
#include <QLineEdit>

#include <limits>
#include <QMessageBox>

namespace vellumo {

namespace {

const QString kDefaultTitle = QStringLiteral("Vellumo");

// PromptIcon::None falls through to a box with no icon.
QMessageBox::Icon boxIcon(PromptIcon icon) {
    switch (icon) {
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Error: return QMessageBox::Critical;
    case PromptIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QString titleOr(const QString& title) { return title.isEmpty() ? kDefaultTitle : title; }

} // namespace

void QtPrompts::message(const QString& text, PromptIcon icon, const QString& title) {
    QMessageBox box(boxIcon(icon), titleOr(title), text, QMessageBox::Ok, m_parent);
    box.exec();
}

bool QtPrompts::confirm(const QString& text, PromptIcon icon, const QString& title) {
    QMessageBox box(boxIcon(icon), titleOr(title), text, QMessageBox::Ok | QMessageBox::Cancel, m_parent);
    return box.exec() == QMessageBox::Ok;
}

std::optional<int> QtPrompts::inputNumber(const QString& prompt, const QString& title, std::optional<int> initial,
                                          int minimum) {
    // A text box held to digits rather than a spin box, which cannot start empty.
    QInputDialog dialog(m_parent);
    dialog.setWindowTitle(titleOr(title));
    dialog.setLabelText(prompt);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(initial ? QString::number(*initial) : QString());
    // The validator is fitted only if the dialog's line edit is found; the checks after exec bound
    // the result either way.
    if (auto* box = dialog.findChild<QLineEdit*>())
        box->setValidator(new QIntValidator(minimum, std::numeric_limits<int>::max(), box));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    bool whole = false;
    const int number = dialog.textValue().toInt(&whole);
    if (!whole) // empty, or a lone minus sign
        return initial.value_or(minimum);
    // A number that is still below minimum is raised to it: 0 with minimum 1 gives 1.
    return std::max(number, minimum);
}

std::optional<QString> QtPrompts::askText(const QString& prompt, const QString& title, const QString& initial,
                                          QLineEdit::EchoMode echo) {
    bool ok = false;
    // ok is false only when the dialog was cancelled; an accepted empty text comes back as an
    // empty string, not as nothing.
    const QString text = QInputDialog::getText(m_parent, titleOr(title), prompt, echo, initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> QtPrompts::inputText(const QString& prompt, const QString& title, const QString& initial) {
    return askText(prompt, title, initial, QLineEdit::Normal);
}

std::optional<QString> QtPrompts::inputSecret(const QString& prompt, const QString& title) {
    return askText(prompt, title, QString(), QLineEdit::Password);
}

std::optional<QString> QtPrompts::chooseFolder(const QString& prompt, const QString& start) {
    const QString folder = QFileDialog::getExistingDirectory(m_parent, prompt, start);
    // getExistingDirectory gives an empty string when cancelled, and that is what becomes nothing;
    // chooseOpenFile reads getOpenFileName the same way.
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<QString> QtPrompts::chooseOpenFile(const QString& title, const QString& filter) {
    const QString file = QFileDialog::getOpenFileName(m_parent, titleOr(title), QString(), filter);
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

QStringList QtPrompts::chooseOpenFiles(const QString& title, const QString& filter) {
    // A cancel gives an empty list, so callers cannot tell it from choosing no file.
    return QFileDialog::getOpenFileNames(m_parent, titleOr(title), QString(), filter);
}

std::optional<QString> QtPrompts::chooseSaveFile(const QString& filter, const QString& suffix) {
    QFileDialog dialog(m_parent, QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix); // before the overwrite question, so the question names the real file
    // An accepted dialog with no selected file is treated as a cancel too.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<std::uint32_t> QtPrompts::chooseColour(std::uint32_t initial) {
    // The program's colour value is converted to Qt's RGB and back; an invalid QColor means the
    // dialog was cancelled.
    const QColor chosen = QColorDialog::getColor(QColor::fromRgb(colourToRgb(initial)), m_parent);
    if (!chosen.isValid())
        return std::nullopt;
    return rgbToColour(chosen.rgb());
}

void QtPrompts::beep() {
    QApplication::beep();
}

} // namespace vellumo
