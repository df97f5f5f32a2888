#include "app/mainwindow.h"
#include "app/sharingworkflow.h"
#include "document/pagedocument.h"
#include "escl/esclhost.h"
#include "imaging/bmpcodec.h"
#include "imaging/imageconverter.h"
#include "platform/sane/sanescanner.h"
#include "scanning/imagepipeline.h"
#include "settings/gbk.h"
#include "support/demosane.h"
#include "support/mainwindowfixture.h"
#include "ui/sharesetupdialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStatusBar>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

const QString kHost = QStringLiteral("127.0.0.2");

/// A sharing host on 127.0.0.2 with the demo scanner, eSCL allowed, and a SANE configuration
/// for scanimage that knows only sane-airscan, pointed at the host with discovery off.
class AirscanClient : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(useDemoSane().ok());
        // The settings are written before the window is built, so it starts with sharing already
        // configured.
        doubles.home.writeSettings(QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n偏小=1\n共享=1\n"));
        window = std::make_unique<MainWindow>(doubles.services(pump, scanner, QStringList{kHost}));
        window->document().log().setEnabled(true);
        // The device list is refreshed before its first entry is read as the device to share.
        window->scanning().refresh();
        const QString device = window->devices().deviceList()->itemText(0);
        ASSERT_FALSE(device.isEmpty());
        // Sharing is set up with a name, the one device, and eSCL allowed; whether it is serving
        // is checked right after.
        window->sharing().applySetup(QStringLiteral("前台"), {device}, true);
        EsclHost& escl = window->sharing().escl();
        ASSERT_TRUE(escl.serving());
        // The server picks its port inside the host's range, and later requests and the SANE
        // configuration use that value.
        port = escl.port();
        EXPECT_GE(port, EsclHost::kFirstPort);
        EXPECT_LE(port, EsclHost::kLastPort);
        connect();
        ASSERT_TRUE(config.isValid());
        // With only airscan in dll.conf, scanimage loads no other backend.
        writeFile(config.filePath(QStringLiteral("dll.conf")), "airscan\n");
        // The device name here must match the "airscan:e0:Vellumo" given to scanimage with -d.
        // With discovery off, this configured entry is the only one offered.
        writeFile(config.filePath(QStringLiteral("airscan.conf")),
                  QStringLiteral("[devices]\n\"Vellumo\" = http://%1:%2/eSCL, eSCL\n[options]\ndiscovery = disable\n"
                                 "ws-discovery = off\n")
                      .arg(kHost)
                      .arg(port)
                      .toUtf8());
    }
    void connect() {
        QObject::connect(&window->scanning().pipeline(), &ImagePipeline::pageForClient, window.get(),
                         [this](const Acquisition&, const QByteArray& bmp) {
                             // An ASSERT inside the slot returns only from the lambda, so a page
                             // that fails to decode is reported and not stored.
                             const Result<QImage> page = decodeBmp(bmp);
                             ASSERT_TRUE(page.ok()) << page.error().toStdString();
                             served.push_back(*page);
                         });
    }
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    /// Runs scanimage on the host's eSCL scanner in the output folder, serving it meanwhile.
    int scanimage(const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Points scanimage at the temporary dll.conf and airscan.conf instead of the system
        // configuration.
        environment.insert(QStringLiteral("SANE_CONFIG_DIR"), config.path());
        // The client is not under test for leaks; its libraries are not ours.
        environment.insert(QStringLiteral("LD_PRELOAD"), QString());
        process.setProcessEnvironment(environment);
        // Relative output names, such as -o page.png or the batch pattern, land in the temporary
        // output folder.
        process.setWorkingDirectory(output.path());
        process.start(QStringLiteral("scanimage"), QStringList{QStringLiteral("-d"), QStringLiteral("airscan:e0:Vellumo")} + arguments);
        EXPECT_TRUE(process.waitForStarted());
        // qWaitFor keeps processing events while it waits. The host runs in this process, so a
        // blocking wait would stop it from serving the very client it is waiting for.
        EXPECT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 120000));
        log = process.readAllStandardError();
        // A crashed client returns -1 rather than whatever exit code it left.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    /// One raw request to the host; the whole answer as it came.
    QByteArray request(const QByteArray& bytes) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress(kHost), port);
        // The answer is read until the peer closes or the blank line ending the headers has
        // arrived, whichever comes first within 10 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000));
        socket.write(bytes);
        QByteArray answer;
        (void)QTest::qWaitFor([&] {
            answer += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState || answer.contains("\r\n\r\n");
        }, 10000);
        return answer;
    }

    WindowDoubles doubles;
    QtPump pump;
    SaneScanner scanner;
    std::unique_ptr<MainWindow> window;
    quint16 port = 0;
    QTemporaryDir config;
    QTemporaryDir output;
    std::vector<QImage> served;
    QByteArray log;
};

