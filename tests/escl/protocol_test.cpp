/*
 * Tests the eSCL protocol pieces on their own, without the scan service. readScanSettings turns a
 * ScanSettings XML document into EsclScanSettings or refuses it. capabilitiesXml writes the
 * capabilities document. parseHttpRequest reads one HTTP request from a byte buffer against size
 * caps. HttpServer's caps on connections and its idle and total time limits are checked over real
 * loopback sockets.
 */
#include "escl/esclxml.h"
#include "escl/httprequest.h"
#include "escl/httpserver.h"

#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

// Elements are matched by namespace URI: the first test ignores a ColorMode in another namespace,
// and a root without the namespace is refused.
const QByteArray kOpen = "<scan:ScanSettings xmlns:scan=\"http://schemas.hp.com/imaging/escl/2011/05/03\" "
                         "xmlns:pwg=\"http://www.pwg.org/schemas/2010/12/sm\">";
const QByteArray kClose = "</scan:ScanSettings>";

// Unknown elements (Version, Intent, a nested Vendor block) are skipped. BlackAndWhite1 gives
// pixel type 0, and the foreign-namespace Grayscale8 after it does not override that. The region's
// 2480 × 1754 are taken in ThreeHundredthsOfInches as width and height.
TEST(ScanSettingsDocument, ReadsWhatAClientSendsAndSkipsWhatItDoesNotKnow) {
    const Result<EsclScanSettings> read = readScanSettings(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + kOpen +
        "<pwg:Version>2.0</pwg:Version><scan:Intent>Document</scan:Intent>"
        "<pwg:ScanRegions><pwg:ScanRegion><pwg:ContentRegionUnits>escl:ThreeHundredthsOfInches</pwg:ContentRegionUnits>"
        "<pwg:XOffset>0</pwg:XOffset><pwg:YOffset>0</pwg:YOffset><pwg:Width>2480</pwg:Width><pwg:Height>1754</pwg:Height>"
        "<scan:Vendor><scan:Deep>x</scan:Deep></scan:Vendor></pwg:ScanRegion></pwg:ScanRegions>"
        "<pwg:InputSource>Feeder</pwg:InputSource><scan:ColorMode>BlackAndWhite1</scan:ColorMode>"
        "<other:ColorMode xmlns:other=\"urn:other\">Grayscale8</other:ColorMode>"
        "<scan:XResolution>600</scan:XResolution><scan:YResolution>600</scan:YResolution>"
        "<pwg:DocumentFormat>application/pdf</pwg:DocumentFormat>" + kClose);
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    EXPECT_TRUE(read->feeder);
    EXPECT_EQ(read->pixelType, 0);
    EXPECT_EQ(read->resolution, 600);
    EXPECT_EQ(read->width, 2480);
    EXPECT_EQ(read->height, 1754);
    EXPECT_EQ(read->format, "application/pdf");
}

