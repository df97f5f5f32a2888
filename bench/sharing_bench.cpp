// A remote scan of an A4 300-dpi colour page between two loopback hosts, each its own process
// as on two machines: the host on 127.0.0.2 (this program started with --host) and the client
// on 127.0.0.3. Both scanners deliver at once, so a local scan on the client measures what the
// page costs anyway, and the remote scan minus it is what sharing adds. In each pair, curl then
// fetches the same page bytes from the host's image server from the client's address: the
// remote scan's overhead is set against that. Then a flood: 20,000 validly sealed datagrams a
// second at the host for three seconds, while the host's window is timed and probed. Also the
// share key's derivation time. A missed goal makes the exit status 1. Run through
// bench/sharing_bench.sh.
#include "app/mainwindow.h"
#include "app/scanworkflow.h"
#include "benchsupport.h"
#include "document/pagedocument.h"
#include "scanning/imagepipeline.h"
#include "imaging/bmpcodec.h"
#include "imaging/pagememory.h"
#include "platform/qtpump.h"
#include "platform/systemclock.h"
#include "settings/settings.h"
#include "sharing/imagedownload.h"
#include "sharing/messagesealer.h"
#include "sharing/sharekey.h"
#include "sharing/sharemessage.h"
#include "sharing/shareprobe.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace vellumo::bench {
namespace {

/// One source that delivers the same page as soon as the event loop runs.
class InstantScanner final : public Scanner {
public:
    explicit InstantScanner(QByteArray page) : m_page(std::move(page)) {}
    Status refreshSources() override { return {}; }
    int sourceCount() const override { return 1; }
    int currentSourceIndex() const override { return 0; }
    void setCurrentSourceIndex(int) override {}
    QString currentSourceName() const override { return QStringLiteral("Bench scanner"); }
    Status selectSource(int) override { return {}; }
    void setPixelType(int) override {}
    void setResolution(int) override {}
    void setFrame(double, double, double, double) override {}
    Status acquire(bool, bool) override {
        QTimer::singleShot(0, this, [this] {
            Q_EMIT imageEvent(m_page);
            Q_EMIT acquisitionFinished();
        });
        return {};
    }
    void cancel() override {}
    bool isBusy() const override { return false; }

private:
    QByteArray m_page;
};

struct Machine {
    Machine(const QString& address, const QList<QPair<QString, QString>>& stored, Scanner& scanner, Pump& pump,
            Clock& clock) {
        settings.write(QStringLiteral("快捷方式"), QStringLiteral("0"));
        settings.write(QStringLiteral("提示信息1"), QStringLiteral("1"));
        for (const auto& [key, value] : stored)
            settings.write(key, value);
        window = std::make_unique<MainWindow>(AppServices{settings, prompts, pump, clock, shell, scanner, printer,
                                                          folder.path(), folder.path(), 1000, QStringList{address}});
    }
    QTemporaryDir folder;
    Settings settings{folder.path()};
    SilentPrompts prompts;
    NoShell shell;
    NoPrinter printer;
    std::unique_ptr<MainWindow> window;
};

const QString kPassword = QStringLiteral("benc-hpas-swor-d234");

constexpr int kPairs = 11;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// The host: shares its scanner and serves until killed.
int runHost(const QByteArray& page) {
    InstantScanner scanner(page);
    QtPump pump;
    SystemClock clock;
    Machine host("127.0.0.2",
                 {{"共享", "1"}, {"共享机器", QStringLiteral("Bench scanner\x01")}, {"共享密钥", kPassword}}, scanner,
                 pump, clock);
    host.window->scanning().refresh();
    // The window's answering time, reported on request: the longest gap between two timer
    // ticks of 10 ms since the last report.
    QElapsedTimer sinceTick;
    sinceTick.start();
    qint64 worstGapMs = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        worstGapMs = std::max(worstGapMs, sinceTick.restart());
    });
    tick.start(10);
    auto* report = new QSocketNotifier(0, QSocketNotifier::Read, &tick);
    QObject::connect(report, &QSocketNotifier::activated, [&] {
        char line[16];
        if (!std::fgets(line, sizeof line, stdin))
            return QCoreApplication::quit();
        std::printf("gap %lld\n", static_cast<long long>(worstGapMs));
        std::fflush(stdout);
        worstGapMs = 0;
    });
    std::printf("ready %llu\n", static_cast<unsigned long long>(host.window->sharing().node().run()));
    std::fflush(stdout);
    return QApplication::exec();
}