/// The mean difference of the channels of two pictures over the area they share; 255 when their
/// sizes differ by more than the client's rounding of the region to whole pixels.
double meanDifference(const QImage& a, const QImage& b) {
    // The comparison runs over the size both pictures share. For example, 827x1169 against
    // 826x1169 compares 826x1169, while a width difference of 3 returns 255.
    const QSize common = a.size().boundedTo(b.size());
    if ((a.size() - common).width() > 1 || (a.size() - common).height() > 1 || (b.size() - common).width() > 1 ||
        (b.size() - common).height() > 1 || common.isEmpty())
        return 255;
    // RGB888 gives three bytes per pixel in both pictures, so their scanlines can be compared byte
    // by byte.
    const QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    for (int row = 0; row < common.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        // Only width*3 bytes per row are read, which skips any padding at the end of a scanline.
        for (int i = 0; i < common.width() * 3; ++i)
            sum += std::abs(int(p[i]) - int(q[i]));
    }
    // The total is divided by every channel value compared, so the result is a mean in the range 0
    // to 255.
    return sum / (double(common.width()) * common.height() * 3);
}

TEST_F(AirscanClient, ScanimageGetsTheHostsPageAndTheHostSaysWhoScanned) {
    const int code = scanimage({QStringLiteral("--mode"), QStringLiteral("Color"), QStringLiteral("--resolution"),
                                QStringLiteral("100"), QStringLiteral("-x"), QStringLiteral("210"), QStringLiteral("-y"),
                                QStringLiteral("297"), QStringLiteral("--format=png"), QStringLiteral("-o"),
                                QStringLiteral("page.png")});
    ASSERT_EQ(code, 0) << log.toStdString();
    ASSERT_EQ(served.size(), 1u);
    const QImage received(output.filePath(QStringLiteral("page.png")));
    // A4 at 100 dpi, and the host's page within JPEG tolerance.
    EXPECT_NEAR(received.width(), 827, 2);
    EXPECT_NEAR(received.height(), 1169, 2);
    // Within JPEG tolerance: as close to the host's page as the host's own JPEG of it is.
    const QImage jpeg = QImage::fromData(*encodeJpeg(served.front(), EsclService::kJpegQuality), "JPEG");
    EXPECT_LT(meanDifference(received, jpeg), 1.0);
    // The received page may be no further from the host's page than that reference JPEG is, plus
    // one.
    EXPECT_LT(meanDifference(received, served.front()), meanDifference(jpeg, served.front()) + 1.0);
    // Sent, not kept: the host's board and scan list have no page, and it said who scanned.
    EXPECT_TRUE(window->document().currentImage().isNull());
    EXPECT_TRUE(window->document().holder().isEmpty());
    EXPECT_TRUE(window->statusBar()->currentMessage().contains(QStringLiteral("通过 eSCL 扫描了 1 页")))
        << window->statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(doubles.prompts.shown.empty());
    // Without a system bus there is no Avahi daemon to reach: the server still works and says so.
    QFile debugLog(QDir(doubles.home.program()).filePath(QStringLiteral("ts.log")));
    ASSERT_TRUE(debugLog.open(QIODevice::ReadOnly));
    const QString written = gbk::decode(debugLog.readAll());
    EXPECT_TRUE(written.contains(QStringLiteral("eSCL 已启动：127.0.0.2:%1").arg(port)));
    // The message that the server is not announced is expected only when no system bus socket
    // exists.
    if (!QFile::exists(QStringLiteral("/run/dbus/system_bus_socket"))) {
        EXPECT_TRUE(written.contains(QStringLiteral("eSCL 未公告"))) << written.toStdString();
    }
}

