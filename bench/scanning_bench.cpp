// The clean-up pass and the image event on an A4 300-dpi colour page (2480 × 3508).
#include "platform/bmpcodec.h"
#include "platform/prompts.h"
#include "platform/pump.h"
#include "platform/printer.h"
#include "platform/scanner.h"
#include "platform/settings.h"
#include "platform/systemclock.h"
#include "scanning/cleanuppass.h"
#include "scanning/compositionboard.h"
#include "scanning/debuglog.h"
#include "scanning/imagepipeline.h"
#include "scanning/scanstate.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace vellumo;

/// A document-like page: white paper, grey text bands, a colour picture, faint scanner noise.
QImage documentPage() {
    QImage page(2480, 3508, QImage::Format_RGB32);
    page.fill(qRgb(252, 252, 250));
    QPainter painter(&page);
    for (int y = 300; y < 3200; y += 60)
        painter.fillRect(200, y, 2000 - (y % 7) * 40, 28, QColor(40, 40, 45));
    painter.fillRect(300, 1200, 1200, 800, QColor(180, 90, 40));
    return page;
}

void CleanUpPass(benchmark::State& state) {
    // After the first pass the page holds no near pixels any more, but every pass still reads,
    // tests and writes every pixel, so the passes cost the same.
    QImage page = documentPage();
    for (auto _ : state) {
        snapNearColours(page, 0xFFFFFF, 30, [](int) {});
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(CleanUpPass)->Unit(benchmark::kMillisecond);

/// The floor for any pass over the page: read and write every byte once.
void MemoryFloor(benchmark::State& state) {
    QImage page = documentPage();
    for (auto _ : state) {
        auto* bits = reinterpret_cast<quint32*>(page.bits());
        const qsizetype count = page.sizeInBytes() / 4;
        for (qsizetype i = 0; i < count; ++i)
            bits[i] ^= 0x00010101u;
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(MemoryFloor)->Unit(benchmark::kMillisecond);

class NoPrompts final : public Prompts {
public:
    void message(const QString&, PromptIcon, const QString&) override {}
    bool confirm(const QString&, PromptIcon, const QString&) override { return true; }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
    std::optional<QString> chooseOpenFile(const QString&, const QString&) override { return {}; }
    std::optional<std::uint32_t> chooseColour(std::uint32_t) override { return {}; }
    void beep() override {}
};
class NoPump final : public Pump {
public:
    bool waitWhile(const std::function<bool()>&, int, int, const std::function<void(int)>&) override { return true; }
    void dispatch() override {}
};
class NoPrinter final : public Printer {
public:
    Status printPage(const QImage&) override { return {}; }
};
class NoScanner final : public Scanner {
public:
    void refreshSources() override {}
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

/// From the BMP bytes a scanner delivers to the page on the board and the current image.
void ImageEventPlainPage(benchmark::State& state) {
    QTemporaryDir home;
    Settings settings(home.path());
    settings.write(QStringLiteral("偏小"), QStringLiteral("1"));
    NoPrompts prompts;
    NoPump pump;
    NoPrinter printer;
    NoScanner scanner;
    SystemClock clock;
    DebugLog log(home.path(), clock);
    ScanState scanState;
    CompositionBoard board;
    ImagePipeline pipeline({scanner, settings, prompts, pump, printer, log, scanState, board, home.path()},
                           [] { return PipelineControls{}; });
    const QByteArray bmp = encodeBmp(documentPage());
    for (auto _ : state) {
        pipeline.onImageEvent(bmp);
        benchmark::DoNotOptimize(board.currentImage().constBits());
    }
}
BENCHMARK(ImageEventPlainPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv); // fonts and painting for the test page
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
