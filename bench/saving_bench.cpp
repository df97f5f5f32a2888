// Saving on an A4 page at 300 dpi (2480 × 3508): whole saves as the user starts them, the pixel
// resize, and the PDF writer on ten half-size JPEG pages.
#include "benchsupport.h"
#include "collection/filenaming.h"
#include "collection/pdfwriter.h"
#include "collection/pixelresize.h"
#include "collection/saveroutine.h"
#include "collection/scanlist.h"
#include "imaging/bmpcodec.h"
#include "imaging/pagememory.h"
#include "platform/clock.h"
#include "imaging/imageconverter.h"
#include "platform/prompts.h"
#include "platform/qtpump.h"
#include "settings/settings.h"
#include "platform/shell.h"
#include "document/pagedocument.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace vellumo;
using bench::documentPage;
using bench::NoShell;
using bench::SilentPrompts;

namespace {

const QImage& a4() {
    // Built once with seed 4711 and shared by every benchmark that needs the full page.
    static const QImage page = documentPage(2480, 3508, 4711);
    return page;
}

// Advances one second on each now() call from a fixed start, so successive saves see different
// times without waiting.
class TickingClock final : public Clock {
public:
    // m_calls is mutable so the const now() can advance it; the first call returns the start time,
    // the second one second later.
    QDateTime now() const override { return m_start.addSecs(m_calls++); }
    // Reports how many times now() has been called, without advancing.
    std::int64_t ticks() const override { return m_calls; }

private:
    QDateTime m_start = QDateTime(QDate(2024, 5, 7), QTime(9, 0, 0));
    mutable qint64 m_calls = 0;
};

/// A manual save of the A4 page in one format, from the current image to the listed file.
void manualSave(benchmark::State& state, int format, const QString& pixelWidth) {
    // Each benchmark gets its own temporary folder, so settings and saved files never carry over
    // between runs.
    QTemporaryDir dir;
    const QString program = dir.path() + QStringLiteral("/program");
    const QString folder = dir.path() + QStringLiteral("/scans");
    QDir().mkpath(program);
    QDir().mkpath(folder);
    Settings settings(program);
    TickingClock clock;
    SilentPrompts prompts;
    QtPump pump;
    NoShell shell;
    PageDocument document(program, clock);
    ScanList list;
    // The page is put into the document once; every save in the loop works from it.
    document.replacePage(a4());
    NamingState naming;
    // pixelWidth is empty for a full-size save or "800" for the resized one; the last field stays
    // empty.
    const SaveControls controls{folder, format, 8, pixelWidth, QString()};
    SaveRoutine routine({settings, clock, prompts, shell}, list, document, naming, program,
                        [&] { return controls; });
    for (auto _ : state) {
        // An empty result is a failed save and ends the loop with an error.
        const auto path = routine.manualSave();
        if (!path) {
            state.SkipWithError("the save failed");
            break;
        }
        // Removing the file is kept out of the timing, and it keeps the folder from filling up
        // across iterations.
        state.PauseTiming();
        QFile::remove(*path);
        state.ResumeTiming();
    }
}

void BM_ManualSaveJpeg80(benchmark::State& state) { manualSave(state, 0, QString()); }
void BM_ManualSavePng(benchmark::State& state) { manualSave(state, 2, QString()); }
void BM_ManualSaveJpeg80Width800(benchmark::State& state) { manualSave(state, 0, QStringLiteral("800")); }

void BM_ResizeToWidth800(benchmark::State& state) {
    const QImage& page = a4();
    for (auto _ : state) {
        // 800 × 1131 keeps the A4 shape: 3508 × 800 / 2480 ≈ 1131.6, truncated to 1131.
        auto out = resizeToPixelSize(page, 800, 1131);
        // Testing ok() keeps the resize result in use so it is not optimised away.
        benchmark::DoNotOptimize(out.ok());
    }
}

/// Ten 1240 × 1754 JPEGs (quality 80) in `folder`, the same every time.
QStringList writeTenJpegs(const QString& folder) {
    QStringList paths;
    for (int i = 0; i < 10; ++i) {
        // Seeds 100 to 109 give ten different half-size pages, the same ten on every call.
        auto jpeg = encodeJpeg(documentPage(1240, 1754, quint32(100 + i)), 80);
        // Names run page01.jpg to page10.jpg, zero-padded so they sort in page order.
        const QString path = folder + QStringLiteral("/page%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0'));
        QFile f(path);
        if (!jpeg || !f.open(QIODevice::WriteOnly) || f.write(*jpeg) != jpeg->size())
            return {};
        paths << path;
    }
    return paths;
}

void BM_PdfTenJpegPages(benchmark::State& state) {
    QTemporaryDir dir;
    // The pages are written once before timing, so the loop times only the writer.
    const QStringList pages = writeTenJpegs(dir.path());
    const QString pdf = dir.path() + QStringLiteral("/out.pdf");
    for (auto _ : state) {
        // Every iteration writes the same out.pdf; any reported error ends the loop.
        const QString errors = writePdf(pages, pdf, dir.path());
        if (!errors.isEmpty()) {
            state.SkipWithError("the PDF writer reported errors");
            break;
        }
    }
    // The size of the last PDF written is reported as the bytes counter.
    state.counters["bytes"] = double(QFileInfo(pdf).size());
}

} // namespace

BENCHMARK(BM_ManualSaveJpeg80)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ManualSavePng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ManualSaveJpeg80Width800)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ResizeToWidth800)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PdfTenJpegPages)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    // Called before anything else, in the same order as the application.
    keepPageMemory(); // as the application does
    // The QCoreApplication exists for the whole run, before any benchmark builds its objects.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
