#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace vellumo {

enum class PromptIcon { None, Information, Error };

/// Every message box, question, input box and file/folder/colour dialog goes through here,
/// so logic can be driven by scripted answers in tests.
class Prompts {
public:
    virtual ~Prompts() = default;

    virtual void message(const QString& text, PromptIcon icon, const QString& title = {}) = 0;
    /// OK and Cancel; true for OK.
    virtual bool confirm(const QString& text, PromptIcon icon, const QString& title = {}) = 0;
    /// An input box that takes a whole number of at least `minimum`, starting with `initial` or
    /// empty; nothing when cancelled. Confirmed without a number, it gives `initial`, or
    /// `minimum` when it started empty.
    virtual std::optional<int> inputNumber(const QString& prompt, const QString& title, std::optional<int> initial,
                                           int minimum = 0) = 0;
    /// An input box that takes any text, starting with `initial`; nothing when cancelled.
    virtual std::optional<QString> inputText(const QString& prompt, const QString& title, const QString& initial) = 0;
    /// An input box for a password: what is typed is not shown. Nothing when cancelled.
    virtual std::optional<QString> inputSecret(const QString& prompt, const QString& title) = 0;
    virtual std::optional<QString> chooseFolder(const QString& prompt, const QString& start) = 0;
    /// filter uses Qt's form, e.g. "图片文件 (*.bmp *.jpg)".
    virtual std::optional<QString> chooseOpenFile(const QString& title, const QString& filter) = 0;
    /// One or more files to read, in the order the dialog gives them; empty when cancelled.
    virtual QStringList chooseOpenFiles(const QString& title, const QString& filter) = 0;
    /// A file to write: the dialog adds `suffix` to a name without one and asks before an
    /// existing file is chosen, so a returned path may be replaced.
    virtual std::optional<QString> chooseSaveFile(const QString& filter, const QString& suffix) = 0;
    /// Colours are 0x00BBGGRR.
    virtual std::optional<std::uint32_t> chooseColour(std::uint32_t initial) = 0;
    virtual void beep() = 0;
};

} // namespace vellumo