// Every document here must fail: malformed or unclosed XML, the wrong or un-namespaced root,
// unknown values, a zero resolution, a width past the reader's cap, a nonzero offset, units other
// than three-hundredths of an inch, an element inside a number, and content after the root.
TEST(ScanSettingsDocument, RefusesWhatItCannotScan) {
    const struct {
        const char* name;
        QByteArray document;
    } cases[] = {
        {"not XML", "<scan:ScanSettings"},
        {"unclosed", kOpen + "<scan:ColorMode>RGB24</scan:ColorMode>"},
        {"root outside the namespace", "<ScanSettings><scan:ColorMode/></ScanSettings>"},
        {"another root", "<scan:ScanJob xmlns:scan=\"http://schemas.hp.com/imaging/escl/2011/05/03\"/>"},
        {"unknown source", kOpen + "<pwg:InputSource>Film</pwg:InputSource>" + kClose},
        {"unknown colour", kOpen + "<scan:ColorMode>CMYK64</scan:ColorMode>" + kClose},
        {"unknown format", kOpen + "<pwg:DocumentFormat>image/tiff</pwg:DocumentFormat>" + kClose},
        {"zero resolution", kOpen + "<scan:XResolution>0</scan:XResolution>" + kClose},
        {"huge width", kOpen + "<pwg:ScanRegions><pwg:ScanRegion><pwg:Width>99999999</pwg:Width></pwg:ScanRegion></pwg:ScanRegions>" + kClose},
        {"offset region", kOpen + "<pwg:ScanRegions><pwg:ScanRegion><pwg:XOffset>30</pwg:XOffset></pwg:ScanRegion></pwg:ScanRegions>" + kClose},
        {"other units", kOpen + "<pwg:ScanRegions><pwg:ScanRegion><pwg:ContentRegionUnits>Millimetres</pwg:ContentRegionUnits></pwg:ScanRegion></pwg:ScanRegions>" + kClose},
        {"element inside a number", kOpen + "<scan:XResolution><b>300</b></scan:XResolution>" + kClose},
        {"garbage after the root", kOpen + kClose + "<x>"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(readScanSettings(c.document).ok()) << c.name;
}

TEST(CapabilitiesDocument, ListsTheFeederOnlyWhenThereIsOne) {
    for (bool feeder : {false, true}) {
        // 210 mm at 300 per inch gives 210 / 25.4 × 300 ≈ 2480.3, listed as MaxWidth 2480. The
        // highest offered resolution, 300, is the maximum optical one. The name's <, & and > must
        // come out escaped.
        const QByteArray xml = capabilitiesXml({QStringLiteral("Demo <A&B>"), QStringLiteral("u-1"), {feeder, {100, 300}, 210, 297}});
        EXPECT_TRUE(xml.contains("<pwg:MakeAndModel>Demo &lt;A&amp;B&gt;</pwg:MakeAndModel>"));
        EXPECT_TRUE(xml.contains("<scan:MaxWidth>2480</scan:MaxWidth>"));
        EXPECT_TRUE(xml.contains("<scan:MaxOpticalXResolution>300</scan:MaxOpticalXResolution>"));
        EXPECT_EQ(xml.contains("<scan:Adf>"), feeder);
    }
}

TEST(HttpRequestReader, ReadsOneRequestAndCapsEveryPart) {
    const HttpLimits limits{64, 128, 256};
    const struct {
        const char* name;
        QByteArray bytes;
        HttpParse::State state;
        int failure;
    } cases[] = {
        {"partial line", "GET /eSCL/Scanner", HttpParse::State::Incomplete, 0},
        {"partial headers", "GET / HTTP/1.1\r\nHost: x\r\n", HttpParse::State::Incomplete, 0},
        {"partial body", "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\n12345", HttpParse::State::Incomplete, 0},
        {"long line before its end", "GET /" + QByteArray(100, 'a'), HttpParse::State::Failed, 414},
        {"long headers before their end", "GET / HTTP/1.1\r\nX: " + QByteArray(200, 'a'), HttpParse::State::Failed, 431},
        {"body over the cap", "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 257\r\n\r\n", HttpParse::State::Failed, 400},
        {"negative length", "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n", HttpParse::State::Failed, 400},
        {"two lengths", "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", HttpParse::State::Failed, 400},
        {"chunked", "POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n", HttpParse::State::Failed, 501},
        {"no host", "GET / HTTP/1.1\r\n\r\n", HttpParse::State::Failed, 400},
        {"bad version", "GET / HTTP/2.0\r\nHost: x\r\n\r\n", HttpParse::State::Failed, 505},
        {"bad target", "GET eSCL HTTP/1.1\r\nHost: x\r\n\r\n", HttpParse::State::Failed, 400},
        {"header without colon", "GET / HTTP/1.1\r\nHost x\r\n\r\n", HttpParse::State::Failed, 400},
        {"complete", "POST /eSCL/ScanJobs?a=1 HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\nabGET", HttpParse::State::Complete, 0},
    };
    for (const auto& c : cases) {
        // Every case is parsed with the same limits, and state and failure code are checked
        // together.
        const HttpParse parsed = parseHttpRequest(c.bytes, limits);
        EXPECT_EQ(parsed.state, c.state) << c.name;
        EXPECT_EQ(parsed.failure, c.failure) << c.name;
    }
    const QByteArray two = "POST /eSCL/ScanJobs?a=1 HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\nabGET";
    const HttpParse complete = parseHttpRequest(two, limits);
    // The query "?a=1" is not part of the path.
    EXPECT_EQ(complete.request.path, "/eSCL/ScanJobs");
    EXPECT_EQ(complete.request.body, "ab");
    // The next request's first bytes stay for the next read.
    EXPECT_EQ(complete.consumed, two.size() - 3);
}

/// A server whose handler answers every request with 200 "ok".
struct ServerRig {
    HttpServer server;
    int handled = 0;
    explicit ServerRig(HttpServer::Limits limits)
        : server([this](const HttpRequest&, const QHostAddress&, HttpReply reply) {
              // Counts handled requests, so a test can see that a connection was served before it
              // was closed.
              ++handled;
              reply.send(200, "text/plain", "ok");
          },
          limits) {
        EXPECT_TRUE(server.listen(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    }
    std::unique_ptr<QTcpSocket> connect(const char* from) {
        auto socket = std::make_unique<QTcpSocket>();
        // Binding the client to a chosen 127.0.0.x address makes the server see that address as
        // the peer, which the per-address cap counts.
        socket->bind(QHostAddress(QString::fromLatin1(from)));
        socket->connectToHost(QHostAddress(QStringLiteral("127.0.0.2")), server.port());
        EXPECT_TRUE(socket->waitForConnected(5000));
        return socket;
    }
    // True once the server has dropped the socket within ms; false means it is still open.
    static bool closedSoon(QTcpSocket& socket, int ms = 3000) {
        return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, ms);
    }
};

TEST(HttpServerLimits, CapsConnectionsPerAddressAndInAll) {
    HttpServer::Limits limits;
    limits.perAddress = 2;
    limits.total = 3;
    ServerRig rig(limits);
    auto a1 = rig.connect("127.0.0.3"), a2 = rig.connect("127.0.0.3"), a3 = rig.connect("127.0.0.3");
    EXPECT_TRUE(ServerRig::closedSoon(*a3));
    // b1 brings the total to 3, so b2 is over the total cap of 3 and is closed, while a1 stays
    // open.
    auto b1 = rig.connect("127.0.0.4"), b2 = rig.connect("127.0.0.4");
    EXPECT_TRUE(ServerRig::closedSoon(*b2));
    EXPECT_FALSE(ServerRig::closedSoon(*a1, 200));
    EXPECT_EQ(rig.server.connectionCount(), 3);
    // A freed place is taken again.
    a1->abort();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.server.connectionCount() == 2; }, 3000));
    // After a1 goes, the count is 2, so b3 fits both the total and its address's cap of 2.
    auto b3 = rig.connect("127.0.0.4");
    EXPECT_FALSE(ServerRig::closedSoon(*b3, 200));
}

