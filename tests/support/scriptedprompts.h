/*
 * Declares the prompt double that tests drive through public queues. A test pushes answers before
 * the code under test asks, then reads shown, texts(), count() and beeps to see what the user
 * would have met.
 */
#pragma once

#include "platform/prompts.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

namespace vellumo::test {

/// Records every prompt and answers from scripts; unscripted questions answer OK,
/// unscripted inputs and dialogs are cancelled.
class ScriptedPrompts final : public Prompts {
public:
    // One prompt as it was shown, kept in the order the prompts were made.
    struct Shown {
        QString kind; // "message", "confirm", "input", "secret", "folder", "file", "files", "savefile", "colour"
        // The message or prompt; for open-file and save dialogs, the filter instead.
        QString text;
        PromptIcon icon = PromptIcon::None;
        // Input prompts append "|" and the initial value here.
        QString title;
    };

    std::vector<Shown> shown;
    // Each queue serves only its own method, front first, one answer per call; a nullopt entry
    // scripts a cancel just as an empty queue does.
    std::deque<bool> confirmAnswers;
    std::deque<std::optional<int>> numberAnswers;
    std::deque<std::optional<QString>> textAnswers;
    std::deque<std::optional<QString>> secretAnswers;
    std::deque<std::optional<QString>> folderAnswers;
    std::deque<std::optional<QString>> fileAnswers;
    std::deque<QStringList> filesAnswers;
    std::deque<std::optional<QString>> saveFileAnswers;
    std::deque<std::optional<std::uint32_t>> colourAnswers;
    // Counts beep() calls; nothing else changes it.
    int beeps = 0;
    /// Runs inside every prompt, as a modal dialog would let events run.
    std::function<void(const Shown&)> onShow;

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
    void beep() override { ++beeps; }

    QStringList texts() const;
    // How many shown prompts have exactly this text; partial matches do not count.
    int count(const QString& text) const;

private:
    void record(const QString& kind, const QString& text, PromptIcon icon, const QString& title);
};

} // namespace vellumo::test
