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
#include "scanning/backgroundcalibration.h"
#include "scanning/imagepipeline.h"
#include "platform/atomicfile.h"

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

/// The clean-up pass with background correction on: the background data file is read and
/// every pixel is tested against its background pixel and against white (goal: at most 15 ms).
void CleanUpPassWithBackgroundCorrection(benchmark::State& state) {
    QTemporaryDir home;
    Settings settings(home.path());
    bench::SilentPrompts prompts;
    bench::NoWaitPump pump;
    bench::NoPrinter printer;
    bench::NoScanner scanner;
    SystemClock clock;
    PageDocument board(home.path(), clock);
    board.scan().backgroundTolerance = 40;
    board.scan().colourTolerance = 30;
    PipelineControls controls;
    controls.backgroundCorrection = true;
    controls.deviceText = QStringLiteral("Noname frontend-tester");
    controls.resolutionText = QStringLiteral("300");
    ImagePipeline pipeline({scanner, settings, prompts, pump, printer, board, home.path()}, [&] { return controls; });
    BackgroundCalibration calibration({prompts, pump, pipeline, board, home.path(), {}, {}});
    pipeline.hooks().backgroundCorrection = [&](const QImage& page, const PipelineControls& now,
                                                const ProgressReport& progress) {
        return calibration.correct(page, now, progress);
    };
    QImage background(2480, 3508, QImage::Format_RGB32);
    background.fill(qRgb(236, 234, 228));
    (void)writeFileAtomically(calibration.dataFile(controls), encodeBmp(background));
    // The handler runs once to learn the controls, as an image event would.
    pipeline.onImageEvent(encodeBmp(QImage(8, 8, QImage::Format_RGB32)));
    const QImage page = bench::documentPage();
    for (auto _ : state) {
        const QImage corrected = pipeline.cleanUp(page, 0xFFFFFF, CleanUpTarget::Colour);
        benchmark::DoNotOptimize(corrected.constBits());
    }
    if (prompts.messages != 0)
        state.SkipWithError("the correction reported an error");
}
BENCHMARK(CleanUpPassWithBackgroundCorrection)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    keepPageMemory(); // as the application does
    QGuiApplication app(argc, argv); // fonts and painting for the test page
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