TEST_F(AirscanClient, FeederJobReturnsEverySheetThenEnds) {
    const int code = scanimage({QStringLiteral("--source"), QStringLiteral("ADF"), QStringLiteral("--resolution"),
                                QStringLiteral("50"), QStringLiteral("--format=pnm"),
                                QStringLiteral("--batch=sheet%d.pnm")});
    const QStringList sheets = QDir(output.path()).entryList({QStringLiteral("sheet*.pnm")}, QDir::Files);
    // scanimage ends a batch on the empty feeder with its own status; every sheet is there.
    EXPECT_TRUE(code == 0 || code == 7) << code << log.toStdString();
    EXPECT_GT(served.size(), 1u);
    // One file per served page: the client got every sheet the feeder gave and no extra.
    EXPECT_EQ(sheets.size(), qsizetype(served.size())) << log.toStdString();
    EXPECT_TRUE(window->document().holder().isEmpty());
}

TEST_F(AirscanClient, BadScanSettingsGet400AndTheHostKeepsServing) {
    // The header ends with an open Content-Length so that each body can append its own size.
    const QByteArray head = "POST /eSCL/ScanJobs HTTP/1.1\r\nHost: x\r\nContent-Type: text/xml\r\nContent-Length: ";
    const QByteArray malformed = "<scan:ScanSettings xmlns:scan=\"http://schemas.hp.com/imaging/escl/2011/05/03\"><x>";
    // A well-formed settings document padded with 70000 spaces, sent alongside a truncated one.
    const QByteArray huge = "<scan:ScanSettings xmlns:scan=\"http://schemas.hp.com/imaging/escl/2011/05/03\">" +
                            QByteArray(70000, ' ') + "</scan:ScanSettings>";
    for (const QByteArray& body : {malformed, huge}) {
        const QByteArray answer = request(head + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 400 ")) << answer.left(40).toStdString();
    }
    // Neither rejected request started a scan, and a normal scanimage run afterwards must still
    // get its page.
    EXPECT_TRUE(served.empty());
    const int code = scanimage({QStringLiteral("--resolution"), QStringLiteral("50"), QStringLiteral("-o"),
                                QStringLiteral("page.pnm")});
    EXPECT_EQ(code, 0) << log.toStdString();
    EXPECT_EQ(served.size(), 1u);
}

TEST_F(AirscanClient, SecondClientDuringAJobGets503) {
    const QByteArray settings = "<scan:ScanSettings xmlns:scan=\"http://schemas.hp.com/imaging/escl/2011/05/03\" "
                                "xmlns:pwg=\"http://www.pwg.org/schemas/2010/12/sm\"><pwg:InputSource>Platen</pwg:InputSource>"
                                "<scan:XResolution>50</scan:XResolution></scan:ScanSettings>";
    const QByteArray post = "POST /eSCL/ScanJobs HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                            QByteArray::number(settings.size()) + "\r\n\r\n" + settings;
    const QByteArray first = request(post);
    ASSERT_TRUE(first.startsWith("HTTP/1.1 201 ")) << first.toStdString();
    // The Location header must carry the host, the chosen port and the job path.
    EXPECT_TRUE(first.contains("Location: http://127.0.0.2:" + QByteArray::number(port) + "/eSCL/ScanJobs/"));
    // Until the first client has its page, every other job is refused.
    EXPECT_TRUE(request(post).startsWith("HTTP/1.1 503 "));
    // The job path is cut from the Location header, running from "/eSCL/ScanJobs/" to the end of
    // that line.
    const qsizetype at = first.indexOf("/eSCL/ScanJobs/");
    const QByteArray job = first.mid(at, first.indexOf("\r\n", at) - at);
    const QByteArray next = "GET " + job + "/NextDocument HTTP/1.1\r\nHost: x\r\n\r\n";
    const QByteArray page = request(next);
    EXPECT_TRUE(page.startsWith("HTTP/1.1 200 ")) << page.left(60).toStdString();
    EXPECT_TRUE(page.contains("Content-Type: image/jpeg"));
    // Once the job's single page has been fetched, asking again gives 404. After that a new job is
    // accepted with 201, because the first client has its page.
    EXPECT_TRUE(request(next).startsWith("HTTP/1.1 404 "));
    EXPECT_EQ(served.size(), 1u);
    EXPECT_TRUE(request(post).startsWith("HTTP/1.1 201 "));
}

TEST_F(AirscanClient, TheSetupBoxAndTheShareSwitchStartAndStopTheServer) {
    // The timer is queued before the menu action opens the modal dialog, so it fires inside the
    // dialog's event loop. It returns the box's state before the change, and wasTicked is captured
    // by reference for that.
    const auto setup = [this](bool tick) {
        bool wasTicked = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<ShareSetupDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            wasTicked = dialog->esclBox()->isChecked();
            EXPECT_EQ(dialog->esclBox()->accessibleName(), QStringLiteral("允许其他设备通过 eSCL 扫描"));
            dialog->esclBox()->setChecked(tick);
            dialog->accept();
        });
        window->menus().items().shareSetup->trigger();
        return wasTicked;
    };
    const auto refused = [this] {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress(kHost), port);
        // Refused means no connection was made on the original port within 2 seconds.
        return !socket.waitForConnected(2000);
    };
    EsclHost& escl = window->sharing().escl();
    // The box starts ticked because SetUp allowed eSCL; unticking it stops the server and stores
    // the setting as "0".
    EXPECT_TRUE(setup(false));
    EXPECT_FALSE(escl.serving());
    EXPECT_EQ(doubles.settings.text(QStringLiteral("eSCL共享")), QStringLiteral("0"));
    EXPECT_TRUE(refused());
    EXPECT_FALSE(setup(true));
    EXPECT_TRUE(escl.serving());
    // The share switch stops the server as well. Switching it back on must serve again on the same
    // port, because refused() still uses the port read in SetUp.
    window->menus().items().shareScanner->setChecked(false);
    EXPECT_FALSE(escl.serving());
    EXPECT_TRUE(refused());
    window->menus().items().shareScanner->setChecked(true);
    EXPECT_TRUE(escl.serving());
    EXPECT_FALSE(refused());
}

