#pragma once

#include "platform/printer.h"
#include "platform/prompts.h"
#include "platform/pump.h"
#include "platform/scanner.h"
#include "platform/shell.h"

#include <QImage>

/// What the benchmarks share: a document-like page and collaborators that do nothing.
namespace vellumo::bench {

/// Looks like a scanned letter: off-white paper with a little sensor noise, lines of dark
/// "words", a coloured letterhead and a photo-like gradient block; laid out for 2480 pixels
/// wide and scaled to `width`. The same seed gives the same page.
QImage documentPage(int width = 2480, int height = 3508, quint32 seed = 4711);

/// Looks like a typed page as a flatbed delivers it: paper lit a little unevenly, lines of
/// soft-edged glyph strokes, and sensor noise in every channel of every pixel, which is what
/// decides the size of a lossless file. Laid out for 2480 pixels wide and scaled to `width`;
/// the same seed gives the same page.
QImage noisyScanPage(int width = 2480, int height = 3508, quint32 seed = 4711);

class SilentPrompts final : public Prompts {
public:
    int messages = 0;
    std::optional<QString> saveFile; ///< the answer of every save-file dialog
    void message(const QString&, PromptIcon, const QString&) override { ++messages; }
    bool confirm(const QString&, PromptIcon, const QString&) override { return true; }
    std::optional<int> inputNumber(const QString&, const QString&, std::optional<int>, int) override { return {}; }
    std::optional<QString> inputText(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> inputSecret(const QString&, const QString&) override { return {}; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
    std::optional<QString> chooseOpenFile(const QString&, const QString&) override { return {}; }
    QStringList chooseOpenFiles(const QString&, const QString&) override { return {}; }
    std::optional<QString> chooseSaveFile(const QString&, const QString&) override { return saveFile; }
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

class NoScanner final : public Scanner {
public:
    Status refreshSources() override { return {}; }
    int sourceCount() const override { return 0; }
    int currentSourceIndex() const override { return -1; }
    void setCurrentSourceIndex(int) override {}
    QString currentSourceName() const override { return {}; }
    Status selectSource(int) override { return {}; }
    void setPixelType(int) override {}
    void setResolution(int) override {}
    void setFrame(double, double, double, double) override {}
    Status acquire(bool, bool) override { return {}; }
    void cancel() override {}
    bool isBusy() const override { return false; }
};

class NoShell final : public Shell {
public:
    bool open(const QUrl&) override { return true; }
    bool startDetached(const QString&, const QStringList&, const QString&) override { return true; }
};

/// Runs the benchmarks of one program with the page memory kept as the application keeps it.
int runBenchmarks(int argc, char** argv);

} // namespace vellumo::bench
