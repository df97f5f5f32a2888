/*
 * Checks device detection at three levels: parseDetectionOutput and detectionReport against fixed
 * helper output, the built devcon helper run as a child process, and DeviceDetection::run from
 * start to end with scripted prompts. The DetectionRun fixture builds a private home with a SANE
 * configuration naming only the test backend, a made-up USB device tree, and environment variables
 * that point the helper at them. CUPS_SERVER names either a socket nobody listens on or a
 * FakeCupsServer on the loopback address. That server answers each complete HTTP request with a
 * fixed IPP printer list, and runDevcon keeps the event loop running so the server can answer on
 * this thread.
 */
#include "scanning/devicedetection.h"

#include "platform/desktopshell.h"
#include "platform/folders.h"
#include "platform/qtpump.h"
#include "support/doubles.h"
#include "support/scopedenv.h"
#include "support/scriptedprompts.h"
#include "support/scriptedsane.h"

#include <QDir>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

namespace vellumo {
namespace {

using test::ScopedEnv;
using test::ScriptedPrompts;

// Path of the helper built alongside the tests; the missing-output test also compares the scratch
// copy against it byte for byte.
const QString kDevconBuilt = QStringLiteral(VELLUMO_BINARY_DIR "/bin/devcon");
// Every name detection may leave in the scratch folder; scratchLeftovers checks each one, so a run
// has to remove all four.
const QStringList kScratchFiles = {"qorvexdev.sh", "qorvexdev.dat", "qorvexdev.tmp", "devcon"};

// ---------------------------------------------------------------------------------------------
// Reading the output and building the report

struct ReportCase {
    // label only names a failing case through SCOPED_TRACE; devices holds printers, scanners and
    // unknown in that order, the three parts of the output split at the *=* lines.
    const char* label;
    const char* output;
    DetectedDevices devices;
    const char* report;
};

// Parsing keeps what follows the first colon of a line, with leading blanks dropped and trailing
// ones kept ("u : Office Jet " gives "Office Jet "). Lines without a colon are dropped, summaries
// and markers included, and the first two *=* lines split the parts. The three report lines always
// appear. A printer equal to a scanner goes on the multi-function line once per equal pair. A
// printer also among the unknown devices gets the last line, which is preceded by CR LF even when
// the multi-function line is absent.
const ReportCase kReportCases[] = {
    {"multi-function device, once per equal pair",
     "CUPS/hp : HP LaserJet M1005\r\nCUPS/office : Office\r\n2 matching device(s) found.\r\n*=*\r\n"
     "SANE/hpaio/1 : HP LaserJet M1005\r\nSANE/hpaio/2 : HP LaserJet M1005\r\n2 matching device(s) found.\r\n"
     "*=*\r\nNo matching devices found.\r\n",
     {{"HP LaserJet M1005", "Office"}, {"HP LaserJet M1005", "HP LaserJet M1005"}, {}},
     "发现打印机：HP LaserJet M1005 , Office\r\n发现扫描仪：HP LaserJet M1005 , HP LaserJet M1005\r\n"
     "未知设备(疑似驱动未安装)：\r\n发现一体机：HP LaserJet M1005   HP LaserJet M1005   "},
    {"printer whose scanner half has no driver",
     "CUPS/p : Canon MF3010\r\n1 matching device(s) found.\r\n*=*\r\nNo matching devices found.\r\n*=*\r\n"
     "USB/VID_04A9&PID_2759/1-1 : Canon MF3010\r\nUSB/VID_0BDA&PID_8153/1-2 : USB 10/100/1000 LAN\r\n",
     {{"Canon MF3010"}, {}, {"Canon MF3010", "USB 10/100/1000 LAN"}},
     "发现打印机：Canon MF3010\r\n发现扫描仪：\r\n未知设备(疑似驱动未安装)：Canon MF3010 , USB 10/100/1000 LAN\r\n"
     "\r\n疑似未安装驱动的一体机扫描设备：Canon MF3010   "},
    {"both kinds of multi-function device",
     "a : Alpha\r\nb : Beta\r\n*=*\r\nc : Alpha\r\n*=*\r\nd : Beta\r\n",
     {{"Alpha", "Beta"}, {"Alpha"}, {"Beta"}},
     "发现打印机：Alpha , Beta\r\n发现扫描仪：Alpha\r\n未知设备(疑似驱动未安装)：Beta\r\n"
     "发现一体机：Alpha   \r\n疑似未安装驱动的一体机扫描设备：Beta   "},
    {"lines without ':' and names holding ':' or spaces",
     "no colon here\r\n\r\nUSB\\VID_1 : Model: X  \r\n*=*\r\n*=*\r\n",
     {{"Model: X  "}, {}, {}},
     "发现打印机：Model: X  \r\n发现扫描仪：\r\n未知设备(疑似驱动未安装)：\r\n"},
    {"a colon at the line end names an empty device",
     "x :\r\ny:\r\n*=*\r\n*=*\r\n",
     {{"", ""}, {}, {}},
     "发现打印机： , \r\n发现扫描仪：\r\n未知设备(疑似驱动未安装)：\r\n"},
    {"every part empty", "*=*\r\n*=*\r\n", {},
     "发现打印机：\r\n发现扫描仪：\r\n未知设备(疑似驱动未安装)：\r\n"},
    {"LF-only lines, as the script's echo writes them",
     "P : Printer One\nNo matching devices found.\n*=*\nS : Scanner One\n*=*\nU : Thing\n",
     {{"Printer One"}, {"Scanner One"}, {"Thing"}},
     "发现打印机：Printer One\r\n发现扫描仪：Scanner One\r\n未知设备(疑似驱动未安装)：Thing\r\n"},
    {"no marker: everything is a printer",
     "P : One\r\nP : Two\r\n", {{"One", "Two"}, {}, {}},
     "发现打印机：One , Two\r\n发现扫描仪：\r\n未知设备(疑似驱动未安装)：\r\n"},
    {"a third marker stays in the last part",
     "*=*\r\n*=*\r\nU : A\r\n*=*\r\nU : B\r\n", {{}, {}, {"A", "B"}},
     "发现打印机：\r\n发现扫描仪：\r\n未知设备(疑似驱动未安装)：A , B\r\n"},
    {"names are matched exactly, case and spaces included",
     "p : Office Jet\r\n*=*\r\ns : office jet\r\n*=*\r\nu : Office Jet \r\n",
     {{"Office Jet"}, {"office jet"}, {"Office Jet "}},
     "发现打印机：Office Jet\r\n发现扫描仪：office jet\r\n未知设备(疑似驱动未安装)：Office Jet \r\n"},
};

TEST(DetectionReport, ReadsOutputAndBuildsReport) {
    for (const ReportCase& c : kReportCases) {
        SCOPED_TRACE(c.label);
        // The report is built from the parsed devices, not from c.devices, so a parse mismatch
        // shows up in both checks under the same trace label.
        const DetectedDevices devices = parseDetectionOutput(QString::fromUtf8(c.output));
        EXPECT_EQ(devices.printers, c.devices.printers);
        EXPECT_EQ(devices.scanners, c.devices.scanners);
        EXPECT_EQ(devices.unknown, c.devices.unknown);
        EXPECT_EQ(detectionReport(devices), QString::fromUtf8(c.report));
    }
}

// ---------------------------------------------------------------------------------------------
// Shared fixture: a private home, a SANE configuration holding only the test backend, no CUPS
// server and a made-up USB device tree.

void writeText(const QString& path, const QByteArray& text) {
    // Missing parent folders are created first, so callers can write into a tree that does not
    // exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // As with any gtest assertion in a void helper, a failure here only returns from writeText;
    // the calling test keeps running with the failure recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text);
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    // A missing or unreadable file reads as an empty array, so checks made after cleanup compare
    // against empty rather than failing here.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One folder of the made-up USB tree. A vendor gives the entry idVendor, idProduct, busnum and
// devnum files, a label gives it a product file, and a claimed entry gets a driver link into the
// shared drivers/usb folder.
struct UsbEntry {
    const char* name;
    const char* vendor;  // nullptr for interfaces
    const char* product; // idProduct
    const char* label;   // "product" attribute; nullptr when the device has none
    bool claimed;
    int devnum;          // on bus 1; 0 for interfaces
};

// usb1 and 1-4 are fully claimed; 1-1 has a driverless interface, 1-2 one of two, 1-3 is
// unclaimed itself and has no product text.
const UsbEntry kUsbTree[] = {
    {"usb1", "1d6b", "0002", "xHCI Host Controller", true, 1},
    {"1-0:1.0", nullptr, nullptr, nullptr, true, 0},
    {"1-1", "04a9", "190d", "CanoScan LiDE 200", true, 4},
    {"1-1:1.0", nullptr, nullptr, nullptr, false, 0},
    {"1-2", "03f0", "3817", "HP LaserJet M1005", true, 2},
    {"1-2:1.0", nullptr, nullptr, nullptr, true, 0},
    {"1-2:1.1", nullptr, nullptr, nullptr, false, 0},
    {"1-3", "0bda", "8153", nullptr, false, 5},
    {"1-4", "046d", "c077", "USB Optical Mouse", true, 3},
    {"1-4:1.0", nullptr, nullptr, nullptr, true, 0},
};

class DetectionRun : public ::testing::Test {
protected:
    void SetUp() override {
        const QString root = m_home.root();
        // Naming only the test backend keeps the SANE listing to that backend's two devices.
        writeText(root + "/sane/dll.conf", "test\n");
        QDir().mkpath(root + "/drivers/usb");
        for (const UsbEntry& e : kUsbTree) {
            const QString folder = root + "/usb/" + e.name;
            QDir().mkpath(folder);
            // Interfaces get no ID files, and none of them appears on its own in kExpectedUsb.
            if (e.vendor) {
                writeText(folder + "/idVendor", QByteArray(e.vendor) + "\n");
                writeText(folder + "/idProduct", QByteArray(e.product) + "\n");
                writeText(folder + "/busnum", "1\n");
                writeText(folder + "/devnum", QByteArray::number(e.devnum) + "\n");
            }
            if (e.label)
                writeText(folder + "/product", QByteArray(e.label) + "\n");
            if (e.claimed) {
                // The link target only has to exist; being claimed is shown by the driver link
                // itself, and a failed link ends SetUp early.
                ASSERT_TRUE(QFile::link(root + "/drivers/usb", folder + "/driver"));
            }
        }
        // Each variable is held in m_env, so it lasts for the whole test.
        m_env.push_back(std::make_unique<ScopedEnv>("SANE_CONFIG_DIR", QFile::encodeName(root + "/sane")));
        // A socket nobody listens on: the printer listing must come back empty, not hang.
        m_env.push_back(std::make_unique<ScopedEnv>("CUPS_SERVER", QFile::encodeName(root + "/no-cups.sock")));
        m_env.push_back(std::make_unique<ScopedEnv>("VELLUMO_USB_DEVICES", QFile::encodeName(root + "/usb")));
    }

    // Held in m_env like the variables SetUp sets; the end-to-end runs use 0.5 and 0.001.
    void setTimeScale(const char* scale) {
        m_env.push_back(std::make_unique<ScopedEnv>("VELLUMO_TIME_SCALE", scale));
    }

    // The refused-folder test blocks scratchFolder() by writing a plain file at this path.
    QString scratch() const { return m_home.cache() + "/vellumo"; }

    QStringList scratchLeftovers() const {
        QStringList left;
        for (const QString& name : kScratchFiles)
            if (QFile::exists(scratch() + "/" + name))
                left << name;
        return left;
    }

    test::TempHome m_home;
    // Declared after m_home, so it is destroyed first, while the home folders still exist.
    std::vector<std::unique_ptr<ScopedEnv>> m_env;
};

// What =unknown prints for kUsbTree. 1-1 and 1-2 appear for their unclaimed interfaces and 1-3
// because it is unclaimed itself, while usb1 and 1-4 are fully claimed. IDs are upper-cased (04a9
// becomes 04A9), and 1-3, which has no product text, is named after its IDs.
const char* const kExpectedUsb =
    "USB/VID_04A9&PID_190D/1-1 : CanoScan LiDE 200\r\n"
    "USB/VID_03F0&PID_3817/1-2 : HP LaserJet M1005\r\n"
    "USB/VID_0BDA&PID_8153/1-3 : USB device VID_0BDA&PID_8153\r\n"
    "3 matching device(s) found.\r\n";

// ---------------------------------------------------------------------------------------------
// A CUPS server stand-in on 127.0.0.1: answers every CUPS-Get-Printers request with fixed queues.

struct Queue {
    const char* name;
    const char* info;
    const char* makeAndModel;
};

// hp shows its description, office falls back to its model and bare to its queue name. lab carries
// non-ASCII text for the encoding check. mfp equals the test backend's scanner name, which makes
// it the multi-function device in the full run.
const Queue kQueues[] = {
    {"hp", "HP LaserJet M1005", "HP LaserJet m1005 Foomatic"},
    {"office", "", "Generic PCL Printer"},
    {"bare", "", ""},
    {"lab", "实验室 Jörg Noname frontend-tester", ""},
    {"mfp", "Noname frontend-tester", ""},
    {"odd", "Scan *=* Print*=*=*Copy", ""},  // a description may hold the output's separator
};

// One attribute is a tag byte, then the name and the value, each preceded by its length in two
// big-endian bytes, so both must stay below 65536 bytes.
void appendAttribute(QByteArray& out, quint8 tag, const QByteArray& name, const QByteArray& value) {
    const auto put16 = [&](qsizetype n) { out.append(char(n >> 8)).append(char(n & 0xFF)); };
    out.append(char(tag));
    put16(name.size());
    out.append(name);
    put16(value.size());
    out.append(value);
}

QByteArray printersResponse(const QByteArray& requestId) {
    QByteArray ipp("\x02\x00\x00\x00", 4); // IPP 2.0, successful-ok
    // The request's own id is echoed back. The byte appended before each queue's attributes opens
    // that queue's group, and the last byte closes the message.
    ipp.append(requestId);
    ipp.append(char(0x01));
    appendAttribute(ipp, 0x47, "attributes-charset", "utf-8");
    appendAttribute(ipp, 0x48, "attributes-natural-language", "en");
    for (const Queue& q : kQueues) {
        ipp.append(char(0x04));
        appendAttribute(ipp, 0x42, "printer-name", q.name);
        if (*q.info)
            appendAttribute(ipp, 0x41, "printer-info", q.info);
        if (*q.makeAndModel)
            appendAttribute(ipp, 0x41, "printer-make-and-model", q.makeAndModel);
    }
    ipp.append(char(0x03));
    // Content-Length together with Connection: close lets the client read exactly the IPP body;
    // serve also disconnects after writing it.
    return "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nConnection: close\r\nContent-Length: "
           + QByteArray::number(ipp.size()) + "\r\n\r\n" + ipp;
}

// Listens on a loopback port picked by the system (port 0) and hands every accepted connection to
// serve. answered counts the replies sent, so a test can confirm the helper really asked.
class FakeCupsServer {
public:
    FakeCupsServer() {
        m_server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // The loop drains every pending connection, since one newConnection signal can stand
            // for several.
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    QByteArray address() const { return "127.0.0.1:" + QByteArray::number(m_server.serverPort()); }
    int answered = 0;

private:
    void serve(QTcpSocket* socket) {
        // Shared pointers, so every call of the readyRead lambda sees the same bytes and the same
        // flag for this socket.
        auto buffer = std::make_shared<QByteArray>();
        auto continued = std::make_shared<bool>(false);
        // Sockets delete themselves once closed, by the client or by disconnectFromHost below, so
        // the server keeps no list of them.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer, continued] {
            buffer->append(socket->readAll());
            const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
            // Reads accumulate until the whole header has arrived.
            if (headerEnd < 0)
                return;
            // Lower-cased so header names match whatever case the client writes them in.
            const QByteArray header = buffer->left(headerEnd).toLower();
            // A client waiting for 100 Continue before it sends the body would stall; the flag
            // sends it only once per socket, because this lambda runs on every read.
            if (header.contains("expect: 100-continue") && !*continued) {
                *continued = true;
                socket->write("HTTP/1.1 100 Continue\r\n\r\n");
            }
            const qsizetype at = header.indexOf("content-length:");
            // 15 is the length of "content-length:"; without that header the body length counts as
            // 0.
            const qsizetype length = at < 0 ? 0 : header.mid(at + 15, header.indexOf('\r', at) - at - 15).trimmed().toLongLong();
            const QByteArray body = buffer->mid(headerEnd + 4);
            // Waits for the declared body and for at least 8 bytes, the IPP header whose bytes 4
            // to 7 hold the request id sent back below.
            if (body.size() < length || body.size() < 8)
                return;
            socket->write(printersResponse(body.mid(4, 4)));
            socket->disconnectFromHost();
            // Cleared so that a later read on this socket does not answer again from the same
            // bytes.
            buffer->clear();
            ++answered;
        });
    }

    QTcpServer m_server;
};

/// Runs the built helper while events keep flowing (the fake server lives on this thread).
struct DevconRun {
    // Stays -1 unless the process ended normally within the wait, so a crash or a timeout fails
    // every exit-code check.
    int exitCode = -1;
    QByteArray output;
};

DevconRun runDevcon(const QStringList& arguments) {
    QProcess devcon;
    QEventLoop loop;
    QObject::connect(&devcon, &QProcess::finished, &loop, &QEventLoop::quit);
    // A 30-second cap, so a hung helper ends the wait; finished quits the loop sooner.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    devcon.start(kDevconBuilt, arguments);
    // A local event loop, not waitForFinished, so FakeCupsServer's sockets on this thread get
    // served while devcon runs.
    loop.exec();
    DevconRun run;
    if (devcon.state() == QProcess::NotRunning && devcon.exitStatus() == QProcess::NormalExit)
        run.exitCode = devcon.exitCode();
    run.output = devcon.readAllStandardOutput();
    return run;
}

// ---------------------------------------------------------------------------------------------
// The helper on its own

struct DevconCase {
    QStringList arguments;
    int exitCode;
    QByteArray output; // null: the SANE listing, checked line by line instead
};

TEST_F(DetectionRun, DevconListsInTheFormDetectionReads) {
    // Nothing listens on CUPS_SERVER here, so the printer listing is just the empty summary. An
    // unknown class, a wrong verb or a missing class each exit 1 and print nothing.
    const DevconCase cases[] = {
        {{"findall", "=printer"}, 0, "No matching devices found.\r\n"}, // no server listening
        {{"findall", "=unknown"}, 0, kExpectedUsb},
        {{"findall", "=image"}, 0, {}},
        {{"findall", "=everything"}, 1, ""},
        {{"list", "=image"}, 1, ""},
        {{"findall"}, 1, ""},
    };
    for (const DevconCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const DevconRun run = runDevcon(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        const QByteArray& out = run.output;
        if (!c.output.isNull()) {
            EXPECT_EQ(out, c.output);
            continue;
        }
        // The test backend's two devices, each "ID : Name" with CR LF, then the summary.
        const QStringList lines = QString::fromLatin1(out).split("\r\n");
        ASSERT_EQ(lines.size(), 4) << out.toStdString();
        // Either line may carry index 0 or 1, so the order of the two devices is left open.
        const QRegularExpression deviceLine(QStringLiteral("^SANE/test/[01] : Noname frontend-tester$"));
        EXPECT_TRUE(deviceLine.match(lines[0]).hasMatch()) << lines[0].toStdString();
        EXPECT_TRUE(deviceLine.match(lines[1]).hasMatch()) << lines[1].toStdString();
        EXPECT_EQ(lines[2], "2 matching device(s) found.");
        EXPECT_EQ(lines[3], "");
        // detectionDeviceNames reads the same text and keeps one name per device line, with the
        // summary dropped.
        EXPECT_EQ(detectionDeviceNames(QString::fromLatin1(out)),
                  QStringList({"Noname frontend-tester", "Noname frontend-tester"}));
    }
}

TEST_F(DetectionRun, DevconListsTheConfiguredServersQueuesInGb18030) {
    FakeCupsServer server;
    const ScopedEnv cups("CUPS_SERVER", server.address());
    const DevconRun run = runDevcon({"findall", "=printer"});
    EXPECT_EQ(run.exitCode, 0);
    // At least one answer shows the helper reached the server named in CUPS_SERVER rather than
    // printing an empty list.
    EXPECT_GE(server.answered, 1);
    // Description first, then the model, then the queue name.
    EXPECT_EQ(run.output, "CUPS/hp : HP LaserJet M1005\r\n"
                          "CUPS/office : Generic PCL Printer\r\n"
                          "CUPS/bare : bare\r\n"
                          "CUPS/lab : \xCA\xB5\xD1\xE9\xCA\xD2 J\x81\x30\x8B\x32rg Noname frontend-tester\r\n"
                          "CUPS/mfp : Noname frontend-tester\r\n"
                          "CUPS/odd : Scan *-* Print*-*-*Copy\r\n"
                          "6 matching device(s) found.\r\n");
}

TEST_F(DetectionRun, DevconLeavesOutUsbDevicesThatASaneBackendDrives) {
    // 1-1 is device 4 on bus 1; device 5 on bus 2 is not 1-3, which is device 5 on bus 1.
    const test::ScriptedSane sane({QStringLiteral("libusb:001:004"), QStringLiteral("libusb:002:005")});
    // The colons of the scripted backend's device names become slashes in the IDs.
    const DevconRun image = runDevcon({"findall", "=image"});
    EXPECT_EQ(image.output, "SANE/scripted/libusb/001/004 : Vellumo scripted-tester\r\n"
                            "SANE/scripted/libusb/002/005 : Vellumo scripted-tester\r\n"
                            "2 matching device(s) found.\r\n");
    const DevconRun unknown = runDevcon({"findall", "=unknown"});
    EXPECT_EQ(unknown.exitCode, 0);
    // Compared with kExpectedUsb, only the CanoScan line is gone, because matching needs both the
    // bus number and the device number.
    EXPECT_EQ(unknown.output, "USB/VID_03F0&PID_3817/1-2 : HP LaserJet M1005\r\n"
                              "USB/VID_0BDA&PID_8153/1-3 : USB device VID_0BDA&PID_8153\r\n"
                              "2 matching device(s) found.\r\n");
}

// ---------------------------------------------------------------------------------------------
// The whole detection

TEST_F(DetectionRun, ReportsWhatTheHelperFindsAndCleansUp) {
    // The real DesktopShell runs the script and the helper, and the fake server supplies the six
    // queues.
    setTimeScale("0.5");
    FakeCupsServer server;
    const ScopedEnv cups("CUPS_SERVER", server.address());
    QtPump pump;
    DesktopShell shell;
    ScriptedPrompts prompts;
    QStringList presentAtReport;
    // Runs while the report prompt is up and records which scratch files exist at that moment.
    prompts.onShow = [&](const ScriptedPrompts::Shown&) {
        for (const QString& name : QDir(scratch()).entryList(QDir::Files))
            presentAtReport << name;
    };
    const DetectedDevices devices = DeviceDetection(prompts, pump, shell).run();

    ASSERT_EQ(prompts.shown.size(), 1u) << prompts.texts().join(" | ").toStdString();
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Information);
    // mfp's description equals the test backend's scanner name, so the multi-function line lists
    // it once per scanner, twice; lab only contains that name and does not match. HP LaserJet
    // M1005 is both a printer description and an unknown USB device (1-2), so it takes the last
    // line. The CanoScan is unknown but is no printer.
    EXPECT_EQ(prompts.shown[0].text,
              QStringLiteral("发现打印机：HP LaserJet M1005 , Generic PCL Printer , bare , "
                             "实验室 Jörg Noname frontend-tester , Noname frontend-tester , Scan *-* Print*-*-*Copy\r\n"
                             "发现扫描仪：Noname frontend-tester , Noname frontend-tester\r\n"
                             "未知设备(疑似驱动未安装)：CanoScan LiDE 200 , HP LaserJet M1005 , "
                             "USB device VID_0BDA&PID_8153\r\n"
                             "发现一体机：Noname frontend-tester   Noname frontend-tester   \r\n"
                             "疑似未安装驱动的一体机扫描设备：HP LaserJet M1005   "));
    EXPECT_EQ(devices.printers.size(), 6);
    // The output was complete when read, and everything is gone afterwards.
    EXPECT_TRUE(presentAtReport.contains("qorvexdev.dat")) << presentAtReport.join(',').toStdString();
    EXPECT_FALSE(presentAtReport.contains("qorvexdev.tmp"));
    EXPECT_EQ(scratchLeftovers(), QStringList());
}

TEST_F(DetectionRun, MissingOutputShowsErrorThenEmptyReport) {
    // RecordingShell only records the start request, so the script never runs and detection has to
    // stop waiting on its own.
    setTimeScale("0.001");
    QtPump pump;
    test::RecordingShell shell; // starts nothing, so no output ever appears
    ScriptedPrompts prompts;
    // An output left behind by an earlier, late script must not pass for this run's.
    QDir().mkpath(scratch());
    // The stale file lists a printer; the empty devices and the empty report below show it was not
    // read.
    writeText(scratch() + "/qorvexdev.dat", "CUPS/old : Stale Printer\r\n*=*\r\n*=*\r\n");

    QByteArray scriptAtError, devconAtError;
    unsigned devconMode = 0;
    // Captures the scratch folder while the error prompt is up, because everything has been
    // removed by the time run returns.
    prompts.onShow = [&](const ScriptedPrompts::Shown& shown) {
        if (shown.icon != PromptIcon::Error)
            return;
        scriptAtError = readBytes(scratch() + "/qorvexdev.sh");
        devconAtError = readBytes(scratch() + "/devcon");
        // stat gives the raw mode bits as one number for the mask check below.
        struct stat info {};
        if (::stat(QFile::encodeName(scratch() + "/devcon").constData(), &info) == 0)
            devconMode = info.st_mode;
    };
    const DetectedDevices devices = DeviceDetection(prompts, pump, shell).run();

    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("获取驱动信息错误,请检查是否被杀毒软件拦截"));
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Error);
    EXPECT_EQ(prompts.shown[1].text, QStringLiteral("发现打印机：\r\n发现扫描仪：\r\n未知设备(疑似驱动未安装)：\r\n"));
    EXPECT_EQ(prompts.shown[1].icon, PromptIcon::Information);
    EXPECT_EQ(devices, DetectedDevices());

    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0].program, "/bin/sh");
    EXPECT_EQ(shell.started[0].arguments, QStringList({"qorvexdev.sh"}));
    // Compared as canonical paths, since the same folder can be spelled in more than one way.
    EXPECT_EQ(QDir(shell.started[0].workingDirectory).canonicalPath(), QDir(scratch()).canonicalPath());

    // What was waiting to be run: the script as /bin/sh reads it, the helper runnable by us alone.
    EXPECT_FALSE(scriptAtError.contains('\r'));
    EXPECT_TRUE(scriptAtError.contains("./devcon findall =printer"));
    // Byte-equal to the built binary and not empty, so two empty reads cannot pass together.
    EXPECT_EQ(devconAtError, readBytes(kDevconBuilt));
    EXPECT_FALSE(devconAtError.isEmpty());
    // The mask drops the file-type bits, leaving read, write and execute for the owner only.
    EXPECT_EQ(devconMode & 07777, 0700u);
    // Cleanup happens on this error path too.
    EXPECT_EQ(scratchLeftovers(), QStringList());
}

TEST_F(DetectionRun, RefusedScratchFolderStopsWithItsError) {
    setTimeScale("0.001");
    QtPump pump;
    test::RecordingShell shell;
    ScriptedPrompts prompts;
    // A plain file at the scratch path makes creating the folder fail.
    writeText(scratch(), "not a folder"); // the scratch folder's place is taken by a file

    const DetectedDevices devices = DeviceDetection(prompts, pump, shell).run();

    // Asking again after the run gives the error text for the same condition, and the prompt must
    // show exactly that text.
    const Result<QString> refused = scratchFolder();
    ASSERT_FALSE(refused.ok());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, refused.error());
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Error);
    // Detection stops before anything is started.
    EXPECT_TRUE(shell.started.empty());
    EXPECT_EQ(devices, DetectedDevices());
}

} // namespace
} // namespace vellumo