/// Seconds from the press to the page handled (on the board).
double scanSeconds(MainWindow& window, int entryValue) {
    QComboBox* devices = window.devices().deviceList();
    devices->setCurrentIndex(devices->findData(entryValue));
    bool handled = false;
    const QMetaObject::Connection watch = QObject::connect(&window.scanning().pipeline(), &ImagePipeline::pageHandled,
                                                           [&handled] { handled = true; });
    QElapsedTimer timer;
    timer.start();
    window.pressMainButton(MainButton::PlainScan);
    while (!handled && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QObject::disconnect(watch);
    return handled ? timer.nsecsElapsed() / 1e9 : -1;
}

double curlSeconds() {
    QProcess curl;
    curl.start(QStringLiteral("curl"), {"-s", "-o", "/dev/null", "--interface", "127.0.0.3", "-w", "%{time_total}",
                                        "http://127.0.0.2:3550/"});
    // Keep this window answering while curl runs, as a waiting user's window would.
    // processEvents may take curl's end itself, after which waitForFinished answers false.
    while (curl.state() != QProcess::NotRunning && !curl.waitForFinished(1))
        QCoreApplication::processEvents();
    return curl.readAllStandardOutput().toDouble();
}

double ownDownloadSeconds() {
    ImageDownload download(ShareAddresses::fixed({"127.0.0.3"}));
    bool ended = false;
    QObject::connect(&download, &ImageDownload::ended, [&] { ended = true; });
    QElapsedTimer timer;
    timer.start();
    download.start(QStringLiteral("127.0.0.2"), 3550);
    while (!ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return download.result().ok() ? timer.nsecsElapsed() / 1e9 : -1;
}

/// The host's longest window gap since the last question.
qint64 askGap(QProcess& host) {
    host.write("gap\n");
    host.waitForReadyRead(10000);
    return host.readLine().mid(4).trimmed().toLongLong();
}

struct FloodResult {
    qint64 worstGapMs = -1;
    int probesAnswered = 0;
    int probes = 0;
    long long sent = 0;
};

/// 20,000 sealed requests a second for three seconds from 127.0.0.5 (each a fresh nonce, of the
/// host's run, so each is opened and parsed), with a discovery probe from 127.0.0.6 every 200 ms.
FloodResult flood(QProcess& host, quint64 run) {
    MessageSealer sealer(deriveShareKey(kPassword));
    QUdpSocket flooder;
    flooder.bind(QHostAddress("127.0.0.5"), 4000);
    QUdpSocket prober;
    prober.bind(QHostAddress("127.0.0.6"), 4001);
    // Asks for a scanner that is not shared: answered "-1" at once, nothing scanned.
    const QByteArray text = composeMessage(ScanRequest{{"127.0.0.5", 4000, 3050}, "None", "210", "297", "100", 2});
    const QByteArray probe = composeProbe({"127.0.0.6", 4001, 3050});
    FloodResult result;
    askGap(host);
    QElapsedTimer timer;
    timer.start();
    qint64 nextProbe = 0;
    while (timer.elapsed() < 3000) {
        const long long due = timer.nsecsElapsed() / 50'000; // one per 50 µs
        for (; result.sent < due; ++result.sent)
            flooder.writeDatagram(sealer.seal(text, QDateTime::currentMSecsSinceEpoch(), run), QHostAddress("127.0.0.2"), 2030);
        if (timer.elapsed() >= nextProbe) {
            prober.writeDatagram(probe, QHostAddress("127.0.0.2"), 2030);
            ++result.probes;
            nextProbe += 200;
        }
        while (flooder.hasPendingDatagrams())
            flooder.receiveDatagram(0);
        while (prober.hasPendingDatagrams()) {
            prober.receiveDatagram();
            ++result.probesAnswered;
        }
    }
    QElapsedTimer tail;
    tail.start();
    while (tail.elapsed() < 1000) {
        while (prober.hasPendingDatagrams()) {
            prober.receiveDatagram();
            ++result.probesAnswered;
        }
        prober.waitForReadyRead(50);
    }
    result.worstGapMs = askGap(host);
    return result;
}

} // namespace
} // namespace vellumo::bench

