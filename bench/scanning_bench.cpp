// The clean-up pass and the image event on an A4 300-dpi colour page (2480 × 3508).
#include "benchsupport.h"
#include "imaging/bmpcodec.h"
#include "imaging/pagememory.h"
#include "platform/prompts.h"
#include "platform/pump.h"
#include "platform/printer.h"
#include "settings/settings.h"
#include "platform/systemclock.h"
#include "scanning/cleanuppass.h"
#include "document/pagedocument.h"
#include "scanning/imagepipeline.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace vellumo;

void CleanUpPass(benchmark::State& state) {
    // After the first pass the page holds no near pixels any more, but every pass still reads,
    // tests and writes every pixel, so the passes cost the same.
    QImage page = bench::documentPage();
    for (auto _ : state) {
        snapNearColours(page, 0xFFFFFF, 30, [](int) {});
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(CleanUpPass)->Unit(benchmark::kMillisecond);

/// The floor for any pass over the page: read and write every byte once.
void MemoryFloor(benchmark::State& state) {
    QImage page = bench::documentPage();
    for (auto _ : state) {
        auto* bits = reinterpret_cast<quint32*>(page.bits());
        const qsizetype count = page.sizeInBytes() / 4;
        for (qsizetype i = 0; i < count; ++i)
            bits[i] ^= 0x00010101u;
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(MemoryFloor)->Unit(benchmark::kMillisecond);

/// From the BMP bytes a scanner delivers to the page on the board and the current image.
void ImageEventPlainPage(benchmark::State& state) {
    QTemporaryDir home;
    Settings settings(home.path());
    settings.write(QStringLiteral("偏小"), QStringLiteral("1"));
    bench::SilentPrompts prompts;
    bench::NoWaitPump pump;
    bench::NoPrinter printer;
    bench::NoScanner scanner;
    SystemClock clock;
    PageDocument board(home.path(), clock);
    ImagePipeline pipeline({scanner, settings, prompts, pump, printer, board, home.path()},
                           [] { return PipelineControls{}; });
    const QByteArray bmp = encodeBmp(bench::documentPage());
    for (auto _ : state) {
        pipeline.onImageEvent(bmp);
        benchmark::DoNotOptimize(board.currentImage().constBits());
    }
}
BENCHMARK(ImageEventPlainPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    keepPageMemory(); // as the application does
    QGuiApplication app(argc, argv); // fonts and painting for the test page
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
