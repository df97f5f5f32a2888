// A feeder-mode-1 batch from the demo scanner at 150 dpi, timed from the start of the batch to
// its last sheet saved and listed, against its two parts measured alone in the same process:
// the scanner's reads (every sheet dropped on arrival) and the encoding of the batch's sheets
// (their saves with nothing read meanwhile, as CPU time over the cores that share it). Each
// round runs the three in turn; the batch overlaps reading and saving when it takes little more
// than the longer part. Run through bench/feeder_batch_bench.sh.
#include "benchsupport.h"
#include "collection/filenaming.h"
#include "collection/saveroutine.h"
#include "collection/scanlist.h"
#include "document/pagedocument.h"
#include "imaging/pagememory.h"
#include "platform/qtpump.h"
#include "platform/sane/demoscanner.h"
#include "platform/sane/sanescanner.h"
#include "platform/systemclock.h"
#include "scanning/feederbatch.h"
#include "settings/settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace vellumo;

namespace {

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    keepPageMemory();
    if (!useDemoScanner()) {
        std::fprintf(stderr, "no demo scanner folder\n");
        return 1;
    }
    // A second argument names the demo device's configuration folder to use instead.
    if (argc > 2)
        qputenv("SANE_CONFIG_DIR", argv[2]);
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int cores = QThread::idealThreadCount();
    QTemporaryDir home;
    Settings settings(home.path());
    settings.write(QStringLiteral("偏小"), QStringLiteral("1"));
    bench::SilentPrompts prompts;
    bench::NoPrinter printer;
    bench::NoShell shell;
    QtPump pump;
    SystemClock clock;
    SaneScanner scanner;
    PageDocument document(home.path(), clock);
    ScanList list;
    NamingState naming;
    const QString folder = home.path() + QStringLiteral("/saved");
    QDir().mkpath(folder);
    SaveRoutine routine({settings, clock, prompts, shell}, list, document, naming, home.path(),
                        [&] { return SaveControls{folder, 0, 8, {}, {}}; });
    ImagePipeline pipeline({scanner, settings, prompts, pump, printer, document, home.path()},
                           [] { return PipelineControls{}; });
    // As the feeder workflow does: every feeder sheet is saved as soon as it has been handled.
    // The sheets of the last batch are kept for the encoding measured alone.
    std::vector<QImage> sheets;
    QObject::connect(&pipeline, &ImagePipeline::pageHandled, [&](const Acquisition& acquisition, const QImage&) {
        if (acquisition.purpose != Purpose::FeederSheet)
            return;
        sheets.push_back(document.board().image());
        routine.saveSheet(document.board().image());
    });
    bool readsOnly = false;
    int sheetsRead = 0;
    QObject::connect(&scanner, &Scanner::imageEvent, [&](const QByteArray& bmp) {
        if (readsOnly)
            ++sheetsRead;
        else
            pipeline.onImageEvent(bmp);
    });
    QObject::connect(&scanner, &Scanner::acquisitionFailed, [&](const QString& message) {
        if (!readsOnly)
            pipeline.onAcquisitionFailed(message);
    });
    QObject::connect(&scanner, &Scanner::acquisitionFinished, [&] {
        if (!readsOnly)
            pipeline.onAcquisitionFinished();
    });
    if (!scanner.refreshSources() || scanner.sourceCount() == 0) {
        std::fprintf(stderr, "the demo scanner is not listed\n");
        return 1;
    }
    ScanParameters parameters;
    parameters.entryValue = 0;
    parameters.resolution = 150;
    FeederBatch batch({pipeline, prompts, document, list, settings, clock, naming, home.path(),
                       [&] { return FeederControls{parameters, false}; },
                       {{}, {}, [&] { return folder; },
                        [&](std::function<void()> then) { routine.afterSheets(std::move(then)); }}});
    bool ended = false;
    QObject::connect(&batch, &FeederBatch::ended, [&] { ended = true; });

    std::vector<double> ratios;
    std::vector<double> floorRatios;
    // Round 0 warms up (the device opened, the threads and encoders started) and is not counted.
    for (int round = 0; round <= rounds; ++round) {
        // The batch, to its last sheet listed.
        readsOnly = false;
        sheets.clear();
        const int before = list.count();
        QElapsedTimer timer;
        qint64 batchMs = 0;
        const auto listed = QObject::connect(&list, &ScanList::appended, [&] { batchMs = timer.elapsed(); });
        ended = false;
        const double batchCpuStart = processCpuMs();
        timer.start();
        if (!batch.start())
            return 1;
        pump.waitWhile([&] { return scanner.isBusy(); }, 10, 60000);
        batch.finish();
        pump.waitWhile([&] { return !ended; }, 10, 60000);
        QObject::disconnect(listed);
        const double batchCpuMs = processCpuMs() - batchCpuStart;
        const int saved = list.count() - before;

        // The same reads with every sheet dropped as it arrives.
        readsOnly = true;
        sheetsRead = 0;
        const double readsCpuStart = processCpuMs();
        timer.start();
        if (!scanner.acquire(false, true))
            return 1;
        pump.waitWhile([&] { return scanner.isBusy(); }, 10, 60000);
        const qint64 readsMs = timer.elapsed();
        const double readsCpuMs = processCpuMs() - readsCpuStart;

        // The batch's sheets saved with nothing read meanwhile: the CPU time of their encoding.
        const double cpuStart = processCpuMs();
        timer.start();
        for (const QImage& sheet : sheets)
            routine.saveSheet(sheet);
        routine.waitForSheets();
        const qint64 encodeWallMs = timer.elapsed();
        const double encodeCpuMs = processCpuMs() - cpuStart;

        const double ratio = double(batchMs) / std::max(double(readsMs), encodeCpuMs / cores);
        // What no overlap can beat: the reads, and all the batch's CPU time (reading, showing
        // and encoding) spread over every core.
        const double floorRatio = double(batchMs) / std::max(double(readsMs), batchCpuMs / cores);
        std::printf("round %d%s: batch %d sheets in %lld ms (%.0f ms CPU); reads alone %d sheets in %lld ms (%.0f ms CPU); "
                    "encoding alone %zu sheets %.0f ms CPU (%lld ms wall) / %d cores = %.0f ms; "
                    "batch / max(reads, encoding / cores) = %.2f; batch / max(reads, batch CPU / cores) = %.2f\n",
                    round, round == 0 ? " (warm-up)" : "", saved, static_cast<long long>(batchMs), batchCpuMs,
                    sheetsRead, static_cast<long long>(readsMs), readsCpuMs, sheets.size(), encodeCpuMs,
                    static_cast<long long>(encodeWallMs), cores, encodeCpuMs / cores, ratio, floorRatio);
        if (saved != sheetsRead || saved == 0)
            return 1;
        if (round > 0) {
            ratios.push_back(ratio);
            floorRatios.push_back(floorRatio);
        }
    }
    std::printf("median batch / max(reads, batch CPU / cores) = %.2f (1.00: every core busy all along)\n",
                median(floorRatios));
    std::printf("median batch / max(reads alone, encoding CPU / cores) = %.2f (goal <= 1.15)\n", median(ratios));
    return prompts.messages == 0 ? 0 : 1;
}