int main(int argc, char** argv) {
    using namespace vellumo;
    using namespace vellumo::bench;
    keepPageMemory(); // as the application does, in the host and the client alike
    QApplication app(argc, argv);
    const QByteArray page = encodeBmp(documentPage());
    if (app.arguments().contains(QStringLiteral("--host")))
        return runHost(page);

    QElapsedTimer derivation;
    derivation.start();
    deriveShareKey(QStringLiteral("fresh-password-%1").arg(QCoreApplication::applicationPid()));
    const double deriveMs = derivation.nsecsElapsed() / 1e6;

    QProcess hostProcess;
    hostProcess.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--host")});
    const QByteArray ready = hostProcess.waitForReadyRead(60000) ? hostProcess.readLine() : QByteArray();
    if (!ready.startsWith("ready")) {
        std::fprintf(stderr, "the host did not start\n");
        return 1;
    }
    const quint64 run = ready.mid(6).trimmed().toULongLong();
    InstantScanner scanner(page);
    QtPump pump;
    SystemClock clock;
    Machine client("127.0.0.3", {{"搜索共享", "1"}, {"共享密码127.0.0.2", kPassword}}, scanner, pump, clock);
    client.window->scanning().refresh();
    client.window->sharing().search(); // about half a minute, as for a user
    if (client.window->devices().deviceList()->findData(100) < 0) {
        std::fprintf(stderr, "the host was not found\n");
        return 1;
    }
    // One round unmeasured: first connections and first page buffers cost both sides extra.
    scanSeconds(*client.window, 0);
    scanSeconds(*client.window, 100);
    curlSeconds();
    ownDownloadSeconds();
    std::vector<double> local, remote, own, curl, overhead, ratio, fetchRatio;
    for (int pair = 0; pair < kPairs; ++pair) {
        local.push_back(scanSeconds(*client.window, 0));
        remote.push_back(scanSeconds(*client.window, 100));
        curl.push_back(curlSeconds());
        own.push_back(ownDownloadSeconds());
        overhead.push_back(remote.back() - local.back());
        ratio.push_back(overhead.back() / curl.back());
        fetchRatio.push_back(own.back() / curl.back());
    }
    const bool landed = client.window->document().currentImage().size() == QSize(2480, 3508);
    const FloodResult flooded = flood(hostProcess, run);
    hostProcess.closeWriteChannel();
    hostProcess.waitForFinished(5000);
    hostProcess.kill();
    hostProcess.waitForFinished();

    // curl's figure is its own time_total: its process start is left out, as the client's window
    // is already running, so both sides are the same bytes crossing the same loopback.
    const bool overheadMet = median(ratio) <= 1.5;
    const bool fetchMet = median(fetchRatio) <= 1.5;
    const bool floodMet = flooded.worstGapMs >= 0 && flooded.worstGapMs <= 50 && flooded.probesAnswered == flooded.probes;
    const bool deriveMet = deriveMs <= 100;
    std::printf("A4 300 dpi colour page, %.1f MB, 127.0.0.2 -> 127.0.0.3, two processes; %d pairs after one "
                "unmeasured, medians\n",
                page.size() / 1e6, kPairs);
    std::printf("local scan on the client (page handling only) %7.3f s\n", median(local));
    std::printf("remote scan                                   %7.3f s   page on the board: %s\n", median(remote),
                landed ? "yes" : "NO");
    std::printf("remote beyond local                           %7.3f s\n", median(overhead));
    std::printf("curl fetching the same bytes                  %7.3f s\n", median(curl));
    std::printf("local / remote, per pair                      ");
    for (size_t pair = 0; pair < local.size(); ++pair)
        std::printf(" %.3f/%.3f", local[pair], remote[pair]);
    std::printf("\n");
    std::printf("remote overhead / curl, per pair              ");
    for (const double r : ratio)
        std::printf(" %.2f", r);
    std::printf("   median %.2f (goal <= 1.5) %s\n", median(ratio), overheadMet ? "met" : "MISSED");
    std::printf("image fetch, ours / curl, per pair             ");
    for (size_t pair = 0; pair < own.size(); ++pair)
        std::printf(" %.3f/%.3f", own[pair], curl[pair]);
    std::printf("\n");
    std::printf("image fetch, ours                             %7.3f s   ratio ours/curl per pair, median %.2f (goal "
                "<= 1.5) %s\n",
                median(own), median(fetchRatio), fetchMet ? "met" : "MISSED");
    std::printf("flood: %lld sealed requests in 3 s; window's longest gap %lld ms (goal <= 50) ; probes answered %d of %d "
                "%s\n",
                flooded.sent, static_cast<long long>(flooded.worstGapMs), flooded.probesAnswered, flooded.probes,
                floodMet ? "met" : "MISSED");
    std::printf("share key derivation                          %7.1f ms   goal <= 100 %s\n", deriveMs,
                deriveMet ? "met" : "MISSED");
    return landed && overheadMet && fetchMet && floodMet && deriveMet ? 0 : 1;
}
