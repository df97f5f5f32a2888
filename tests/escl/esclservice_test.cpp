/*
 * Runs the eSCL scan service end to end over real loopback sockets. A rig builds the service on a
 * fake scanner and serves it with HttpServer on 127.0.0.2. It speaks raw HTTP/1.1 to post scan
 * jobs, fetch pages through NextDocument, delete jobs, and read status and capabilities. The tests
 * check that an eSCL job and local scanning (host state, document holder, pipeline) shut each
 * other out, and that nothing is ever shown as a prompt on this machine.
 */
#include "escl/esclservice.h"
#include "escl/httpserver.h"
#include "scanning/scanningrig.h"

#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

const QHostAddress kHost(QStringLiteral("127.0.0.2"));
// The %1 is filled with the input source by post() through QString::arg; the test of a running job
// expects Grayscale8 to reach the scanner as pixel type 1 and XResolution as a resolution of 150.
const QByteArray kSettings = "<scan:ScanSettings xmlns:scan=\"http://schemas.hp.com/imaging/escl/2011/05/03\" "
                             "xmlns:pwg=\"http://www.pwg.org/schemas/2010/12/sm\"><pwg:InputSource>%1</pwg:InputSource>"
                             "<scan:ColorMode>Grayscale8</scan:ColorMode><scan:XResolution>150</scan:XResolution>"
                             "<scan:Intent>Photo</scan:Intent></scan:ScanSettings>";

/// The eSCL service on a fake scanner, served on 127.0.0.2, with a raw HTTP client.
struct EsclRig : ScanningRig {
    // The lambda's device name is what the capabilities test expects as MakeAndModel.
    EsclService service{{scanner, pipeline, document, home.program()},
                        [] { return std::optional<DeviceEntry>(DeviceEntry{QStringLiteral("Noname frontend-tester"), 0}); }};
    // Each parsed request is forwarded with its peer address and reply object, under default
    // limits.
    HttpServer server{[this](const HttpRequest& r, const QHostAddress& peer, HttpReply reply) { service.handle(r, peer, reply); },
                      HttpServer::Limits{}};

    EsclRig() {
        // Offering a feeder by default lets Feeder jobs be accepted; the capabilities test
        // overwrites the whole offer.
        scanner.offered.feeder = true;
        // Port 0 lets the system pick a free port, so the base URL can only be set after listen,
        // once server.port() knows it.
        EXPECT_TRUE(server.listen(kHost, 0));
        service.setBaseUrl("http://127.0.0.2:" + QByteArray::number(server.port()));
    }
    // Opens a fresh connection per request and always sends Host and Content-Length, even 0, which
    // the request parser requires.
    QByteArray ask(const QByteArray& method, const QByteArray& path, const QByteArray& body = {}) {
        QTcpSocket socket;
        socket.connectToHost(kHost, server.port());
        socket.write(method + ' ' + path + " HTTP/1.1\r\nHost: x\r\nContent-Length: " + QByteArray::number(body.size()) +
                     "\r\n\r\n" + body);
        QByteArray answer;
        (void)QTest::qWaitFor([&] {
            answer += socket.readAll();
            const qsizetype head = answer.indexOf("\r\n\r\n");
            const qsizetype length = answer.indexOf("Content-Length: ");
            // Done once the header end and the body declared by the first Content-Length (16 is
            // that label's length) have arrived; with the header ending at byte 100 and length 5,
            // at least 109 bytes are needed. A reply without Content-Length waits the full 10 s.
            return head > 0 && length > 0 && answer.size() >= head + 4 + answer.mid(length + 16).split('\r')[0].toInt();
        }, 10000);
        return answer;
    }
    QByteArray post(const char* source = "Platen") { return ask("POST", "/eSCL/ScanJobs", QString::fromLatin1(kSettings).arg(QLatin1String(source)).toLatin1()); }
    // Cuts from the first "/eSCL/ScanJobs/" to the end of its line, so
    // ".../eSCL/ScanJobs/<id>\r\n" in the created reply gives "/eSCL/ScanJobs/<id>".
    static QByteArray job(const QByteArray& created) {
        const qsizetype at = created.indexOf("/eSCL/ScanJobs/");
        return created.mid(at, created.indexOf("\r\n", at) - at);
    }
    // Bytes 9 to 11 of "HTTP/1.1 201 Created" are "201".
    static int status(const QByteArray& answer) { return answer.mid(9, 3).toInt(); }
};

