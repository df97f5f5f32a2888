// A feeder-mode-1 batch from the demo scanner at 150 dpi, timed from the start of the batch to
// its last sheet saved and listed (the working-file copy written after that is left out);
// bench/feeder_batch_bench.sh sets it against the scanner's own reads (scanimage --batch on
// the same device) measured in the same run.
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

#include <cstdio>

using namespace vellumo;

int main(int argc, char** argv) {
    keepPageMemory();
    if (!useDemoScanner()) {
        std::fprintf(stderr, "no demo scanner folder\n");
        return 1;
    }
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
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
    QObject::connect(&pipeline, &ImagePipeline::pageHandled, [&](const Acquisition& acquisition, const QImage&) {
        if (acquisition.purpose == Purpose::FeederSheet)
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
                       {{}, {}, [&] { return folder; }, [&] { routine.waitForSheets(); }}});
    for (int run = 0; run < runs; ++run) {
        const int before = list.count();
        QElapsedTimer timer;
        qint64 ms = 0;
        const auto listed = QObject::connect(&list, &ScanList::appended, [&] { ms = timer.elapsed(); });
        timer.start();
        if (!batch.start())
            return 1;
        pump.waitWhile([&] { return scanner.isBusy(); }, 10, 60000);
        routine.waitForSheets(); // the last sheets may still be being written
        QObject::disconnect(listed);
        batch.finish();
        std::printf("batch %d: %d sheets in %lld ms\n", run + 1, list.count() - before, static_cast<long long>(ms));
    }
    // The same reads in this process, with the batch's settings still on the device and every
    // sheet dropped as it arrives: the in-process counterpart of scanimage's figure.
    readsOnly = true;
    for (int run = 0; run < runs; ++run) {
        sheetsRead = 0;
        QElapsedTimer timer;
        timer.start();
        if (!scanner.acquire(false, true))
            return 1;
        pump.waitWhile([&] { return scanner.isBusy(); }, 10, 60000);
        std::printf("reads alone %d: %d sheets in %lld ms\n", run + 1, sheetsRead,
                    static_cast<long long>(timer.elapsed()));
    }
    return prompts.messages == 0 ? 0 : 1;
}
