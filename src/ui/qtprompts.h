/*
 * Declares QtPrompts, the Qt-dialog implementation of Prompts. It keeps only a pointer to the
 * widget its dialogs open over. setParent can replace that widget after construction, so an object
 * made before its window exists can later show dialogs over it.
 */
#pragma once

#include "platform/prompts.h"

#include <QLineEdit>

class QWidget;

namespace vellumo {

/// Prompts shown as Qt dialogs over a parent window.
class QtPrompts final : public Prompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr) : m_parent(parent) {}
    // Affects only dialogs opened afterwards; a null parent gives top-level dialogs.
    void setParent(QWidget* parent) { m_parent = parent; }

    void message(const QString& text, PromptIcon icon, const QString& title = {}) override;
    bool confirm(const QString& text, PromptIcon icon, const QString& title = {}) override;
    std::optional<int> inputNumber(const QString& prompt, const QString& title, std::optional<int> initial,
                                   int minimum) override;
    std::optional<QString> inputText(const QString& prompt, const QString& title, const QString& initial) override;
    std::optional<QString> inputSecret(const QString& prompt, const QString& title) override;
    std::optional<QString> chooseFolder(const QString& prompt, const QString& start) override;
    std::optional<QString> chooseOpenFile(const QString& title, const QString& filter) override;
    QStringList chooseOpenFiles(const QString& title, const QString& filter) override;
    std::optional<QString> chooseSaveFile(const QString& filter, const QString& suffix) override;
    std::optional<std::uint32_t> chooseColour(std::uint32_t initial) override;
    void beep() override;

private:
    // Shared body of inputText and inputSecret, which differ only in echo mode and in inputSecret
    // always starting empty.
    std::optional<QString> askText(const QString& prompt, const QString& title, const QString& initial,
                                   QLineEdit::EchoMode echo);

    // Must be null or a live widget whenever a prompt is shown, since every dialog uses it as its
    // parent.
    QWidget* m_parent;
};

} // namespace vellumo
