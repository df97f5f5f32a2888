#pragma once

#include "platform/printer.h"
#include "platform/prompts.h"
#include "platform/pump.h"
#include "platform/shell.h"

#include <QImage>

/// What the benchmarks share: a document-like page and collaborators that do nothing.
namespace vellumo::bench {

/// Looks like a scanned letter: off-white paper with a little sensor noise, lines of dark
/// "words", a coloured letterhead and a photo-like gradient block; laid out for 2480 pixels
/// wide and scaled to `width`. The same seed gives the same page.
QImage documentPage(int width = 2480, int height = 3508, quint32 seed = 4711);

class SilentPrompts final : public Prompts {
public:
    int messages = 0;
    void message(const QString&, PromptIcon, const QString&) override { ++messages; }
    bool confirm(const QString&, PromptIcon, const QString&) override { return true; }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
    std::optional<QString> chooseOpenFile(const QString&, const QString&) override { return {}; }
    std::optional<std::uint32_t> chooseColour(std::uint32_t) override { return {}; }
    void beep() override {}
};

class NoWaitPump final : public Pump {
public:
    bool waitWhile(const std::function<bool()>& condition, int, int, const std::function<void(int)>&) override {
        return !condition();
    }
    void dispatch() override {}
};

class NoPrinter final : public Printer {
public:
    Status printPage(const QImage&) override { return {}; }
};

class NoShell final : public Shell {
public:
    bool open(const QUrl&) override { return true; }
    bool startDetached(const QString&, const QStringList&, const QString&) override { return true; }
};

} // namespace vellumo::bench