TEST(EsclService, AJobIsRefusedWhileThisMachineOrAnotherJobUsesTheScanner) {
    struct Case {
        const char* name;
        std::function<void(EsclRig&)> prepare;
    };
    const Case cases[] = {
        {"local scan under way", [](EsclRig& r) { r.document.scan().hostState = QStringLiteral("3"); }},
        {"a local job holds the page", [](EsclRig& r) { r.document.setHolder(QStringLiteral("扫描后自动保存")); }},
        {"a sharing client is served", [](EsclRig& r) { r.document.scan().hostState = QStringLiteral("2"); }},
        {"an eSCL job scans", [](EsclRig& r) { ASSERT_EQ(EsclRig::status(r.post()), 201); }},
    };
    // A fresh rig per case, so no busy state carries over from the case before.
    for (const Case& c : cases) {
        EsclRig rig;
        // Nothing is scripted; the last case relies on its first job still holding the scanner
        // when the second post arrives.
        rig.scanner.silentWhenUnscripted = true;
        c.prepare(rig);
        EXPECT_EQ(EsclRig::status(rig.post()), 503) << c.name;
        // ScannerStatus reports Processing whether the scanner is busy locally or with an eSCL
        // job.
        EXPECT_TRUE(rig.ask("GET", "/eSCL/ScannerStatus").contains("<pwg:State>Processing</pwg:State>")) << c.name;
        EXPECT_TRUE(rig.prompts.shown.empty()) << c.name;
    }
}

TEST(EsclService, ALocalScanIsRefusedWhileAJobScansAndThePageNeverReachesTheBoard) {
    EsclRig rig;
    rig.scanner.script.push_back({{FakeScanner::bmpPage(40, 60, Qt::red)}, {}, true, 2000});
    const QByteArray created = rig.post();
    ASSERT_EQ(EsclRig::status(created), 201) << created.toStdString();
    // Grayscale8 and XResolution 150 from kSettings arrive at the fake scanner as pixel type 1 at
    // 150.
    EXPECT_EQ(rig.scanner.acquisitions.back().pixelType, 1);
    EXPECT_EQ(rig.scanner.resolution, 150);
    // While the job runs, local use is refused: the message names the eSCL job with the client's
    // 127.0.0. address prefix, and the pipeline cannot start.
    const Status free = rig.document.checkFree();
    ASSERT_FALSE(free.ok());
    EXPECT_TRUE(free.error().contains(QStringLiteral("eSCL 扫描（127.0.0.")));
    EXPECT_FALSE(rig.pipeline.canStart());

    // NextDocument waits for the page, then the job has no more.
    const QByteArray page = rig.ask("GET", EsclRig::job(created) + "/NextDocument");
    ASSERT_EQ(EsclRig::status(page), 200);
    const QImage received = QImage::fromData(page.mid(page.indexOf("\r\n\r\n") + 4), "JPEG");
    EXPECT_EQ(received.size(), QSize(40, 60));
    // Red above 200 rather than exactly 255 leaves room for JPEG loss.
    EXPECT_GT(qRed(received.pixel(20, 30)), 200);
    EXPECT_EQ(EsclRig::status(rig.ask("GET", EsclRig::job(created) + "/NextDocument")), 404);
    // The page went only to the client: the board holds no image, the document is free again and
    // the host state is back to "0".
    EXPECT_TRUE(rig.document.currentImage().isNull());
    EXPECT_TRUE(rig.document.checkFree().ok());
    EXPECT_EQ(rig.document.scan().hostState, QStringLiteral("0"));
    EXPECT_TRUE(rig.prompts.shown.empty()) << rig.shown().toStdString();
}

