// A user's long sitting in one process, on the demo scanner at the time scale: 500 plain scans
// with automatic save, then at least 50 feeder sheets, 20 PDF compositions of ten
// pages and 20 long-image hand-offs. Resident memory is sampled every 20 scans. Prints files
// written against presses, memory after scan 20 and after scan 500, open files and threads at
// the end against the start, and the time per scan at the start against the end; exits 1 when a
// goal is missed. Run through bench/soak.sh.
#include "app/embeddedcomposer.h"
#include "app/saveworkflow.h"
#include "demowindow.h"
#include "collection/longimagehandoff.h"
#include "collection/pdfcomposition.h"
#include "collection/scanlist.h"
#include "imaging/pagememory.h"
#include "platform/sane/demoscanner.h"
#include "ui/feederpromptwindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

using namespace vellumo;

namespace {

qint64 residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

int entries(const char* folder) {
    return int(QDir(QString::fromLatin1(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}

/// Within `share` above the reference: a goal met, said either way.
bool within(const char* what, double start, double end, double share) {
    const bool met = end <= start * (1 + share);
    std::printf("%s: start %.1f, end %.1f (%+.1f%%, goal within %.0f%%) %s\n", what, start, end,
                100 * (end - start) / start, 100 * share, met ? "met" : "MISSED");
    return met;
}

} // namespace

int main(int argc, char** argv) {
    keepPageMemory();
    if (!useDemoScanner()) {
        std::fprintf(stderr, "no demo scanner folder\n");
        return 1;
    }
    QApplication app(argc, argv);
    const int scans = argc > 1 ? std::max(40, std::atoi(argv[1])) : 500;
    bench::DemoWindow demo(QStringLiteral("分辨率=75\r\n输稿器模式=1\r\n"));
    MainWindow& window = *demo.window;
    SaneScanner& scanner = demo.scanner;
    bench::NoShell& shell = demo.shell;
    const QString folder = demo.folder();
    const QString home = demo.home();
    ScanList& list = window.saving().list();

    // One scan first, so that the device, the codecs and the caches are open at the start figures.
    auto scanOnce = [&] { return demo.scanUntilListed(); };
    if (scanOnce() < 0) {
        std::fprintf(stderr, "the first scan saved nothing\n");
        return 1;
    }
    const int startFiles = entries("/proc/self/fd");
    const int startThreads = entries("/proc/self/task");
    const int listedBefore = list.count();
    qint64 rssAfter20 = 0, firstNs = 0, lastNs = 0;
    for (int i = 1; i <= scans; ++i) {
        const qint64 ns = scanOnce();
        if (ns < 0) {
            std::fprintf(stderr, "scan %d saved nothing\n", i);
            return 1;
        }
        if (i <= 20)
            firstNs += ns;
        if (i > scans - 20)
            lastNs += ns;
        if (i % 20 == 0) {
            std::printf("after scan %d: resident %lld kB\n", i, static_cast<long long>(residentKb()));
            std::fflush(stdout);
        }
        if (i == 20)
            rssAfter20 = residentKb();
    }
    const qint64 rssAfterAll = residentKb();
    const int scanned = list.count() - listedBefore;

    // Feeder batches until 50 sheets have been fed. The demo device counts every start, flatbed
    // ones too, and reports its feeder empty at every eleventh: the first batch gets only what
    // is left of its ten (2 after 41 plain scans, 4 after 501); each later batch gets ten.
    int fed = 0;
    QObject::connect(&scanner, &Scanner::imageEvent, [&] { ++fed; });
    // The scanner rests between sheets: a batch is over once it has rested for a second.
    QTimer stopper;
    stopper.setInterval(20);
    QElapsedTimer resting;
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        auto* prompt = qobject_cast<FeederPromptWindow*>(QApplication::activeModalWidget());
        if (!prompt || scanner.isBusy()) {
            resting.restart();
            return;
        }
        if (resting.elapsed() > 1000)
            prompt->stopButton()->click();
    });
    stopper.start();
    const int beforeFeeder = list.count();
    for (int batch = 1; fed < 50 && batch <= 10; ++batch) {
        const int before = list.count();
        const int fedBefore = fed;
        resting.start();
        window.pressMainButton(MainButton::FeederBatch);
        window.saving().routine().waitForSheets();
        QCoreApplication::processEvents();
        std::printf("feeder batch %d: %d sheets fed, %d listed\n", batch, fed - fedBefore, list.count() - before);
    }
    stopper.stop();
    window.saving().routine().waitForSheets();
    QCoreApplication::processEvents();
    const int sheets = list.count() - beforeFeeder;

    int pdfs = 0, handOffs = 0;
    for (int i = 0; i < 20; ++i) {
        QStringList pages;
        for (int p = 0; p < 10; ++p)
            pages << list.pathAt(i * 10 + p);
        const QString pdf = folder + QStringLiteral("/合成%1.pdf").arg(i);
        pdfs += !generatePdf(pages, pdf, home).failed && QFile::exists(pdf);
    }
    LongImageHandOff handOff(home, embeddedComposer(), shell);
    for (int i = 0; i < 20; ++i) {
        QStringList paths;
        for (int p = 0; p < 10; ++p)
            paths << list.pathAt(i * 10 + p);
        handOffs += handOff.handOff(paths).ok();
    }
    QCoreApplication::processEvents();
    const int endFiles = entries("/proc/self/fd");
    const int endThreads = entries("/proc/self/task");

    bool met = true;
    std::printf("plain scans: %d presses, %d files listed\n", scans, scanned);
    std::printf("feeder: %d sheets fed, %d listed; PDF compositions: %d of 20; hand-offs: %d of 20\n", fed, sheets, pdfs,
                handOffs);
    met &= scanned == scans && fed >= 50 && sheets == fed && pdfs == 20 && handOffs == 20;
    const int onDisk = int(QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files).size());
    std::printf("JPEG files on disk: %d (expected %d)\n", onDisk, 1 + scans + fed);
    met &= onDisk == 1 + scans + fed;
    met &= within("resident memory kB, after scan 20 and after the last scan", double(rssAfter20), double(rssAfterAll), 0.10);
    met &= within("time per scan ms, first 20 and last 20", firstNs / 20e6, lastNs / 20e6, 0.10);
    std::printf("open files: start %d, end %d; threads: start %d, end %d\n", startFiles, endFiles, startThreads,
                endThreads);
    met &= endFiles <= startFiles && endThreads <= startThreads;
    std::printf("%s\n", met ? "all goals met" : "a goal was MISSED");
    return met ? 0 : 1;
}