TEST(HttpServerLimits, ClosesIdleAndEndlessConnectionsAndKeepsServing) {
    HttpServer::Limits limits;
    limits.idleMs = 300;
    limits.totalMs = 1500;
    ServerRig rig(limits);
    // Silent, or a request trickling in byte by byte: both closed at the idle limit.
    auto silent = rig.connect("127.0.0.3");
    auto trickle = rig.connect("127.0.0.3");
    trickle->write("GET /eSCL/ScannerStatus HTTP/1.1\r\n");
    EXPECT_TRUE(ServerRig::closedSoon(*silent));
    EXPECT_TRUE(ServerRig::closedSoon(*trickle));
    // A busy keep-alive client is closed at the total limit.
    auto busy = rig.connect("127.0.0.4");
    QElapsedTimer open;
    open.start();
    // A request every 100 ms keeps the connection from ever idling for 300 ms, so only the 1500 ms
    // total limit closes it. The 5 s bound ends the loop if the server never closes.
    while (busy->state() == QAbstractSocket::ConnectedState && open.elapsed() < 5000) {
        busy->write("GET /eSCL/ScannerStatus HTTP/1.1\r\nHost: x\r\n\r\n");
        QTest::qWait(100);
        // Draining the replies keeps them from piling up in the client's buffer.
        busy->readAll();
    }
    EXPECT_EQ(busy->state(), QAbstractSocket::UnconnectedState);
    EXPECT_LT(open.elapsed(), 3000);
    // At about one request per 100 ms over 1500 ms, more than 5 must have been answered before the
    // close.
    EXPECT_GT(rig.handled, 5);
    // After these closes, a new connection from the same address is still served.
    auto later = rig.connect("127.0.0.3");
    later->write("GET /eSCL/ScannerStatus HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return later->readAll().startsWith("HTTP/1.1 200 "); }, 3000));
}

} // namespace
} // namespace vellumo::test
