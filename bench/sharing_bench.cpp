// A remote scan of an A4 300-dpi colour page between two loopback hosts, each its own process
// as on two machines: the host on 127.0.0.2 (this program started with --host) and the client
// on 127.0.0.3. Both scanners deliver at once, so a local scan on the client measures what the
// page costs anyway, and the remote scan minus it is what sharing adds. The host's image server
// is also fetched by curl from the client's address in the same run, as the yardstick for the
// transfer. Run through bench/sharing_bench.sh.
#include "app/mainwindow.h"
#include "app/scanworkflow.h"
#include "benchsupport.h"
#include "imaging/bmpcodec.h"
#include "platform/qtpump.h"
#include "platform/systemclock.h"
#include "settings/settings.h"
#include "sharing/imagedownload.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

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

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// The host: shares its scanner and serves until killed.
int runHost(const QByteArray& page) {
    InstantScanner scanner(page);
    QtPump pump;
    SystemClock clock;
    Machine host("127.0.0.2", {{"共享", "1"}, {"共享机器", QStringLiteral("Bench scanner\x01")}}, scanner, pump, clock);
    host.window->scanning().refresh();
    std::printf("ready\n");
    std::fflush(stdout);
    return QApplication::exec();
}

/// Seconds from the press to the page on the board.
double scanSeconds(MainWindow& window, int entryValue) {
    QComboBox* devices = window.devices().deviceList();
    devices->setCurrentIndex(devices->findData(entryValue));
    bool shown = false;
    const auto handled = QObject::connect(&window.scanning().pipeline(), &ImagePipeline::pageHandled,
                                          [&shown] { shown = true; });
    QElapsedTimer timer;
    timer.start();
    window.pressMainButton(MainButton::PlainScan);
    while (!shown && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QObject::disconnect(handled);
    return shown ? timer.nsecsElapsed() / 1e9 : -1;
}

double curlSeconds() {
    QProcess curl;
    curl.start(QStringLiteral("curl"), {"-s", "-o", "/dev/null", "--interface", "127.0.0.3", "-w", "%{time_total}",
                                        "http://127.0.0.2:3550/"});
    // The server answers from this thread's event loop.
    while (!curl.waitForFinished(1))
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

} // namespace
} // namespace vellumo::bench

int main(int argc, char** argv) {
    using namespace vellumo;
    using namespace vellumo::bench;
    QApplication app(argc, argv);
    const QByteArray page = encodeBmp(documentPage());
    if (app.arguments().contains(QStringLiteral("--host")))
        return runHost(page);

    QProcess hostProcess;
    hostProcess.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--host")});
    if (!hostProcess.waitForReadyRead(60000) || !hostProcess.readLine().startsWith("ready")) {
        std::fprintf(stderr, "the host did not start\n");
        return 1;
    }
    InstantScanner scanner(page);
    QtPump pump;
    SystemClock clock;
    Machine client("127.0.0.3", {{"搜索共享", "1"}}, scanner, pump, clock);
    client.window->scanning().refresh();
    client.window->sharing().search(); // about half a minute, as for a user
    if (client.window->devices().deviceList()->findData(100) < 0) {
        std::fprintf(stderr, "the host was not found\n");
        return 1;
    }
    std::vector<double> local, remote, own, curl;
    for (int run = 0; run < 7; ++run) {
        local.push_back(scanSeconds(*client.window, 0));
        remote.push_back(scanSeconds(*client.window, 100));
        own.push_back(ownDownloadSeconds());
        curl.push_back(curlSeconds());
    }
    hostProcess.kill();
    hostProcess.waitForFinished();
    const bool landed = client.window->document().currentImage().size() == QSize(2480, 3508);
    std::printf("A4 300 dpi colour page, %.1f MB, 127.0.0.2 -> 127.0.0.3, two processes; median of 7\n",
                page.size() / 1e6);
    std::printf("local scan on the client (page handling only) %7.3f s\n", median(local));
    std::printf("remote scan                                   %7.3f s   page on the board: %s\n", median(remote),
                landed ? "yes" : "NO");
    std::printf("remote beyond local                           %7.3f s   goal <= 0.300\n",
                median(remote) - median(local));
    std::printf("image fetch, ours                             %7.3f s\n", median(own));
    std::printf("image fetch, curl                             %7.3f s   ratio ours/curl %.2f (goal <= 1.5)\n",
                median(curl), median(own) / median(curl));
    return landed ? 0 : 1;
}