/// avahi-browse's parsable output escapes a name's bytes outside printable ASCII as "\DDD"
/// (decimal) and its dots and backslashes with a backslash.
QByteArray unescaped(const QByteArray& field) {
    QByteArray bytes;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (field[i] != '\\' || i + 1 == field.size()) {
            bytes += field[i];
        } else if (i + 3 < field.size() && std::isdigit(uchar(field[i + 1]))) {
            bytes += char(field.mid(i + 1, 3).toInt());
            i += 3;
        } else {
            // Any other escaped character, such as a dot or a backslash, is kept without its
            // backslash.
            bytes += field[++i];
        }
    }
    return bytes;
}

/// The same host with an Avahi daemon of its own on a private system bus, started before the
/// host so that sharing announces it.
class AnnouncedHost : public AirscanClient {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(tools + QStringLiteral("/usr/sbin/avahi-daemon")))
            << "no unpacked Avahi: run scripts/install-deps.sh --test";
        ASSERT_TRUE(bus.isValid());
        const QString socket = bus.filePath(QStringLiteral("system_bus_socket"));
        avahi.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The daemon is started with the unpacked tools and the private bus socket. SetUp waits up
        // to 20 seconds for its first line, which must be "ready".
        avahi.start(QStringLiteral(VELLUMO_PRIVATE_AVAHI), {tools, socket});
        ASSERT_TRUE(QTest::qWaitFor([this] { return avahi.canReadLine() || avahi.state() == QProcess::NotRunning; }, 20000));
        ASSERT_EQ(avahi.readLine().trimmed(), "ready");
        // Set before the base SetUp builds the window, so sharing connects to this private bus
        // instead of the system one.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + socket.toUtf8());
        AirscanClient::SetUp();
    }
    void TearDown() override {
        // The window goes first, while the daemon is still running, and the bus variable is
        // cleared last so it does not reach later tests.
        window.reset();
        avahi.terminate();
        avahi.waitForFinished(10000);
        qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }

    /// The resolved `_uscan._tcp` services as avahi-browse prints them (";"-separated fields).
    QList<QByteArray> browse() {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The unpacked avahi-browse needs the unpacked libraries; LD_PRELOAD is cleared as it is
        // for scanimage.
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), tools + QStringLiteral("/usr/lib/x86_64-linux-gnu"));
        environment.insert(QStringLiteral("LD_PRELOAD"), QString());
        process.setProcessEnvironment(environment);
        // -r resolves each service, -p prints parsable ";"-separated lines and -t exits after the
        // first full listing. Resolved entries start with "=;".
        process.start(tools + QStringLiteral("/usr/bin/avahi-browse"),
                      {QStringLiteral("-rpt"), QStringLiteral("_uscan._tcp")});
        EXPECT_TRUE(process.waitForFinished(20000));
        QList<QByteArray> resolved;
        for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
            if (line.startsWith("=;"))
                resolved << line;
        return resolved;
    }

    const QString tools = QStringLiteral(VELLUMO_AVAHI_TOOLS);
    QTemporaryDir bus;
    QProcess avahi;
};