TEST(EsclService, AFeederJobGivesEverySheetInOrderThenEnds) {
    EsclRig rig;
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    rig.scanner.script.push_back({{FakeScanner::bmpPage(30, 30, colours[0]), FakeScanner::bmpPage(30, 30, colours[1]),
                                   FakeScanner::bmpPage(30, 30, colours[2])},
                                  kFeederEmpty, true, 0});
    const QByteArray created = rig.post("Feeder");
    ASSERT_EQ(EsclRig::status(created), 201);
    EXPECT_TRUE(rig.scanner.acquisitions.back().feeder);
    for (const QColor& colour : colours) {
        const QByteArray page = rig.ask("GET", EsclRig::job(created) + "/NextDocument");
        ASSERT_EQ(EsclRig::status(page), 200);
        // Each sheet's centre colour is checked within 8 per channel, allowing for JPEG loss.
        const QColor got = QImage::fromData(page.mid(page.indexOf("\r\n\r\n") + 4), "JPEG").pixelColor(15, 15);
        EXPECT_NEAR(got.red(), colour.red(), 8);
        EXPECT_NEAR(got.green(), colour.green(), 8);
        EXPECT_NEAR(got.blue(), colour.blue(), 8);
    }
    EXPECT_EQ(EsclRig::status(rig.ask("GET", EsclRig::job(created) + "/NextDocument")), 404);
    // The empty feeder ended the batch: no error box on this machine.
    EXPECT_TRUE(rig.prompts.shown.empty()) << rig.shown().toStdString();
}

TEST(EsclService, DeleteCancelsTheRunningJobAndFreesTheScanner) {
    EsclRig rig;
    rig.scanner.silentWhenUnscripted = true;
    const QByteArray created = rig.post();
    ASSERT_EQ(EsclRig::status(created), 201);
    // Only the job named is deleted.
    EXPECT_EQ(EsclRig::status(rig.ask("DELETE", EsclRig::job(created) + "x")), 404);
    EXPECT_EQ(EsclRig::status(rig.ask("DELETE", EsclRig::job(created))), 200);
    // Cancelling finishes asynchronously, so the test waits up to 5 s for the pipeline to become
    // free.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.pipeline.canStart(); }, 5000));
    EXPECT_TRUE(rig.ask("GET", "/eSCL/ScannerStatus").contains("<pwg:JobState>Canceled</pwg:JobState>"));
    // With the scanner answering again, a new post returning 201 shows the cancelled job no longer
    // holds it.
    rig.scanner.silentWhenUnscripted = false;
    EXPECT_EQ(EsclRig::status(rig.post()), 201);
}

TEST(EsclService, CapabilitiesDescribeTheSharedScanner) {
    EsclRig rig;
    // The size is in millimetres and is listed in three-hundredths of an inch: 215.9 / 25.4 × 300
    // = 2550 and 297 / 25.4 × 300 ≈ 3507.9, rounded to 3508.
    rig.scanner.offered = {true, {75, 150, 300}, 215.9, 297};
    const QByteArray answer = rig.ask("GET", "/eSCL/ScannerCapabilities");
    ASSERT_EQ(EsclRig::status(answer), 200);
    for (const char* part : {"<pwg:MakeAndModel>Noname frontend-tester</pwg:MakeAndModel>", "<scan:Platen>",
                             "<scan:Adf>", "<scan:MaxWidth>2550</scan:MaxWidth>", "<scan:MaxHeight>3508</scan:MaxHeight>",
                             "<scan:XResolution>150</scan:XResolution>", "<scan:ColorMode>BlackAndWhite1</scan:ColorMode>",
                             "<pwg:DocumentFormat>application/pdf</pwg:DocumentFormat>"})
        EXPECT_TRUE(answer.contains(part)) << part;
    // A path outside /eSCL, or one climbing out of it with "..", is answered 404; a known path
    // with an unsupported method gets 405.
    EXPECT_EQ(EsclRig::status(rig.ask("GET", "/etc/passwd")), 404);
    EXPECT_EQ(EsclRig::status(rig.ask("GET", "/eSCL/../etc/passwd")), 404);
    EXPECT_EQ(EsclRig::status(rig.ask("PUT", "/eSCL/ScannerStatus")), 405);
}

} // namespace
} // namespace vellumo::test
