// One step of the application per process, through the code the application runs, so that
// bench/compare.sh can time it as a whole process against the program a user would otherwise
// run on the same file; and the in-process figures of the steps no other program does.
//
//   onestep page synthetic|noisy OUT.bmp|OUT.ppm   writes an A4 300-dpi bench page
//   onestep pages synthetic|noisy FOLDER           writes ten 1240 × 1754 pages as JPEG quality 80
//   onestep jpeg IN.bmp OUT.jpg                    the save's conversion at quality 80
//   onestep png IN.bmp OUT.png                     the save's conversion to PNG
//   onestep resize IN.bmp OUT.bmp                  the save's resize to width 800
//   onestep pdf OUT.pdf IN.jpg...                  the PDF writer
//   onestep cleanup IN.bmp OUT.bmp                 the clean-up step: near-white to white, tolerance 30
//   onestep scansave IN.bmp FOLDER                 one image event and one JPEG save; prints the peak
//                                                  memory they added, in A4 pages
//   onestep window                                 a bare Qt main window, closed once shown
//   onestep measure IN.bmp RUNS                    in-process medians, one "name value" line each
#include "benchsupport.h"
#include "collection/filenaming.h"
#include "collection/pdfwriter.h"
#include "collection/pixelresize.h"
#include "collection/saveroutine.h"
#include "collection/scanlist.h"
#include "document/pagedocument.h"
#include "imaging/bmpcodec.h"
#include "imaging/imageconverter.h"
#include "imaging/pagememory.h"
#include "platform/systemclock.h"
#include "scanning/imagepipeline.h"
#include "settings/settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace vellumo;

namespace {

constexpr int kJpegQuality = 80;
constexpr int kCleanUpTolerance = 30;
constexpr double kA4PageBytes = 2480.0 * 3508 * 4;

QString arg(char** argv, int i) {
    return QString::fromLocal8Bit(argv[i]);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return !bytes.isEmpty() && f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QImage benchPage(const QString& kind, int width, int height, quint32 seed) {
    return kind == QLatin1String("noisy") ? bench::noisyScanPage(width, height, seed)
                                          : bench::documentPage(width, height, seed);
}

/// Binary PPM, the input cjpeg reads fastest.
QByteArray encodePpm(const QImage& image) {
    QByteArray out = QByteArray("P6\n") + QByteArray::number(image.width()) + ' ' + QByteArray::number(image.height())
        + "\n255\n";
    const qsizetype header = out.size();
    out.resize(header + qsizetype(image.width()) * image.height() * 3);
    auto* d = reinterpret_cast<uchar*>(out.data()) + header;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            *d++ = uchar(qRed(row[x]));
            *d++ = uchar(qGreen(row[x]));
            *d++ = uchar(qBlue(row[x]));
        }
    }
    return out;
}

int writePage(const QString& kind, const QString& path) {
    const QImage page = benchPage(kind, 2480, 3508, 4711);
    return writeFile(path, path.endsWith(QLatin1String(".ppm")) ? encodePpm(page) : encodeBmp(page)) ? 0 : 1;
}