TEST_F(AnnouncedHost, TheServerIsAnnouncedWithItsTxtKeysUntilSharingStops) {
    QList<QByteArray> services;
    // browse() is polled until it finds a service, keeping the last result in services.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(services = browse()).isEmpty(); }, 30000));
    ASSERT_EQ(services.size(), 1);
    const QList<QByteArray> fields = services.front().split(';');
    // In the parsable line, field 3 is the service name, field 8 the port and fields 9 onward the
    // TXT records.
    ASSERT_GE(fields.size(), 10);
    EXPECT_EQ(QString::fromUtf8(unescaped(fields[3])), QStringLiteral("前台 Noname frontend-tester (test:0)"));
    EXPECT_EQ(fields[8].toInt(), port);
    // The fields are joined back together so that a ";" inside a TXT value cannot split a key from
    // the check.
    const QByteArray txt = fields.mid(9).join(';');
    // For UUID only the key is checked, since its value is not fixed.
    for (const QByteArray& key : {QByteArray("\"txtvers=1\""), QByteArray("\"rs=eSCL\""),
                                  QByteArray("\"ty=Noname frontend-tester (test:0)\""),
                                  QByteArray("\"pdl=image/jpeg,application/pdf\""),
                                  QByteArray("\"cs=color,grayscale,binary\""), QByteArray("\"UUID=")})
        EXPECT_TRUE(txt.contains(key)) << key.toStdString() << " in " << txt.toStdString();
    EXPECT_TRUE(txt.contains("\"is=platen,adf\"")) << txt.toStdString();

    window->menus().items().shareScanner->setChecked(false);
    // Turning sharing off must withdraw the announcement, so a later browse finds nothing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return browse().isEmpty(); }, 30000));
}

} // namespace
} // namespace vellumo::test
