// The PDF window on 50 A4 JPEG pages (2480 × 3508, quality 80): opening it with every thumbnail
// (target: within 1 s), the thumbnails alone, and "生成" against the PDF writer alone (target:
// within 1.2 times the writer, as the pages are embedded without re-encoding). Runs offscreen.
#include "benchsupport.h"
#include "collection/pdfwriter.h"
#include "collection/thumbnailloader.h"
#include "imaging/imageconverter.h"
#include "ui/pdfcomposewindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace vellumo;

namespace {

// Fifty pages, matching the counts in the benchmark names; every benchmark reads this same set.
constexpr int kPages = 50;

/// Fifty different A4 pages, written once for every benchmark of the run.
struct PageFiles {
    // Owns the folder, so the pages and any PDF written beside them are removed when the static
    // object is destroyed at exit.
    QTemporaryDir dir;
    QStringList paths;
    PageFiles() {
        for (int i = 0; i < kPages; ++i) {
            // Names run page00.jpg to page49.jpg, zero-padded to two digits so they sort in page
            // order.
            const QString path = dir.path() + QStringLiteral("/page%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
            QFile file(path);
            // Each page gets its own seed (4711 + i), so the fifty pictures differ instead of
            // repeating one page.
            const auto bytes = encodeJpeg(bench::documentPage(2480, 3508, 4711 + quint32(i)), 80);
            // A failed encode, open or short write stops the whole run, because every benchmark
            // here depends on all fifty pages.
            if (!bytes || !file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size())
                qFatal("cannot write the bench pages");
            paths << path;
        }
    }
};

const PageFiles& pages() {
    // Built on first call, so the pages are written once, outside the timed loops, and shared by
    // all four benchmarks.
    static const PageFiles files;
    return files;
}

void BM_OpenWindowWithFiftyThumbnails(benchmark::State& state) {
    bench::SilentPrompts prompts;
    const QStringList& paths = pages().paths;
    for (auto _ : state) {
        // Each iteration builds and shows a fresh window, so the time includes constructing it
        // with all fifty paths.
        PdfComposeWindow window(paths, prompts, pages().dir.path());
        window.show();
        // One pass of the event queue lets events posted by showing the window be handled inside
        // the timed iteration.
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.strip());
    }
}

void BM_FiftyThumbnails(benchmark::State& state) {
    for (auto _ : state)
        for (const QString& path : pages().paths)
            benchmark::DoNotOptimize(loadThumbnail(path));
}

void BM_WriterAloneFiftyPages(benchmark::State& state) {
    const QString pdf = pages().dir.path() + QStringLiteral("/writer.pdf");
    for (auto _ : state)
        if (!writePdf(pages().paths, pdf, pages().dir.path()).isEmpty())
            state.SkipWithError("the writer failed");
}

void BM_GenerateFiftyPages(benchmark::State& state) {
    bench::SilentPrompts prompts;
    // The prompts answer the save dialog with this path, so generate runs without a user, and
    // every iteration gets the same target.
    prompts.saveFile = pages().dir.path() + QStringLiteral("/generated.pdf");
    PdfComposeWindow window(pages().paths, prompts, pages().dir.path());
    for (auto _ : state)
        window.generate();
    // One message per generate is expected from the prompts; any other count marks the run as
    // failed.
    if (prompts.messages != int(state.iterations()))
        state.SkipWithError("no notice after generating");
}

} // namespace

BENCHMARK(BM_OpenWindowWithFiftyThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FiftyThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriterAloneFiftyPages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GenerateFiftyPages)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    // Set before the QApplication is made, because the platform plugin is chosen when the
    // application starts; no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