int writePages(const QString& kind, const QString& folder) {
    for (int i = 0; i < 10; ++i) {
        auto jpeg = encodeJpeg(benchPage(kind, 1240, 1754, quint32(100 + i)), kJpegQuality);
        if (!jpeg || !writeFile(folder + QStringLiteral("/page%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0')), *jpeg))
            return 1;
    }
    return 0;
}

int resizePage(const QString& in, const QString& out) {
    auto page = decodeBmp(readFile(in));
    if (!page)
        return 1;
    const auto size = pixelTargetSize(QStringLiteral("800"), QString(), page->size());
    auto resized = resizeToPixelSize(*page, size->width(), size->height());
    return resized && writeFile(out, encodeBmp(*resized)) ? 0 : 1;
}

int writePdfFrom(int argc, char** argv) {
    QStringList pages;
    for (int i = 3; i < argc; ++i)
        pages << arg(argv, i);
    QTemporaryDir program;
    return writePdf(pages, arg(argv, 2), program.path()).isEmpty() ? 0 : 1;
}

/// The application's pipeline and save routine with silent collaborators, in a private folder.
class Desk {
public:
    Desk()
        : m_settings(m_home.path()), m_document(m_home.path(), m_clock),
          m_pipeline({m_scanner, m_settings, m_prompts, m_pump, m_printer, m_document, m_home.path()},
                     [this] { return m_controls; }),
          m_saver({m_settings, m_clock, m_prompts, m_shell}, m_list, m_document, m_naming,
                  m_home.path(), [this] { return SaveControls{m_folder, 0, kJpegQuality / 10, {}, {}}; }) {
        m_document.scan().colourTolerance = kCleanUpTolerance;
    }

    ImagePipeline& pipeline() { return m_pipeline; }
    /// What the controls say at the next image events.
    void setControls(const PipelineControls& controls) { m_controls = controls; }
    PageDocument& document() { return m_document; }
    void setSaveFolder(const QString& folder) { m_folder = folder; }
    /// One manual save; the file is removed again unless `keep`.
    bool save(bool keep = false) {
        const auto path = m_saver.manualSave();
        if (path && !keep)
            QFile::remove(*path);
        return path.has_value();
    }

private:
    QTemporaryDir m_home;
    QString m_folder = m_home.path();
    Settings m_settings;
    SystemClock m_clock;
    bench::SilentPrompts m_prompts;
    bench::NoWaitPump m_pump;
    bench::NoPrinter m_printer;
    bench::NoShell m_shell;
    bench::NoScanner m_scanner;
    PageDocument m_document;
    ScanList m_list;
    NamingState m_naming;
    PipelineControls m_controls;
    ImagePipeline m_pipeline;
    SaveRoutine m_saver;
};

int cleanUpPage(const QString& in, const QString& out) {
    auto page = decodeBmp(readFile(in));
    if (!page)
        return 1;
    Desk desk;
    return writeFile(out, encodeBmp(desk.pipeline().cleanUp(*page, 0xFFFFFF, CleanUpTarget::White))) ? 0 : 1;
}

/// Kilobytes of a "VmRSS:" or "VmHWM:" line of /proc/self/status.
double statusKilobytes(const char* field) {
    const QByteArray status = readFile(QStringLiteral("/proc/self/status"));
    const qsizetype at = status.indexOf(field);
    return at < 0 ? 0 : status.mid(at + qstrlen(field)).trimmed().split(' ').value(0).toDouble();
}

int scanAndSave(const QString& in, const QString& folder) {
    QFile reset(QStringLiteral("/proc/self/clear_refs")); // restarts the peak from the present size
    if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1)
        return 1;
    reset.close();
    const double before = statusKilobytes("VmRSS:");
    {
        Desk desk;
        desk.setSaveFolder(folder);
        desk.pipeline().onImageEvent(readFile(in));
        if (!desk.save(true))
            return 1;
    }
    std::printf("scan_save_peak_pages %.2f\n", (statusKilobytes("VmHWM:") - before) * 1024 / kA4PageBytes);
    return 0;
}

int bareWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.show();
    QTimer::singleShot(0, &app, &QApplication::quit);
    return QApplication::exec();
}

double millisecondsOf(const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void report(const char* name, double value) {
    std::printf("%s %.2f\n", name, value);
}

/// Image events and saves as a scan session runs them: each page arrives, is saved, is saved again.
void measureSession(const QByteArray& bmp, int runs) {
    Desk desk;
    std::vector<double> events, firstSaves, repeatSaves;
    for (int i = 0; i < runs; ++i) {
        events.push_back(millisecondsOf([&] { desk.pipeline().onImageEvent(bmp); }));
        firstSaves.push_back(millisecondsOf([&] { desk.save(); }));
        repeatSaves.push_back(millisecondsOf([&] { desk.save(); }));
    }
    report("event_first_ms", events.front());
    report("event_ms", median({events.begin() + 1, events.end()}));
    report("first_save_ms", median(firstSaves));
    report("repeat_save_ms", median(repeatSaves));
    std::vector<double> cleanUps;
    const QImage page = desk.document().currentImage();
    for (int i = 0; i < runs; ++i)
        cleanUps.push_back(millisecondsOf([&] {
            const QImage cleaned = desk.pipeline().cleanUp(page, 0xFFFFFF, CleanUpTarget::White);
        }));
    report("cleanup_ms", median(cleanUps));
    // An overlay page goes through the clean-up to the transparent colour on its way to the board.
    PipelineControls overlay;
    overlay.overlay = true;
    overlay.transparentColour = 0xFFFFFF;
    desk.setControls(overlay);
    std::vector<double> overlays;
    for (int i = 0; i < runs; ++i)
        overlays.push_back(millisecondsOf([&] { desk.pipeline().onImageEvent(bmp); }));
    report("overlay_event_ms", median(overlays));
}

/// The same two steps done the plain Qt way: Qt's own BMP reader, the page painted onto a board
/// kept across pages; and one read and write of every page byte, the floor for any pixel pass.
void measureQt(const QByteArray& bmp, int runs) {
    QImage board;
    std::vector<double> events, passes;
    for (int i = 0; i < runs; ++i)
        events.push_back(millisecondsOf([&] {
            const QImage page = QImage::fromData(bmp, "BMP");
            if (board.size() != page.size())
                board = QImage(page.size(), QImage::Format_RGB32);
            QPainter(&board).drawImage(0, 0, page);
        }));
    for (int i = 0; i < runs; ++i)
        passes.push_back(millisecondsOf([&] {
            auto* bits = reinterpret_cast<quint32*>(board.bits());
            for (qsizetype p = 0, n = board.sizeInBytes() / 4; p < n; ++p)
                bits[p] ^= 0x00010101u;
        }));
    report("qt_event_ms", median(events));
    report("pass_floor_ms", median(passes));
}

int measure(const QString& in, int runs) {
    const QByteArray bmp = readFile(in);
    if (bmp.isEmpty() || runs < 2)
        return 1;
    measureSession(bmp, runs);
    measureQt(bmp, runs);
    return 0;
}

int run(int argc, char** argv) {
    const QByteArray step = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (step == "window")
        return bareWindow(argc, argv);
    if (step == "pdf" && argc > 3)
        return writePdfFrom(argc, argv);
    if (argc != 4)
        return 2;
    const QString a = arg(argv, 2), b = arg(argv, 3);
    if (step == "page")
        return writePage(a, b);
    if (step == "pages")
        return writePages(a, b);
    if (step == "jpeg")
        return convertBmpToJpeg(a, b, kJpegQuality) == kConversionOk ? 0 : 1;
    if (step == "png")
        return convertBmpToPng(a, b) == kConversionOk ? 0 : 1;
    if (step == "resize")
        return resizePage(a, b);
    if (step == "cleanup")
        return cleanUpPage(a, b);
    if (step == "scansave")
        return scanAndSave(a, b);
    if (step == "measure")
        return measure(a, b.toInt());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    keepPageMemory(); // as the application does before anything else
    const int status = run(argc, argv);
    if (status == 2)
        std::fprintf(stderr, "usage: see the head of bench/onestep.cpp\n");
    return status;
}
