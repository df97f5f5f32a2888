/*
 * Stands in for the user in tests. Each prompt call first records what it showed into shown and
 * runs onShow, then takes the next scripted answer from its own queue. An empty queue gives the
 * default answer: true for confirm, and nothing or an empty list for inputs and dialogs. Only
 * kind, text, icon and title are kept; the folder start, save suffix, number minimum and initial
 * colour are not recorded.
 */
#include "support/scriptedprompts.h"

namespace vellumo::test {

namespace {
// Pops and returns the front answer, so answers are used in the order they were pushed; an empty
// queue returns fallback and stays empty.
template <typename T>
T takeOr(std::deque<T>& answers, T fallback) {
    if (answers.empty())
        return fallback;
    T value = answers.front();
    answers.pop_front();
    return value;
}
} // namespace

void ScriptedPrompts::record(const QString& kind, const QString& text, PromptIcon icon, const QString& title) {
    shown.push_back({kind, text, icon, title});
    if (onShow)
        onShow(shown.back());
}

void ScriptedPrompts::message(const QString& text, PromptIcon icon, const QString& title) {
    record(QStringLiteral("message"), text, icon, title);
}

bool ScriptedPrompts::confirm(const QString& text, PromptIcon icon, const QString& title) {
    record(QStringLiteral("confirm"), text, icon, title);
    // record runs before the answer is taken, so an onShow callback can still push the answer that
    // this same prompt then returns.
    return takeOr(confirmAnswers, true);
}

std::optional<int> ScriptedPrompts::inputNumber(const QString& prompt, const QString& title, std::optional<int> initial,
                                                int) {
    // The initial value rides in the title after a bar: title "Pages" with initial 5 records
    // "Pages|5", and with no initial it records "Pages|".
    record(QStringLiteral("input"), prompt, PromptIcon::None,
           title + QStringLiteral("|") + (initial ? QString::number(*initial) : QString()));
    return takeOr(numberAnswers, std::optional<int>());
}

std::optional<QString> ScriptedPrompts::inputText(const QString& prompt, const QString& title, const QString& initial) {
    record(QStringLiteral("input"), prompt, PromptIcon::None, title + QStringLiteral("|") + initial);
    return takeOr(textAnswers, std::optional<QString>());
}

std::optional<QString> ScriptedPrompts::inputSecret(const QString& prompt, const QString& title) {
    record(QStringLiteral("secret"), prompt, PromptIcon::None, title);
    return takeOr(secretAnswers, std::optional<QString>());
}

std::optional<QString> ScriptedPrompts::chooseFolder(const QString& prompt, const QString&) {
    record(QStringLiteral("folder"), prompt, PromptIcon::None, {});
    return takeOr(folderAnswers, std::optional<QString>());
}

std::optional<QString> ScriptedPrompts::chooseOpenFile(const QString& title, const QString& filter) {
    // The filter goes into text and the title into title, so tests check the filter through
    // Shown::text.
    record(QStringLiteral("file"), filter, PromptIcon::None, title);
    return takeOr(fileAnswers, std::optional<QString>());
}

QStringList ScriptedPrompts::chooseOpenFiles(const QString& title, const QString& filter) {
    record(QStringLiteral("files"), filter, PromptIcon::None, title);
    return takeOr(filesAnswers, QStringList());
}

std::optional<QString> ScriptedPrompts::chooseSaveFile(const QString& filter, const QString&) {
    record(QStringLiteral("savefile"), filter, PromptIcon::None, {});
    return takeOr(saveFileAnswers, std::optional<QString>());
}

std::optional<std::uint32_t> ScriptedPrompts::chooseColour(std::uint32_t) {
    record(QStringLiteral("colour"), {}, PromptIcon::None, {});
    return takeOr(colourAnswers, std::optional<std::uint32_t>());
}

QStringList ScriptedPrompts::texts() const {
    QStringList all;
    for (const auto& s : shown)
        all << s.text;
    return all;
}

int ScriptedPrompts::count(const QString& text) const {
    return static_cast<int>(std::count_if(shown.begin(), shown.end(), [&](const Shown& s) { return s.text == text; }));
}

} // namespace vellumo::test
