/*
 * Tests sharing one picture over TCP between loopback addresses. It covers the reply format
 * (imageResponse, readImageResponseHeader), the one request accepted (readImageRequest),
 * ImageDownload as client and ImageServer as server. CannedServer stands in for a server, so the
 * download's handling of bad or oversized replies can be driven byte by byte. visit and Crowd
 * stand in for clients, each bound to its own 127.0.0.x address so the server can tell them apart.
 * Waits run the Qt event loop through QTest::qWaitFor or QtPump, because sockets only progress
 * while events are processed.
 */
#include "platform/qtpump.h"
#include "sharing/imagedownload.h"
#include "sharing/imagerequest.h"
#include "sharing/imageserver.h"
#include "imaging/picturefile.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace vellumo::test {
namespace {

// The request the server answers with the image. readImageRequest still finds it without the Host
// line or after leading bytes, as the "xxGET" case shows.
const QByteArray kRequest = "GET / HTTP/1.1\r\nHost: 127.0.0.2\r\n\r\n";

TEST(ImageResponse, HasTheExactBytesAndLength) {
    // Placeholders inside the image stay as they are: the image goes in last.
    const QByteArray image = QByteArray("BMfilesize filename2 ") + QByteArray::fromHex("CEC4BCFECAFDBEDD") + '\0';
    // The header is written by hand with Content-Length 30, so the ASSERT below guards this
    // literal against a change in the image bytes.
    const QByteArray header = QByteArray("HTTP/1.1 200 OK\r\nServer: ") + QByteArray::fromHex("CEC4BCFEB4ABCAE4") +
                              "\r\nContent-Disposition: attachment; filename=\"image\"\r\n"
                              "Content-Length: 30";
    ASSERT_EQ(image.size(), 30);
    EXPECT_EQ(imageResponse(image), header + "\r\n\r\n" + image);
    // Given just the header text without the closing blank line, the parser yields the announced
    // length.
    const Result<qint64> length = readImageResponseHeader(header);
    ASSERT_TRUE(length.ok()) << length.error().toStdString();
    EXPECT_EQ(*length, 30);
}

/// Serves one fixed answer to whoever connects to 127.0.0.2:3050, then closes. The answer may
/// come in two parts, the second a moment after the first.
class CannedServer {
public:
    CannedServer(QByteArray first, QByteArray later) : m_first(std::move(first)), m_later(std::move(later)) {
        EXPECT_TRUE(m_server.listen(QHostAddress("127.0.0.2"), 3050));
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            QTcpSocket* client = m_server.nextPendingConnection();
            client->write(m_first);
            // The second part waits 50 ms on a timer owned by the client socket. This way the
            // download sees the first part alone, then the rest and the close.
            QTimer::singleShot(50, client, [this, client] {
                client->write(m_later);
                client->disconnectFromHost();
            });
        });
    }

private:
    QByteArray m_first;
    QByteArray m_later;
    QTcpServer m_server;
};

Result<QByteArray> download(const QByteArray& answer, const QByteArray& later = {}) {
    CannedServer server(answer, later);
    ImageDownload download(ShareAddresses::fixed({"127.0.0.3"}));
    bool ended = false;
    QObject::connect(&download, &ImageDownload::ended, [&] { ended = true; });
    EXPECT_TRUE(download.start("127.0.0.2", 3050));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }, 5000));
    return download.result();
}

TEST(ImageDownload, TakesExactlyTheAnnouncedBodyOfAnImageResponse) {
    const QByteArray whole = imageResponse("BM1234");
    struct Case { const char* name; QByteArray answer; };
    // Every refused answer must end with a non-empty error. The 9000-byte header never reaches its
    // blank line, and the huge length is above the picture cap.
    const Case refused[] = {
        {"body cut short", whole.left(whole.size() - 2)},
        {"more than its length", whole + "x"},
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"},
        {"no length", "HTTP/1.1 200 OK\r\n\r\nBM"},
        {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -4\r\n\r\n"},
        {"over the picture cap", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n"},
        {"endless header", "HTTP/1.1 200 OK\r\n" + QByteArray(9000, 'h')},
        {"nothing", QByteArray()},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        const Result<QByteArray> got = download(c.answer);
        EXPECT_FALSE(got.ok());
        EXPECT_FALSE(got.error().isEmpty());
    }
    // The body and more than it after the header has been read.
    const qsizetype headerLength = whole.indexOf("\r\n\r\n") + 4;
    {
        // Here the extra byte comes 50 ms after the header, together with the body. Excess is
        // therefore refused even when the body arrives in a later read than the header.
        const Result<QByteArray> got = download(whole.left(headerLength), whole.mid(headerLength) + "x");
        EXPECT_FALSE(got.ok());
        EXPECT_FALSE(got.error().isEmpty());
    }
    const Result<QByteArray> got = download(whole);
    ASSERT_TRUE(got.ok()) << got.error().toStdString();
    EXPECT_EQ(got.value(), "BM1234");
}

// A host that announces the largest picture and then sends a trickle costs the client the
// trickle, not the announcement.
TEST(ImageDownload, HoldsMemoryOnlyForWhatArrived) {
    // The length announced is the largest allowed picture, but only "BM" follows before the close.
    // Peak heldBytes, sampled on every poll of the wait, must stay under 64 KiB.
    const QByteArray header = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(kMaxPictureFileBytes) + "\r\n\r\n";
    CannedServer server(header + "BM", QByteArray());
    ImageDownload download(ShareAddresses::fixed({"127.0.0.3"}));
    bool ended = false;
    QObject::connect(&download, &ImageDownload::ended, [&] { ended = true; });
    ASSERT_TRUE(download.start("127.0.0.2", 3050));
    qsizetype held = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        held = std::max(held, download.heldBytes());
        return ended;
    }, 5000));
    EXPECT_FALSE(download.result().ok());
    EXPECT_GT(held, 0);
    EXPECT_LT(held, 64 * 1024);
}

// Only "GET / HTTP/1.1" in exact case counts as Image. A partial version or another path stays
// Incomplete. Anything over kMaxImageRequestBytes is TooLarge, even when a valid request follows
// the filler.
TEST(ImageRequest, OnlyTheImageLineWithinTheLimitCounts) {
    EXPECT_EQ(readImageRequest(kRequest), ImageRequest::Image);
    EXPECT_EQ(readImageRequest("xxGET / HTTP/1.1"), ImageRequest::Image);
    EXPECT_EQ(readImageRequest("GET / HTTP/1."), ImageRequest::Incomplete);
    EXPECT_EQ(readImageRequest("GET /etc/passwd HTTP/1.1\r\n\r\n"), ImageRequest::Incomplete);
    EXPECT_EQ(readImageRequest("get / http/1.1"), ImageRequest::Incomplete);
    EXPECT_EQ(readImageRequest(QByteArray(kMaxImageRequestBytes + 1, 'a')), ImageRequest::TooLarge);
    EXPECT_EQ(readImageRequest(QByteArray(kMaxImageRequestBytes, 'a') + kRequest), ImageRequest::TooLarge);
}

/// A client on its own loopback address: what it received and whether the server closed on it.
struct Visit {
    QByteArray received;
    bool closed = false;
};

// Binds to `from`, connects, sends `request` and waits up to waitMs for the server to close. The
// wait's result is ignored, so the caller judges `closed` itself.
Visit visit(const QString& from, const QByteArray& request, int waitMs = 3000) {
    QTcpSocket socket;
    Visit seen;
    EXPECT_TRUE(socket.bind(QHostAddress(from)));
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { seen.received += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, [&] { seen.closed = true; });
    socket.connectToHost(QHostAddress("127.0.0.2"), 3050);
    EXPECT_TRUE(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 3000));
    socket.write(request);
    [[maybe_unused]] const bool closed = QTest::qWaitFor([&] { return seen.closed; }, waitMs);
    return seen;
}

class ImageServerOnLoopback : public ::testing::Test {
protected:
    ImageServerOnLoopback() {
        EXPECT_TRUE(server.listen(3050));
        server.share(image, "127.0.0.3");
    }
    QByteArray image = QByteArray("BM") + QByteArray(100000, 'p');
    bool serving = true;
    // The serving callback reads the fixture flag at each request, so a test can switch sharing
    // off between visits. The 300 lets the idle visit below close well within visit's 3000 ms
    // wait.
    ImageServer server{ShareAddresses::fixed({"127.0.0.2"}), [this] { return serving; }, 300};
};

TEST_F(ImageServerOnLoopback, TheOwnerGetsTheImageAndTheConnectionEnds) {
    const Visit owner = visit("127.0.0.3", kRequest);
    EXPECT_TRUE(owner.closed);
    EXPECT_EQ(owner.received, imageResponse(image));
    // It may come again.
    EXPECT_EQ(visit("127.0.0.3", kRequest).received, imageResponse(image));
}

TEST_F(ImageServerOnLoopback, EveryOtherVisitIsClosedWithoutAByte) {
    struct Case { const char* name; QString from; QByteArray request; bool serve; };
    const Case cases[] = {
        {"a third address", "127.0.0.4", kRequest, true},
        {"another path", "127.0.0.3", "GET /../boot.ini HTTP/1.1\r\n\r\n", true},
        {"too long a request", "127.0.0.3", QByteArray(kMaxImageRequestBytes + 10, 'a') + kRequest, true},
        {"nothing sent (idle limit)", "127.0.0.3", QByteArray(), true},
        {"sharing switched off", "127.0.0.3", kRequest, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is set before the visit, so the callback sees this row's value when the request
        // arrives.
        serving = c.serve;
        const Visit seen = visit(c.from, c.request);
        EXPECT_TRUE(seen.closed);
        EXPECT_TRUE(seen.received.isEmpty());
    }
    // The server still answers its owner afterwards.
    serving = true;
    EXPECT_EQ(visit("127.0.0.3", kRequest).received, imageResponse(image));
}

/// Connections from loopback addresses that send nothing; `open()` tells which are still open.
struct Crowd {
    // The sockets connect but never write. Their connections are only made while open() pumps
    // events.
    explicit Crowd(const QStringList& from) {
        for (const QString& address : from) {
            auto& socket = sockets.emplace_back(std::make_unique<QTcpSocket>());
            EXPECT_TRUE(socket->bind(QHostAddress(address)));
            socket->connectToHost(QHostAddress("127.0.0.2"), 3050);
        }
    }
    /// Once the server has had time to close what it refuses.
    std::vector<bool> open(QtPump& pump) {
        // The always-true condition just runs the event loop for 300 ms.
        pump.waitWhile([] { return true; }, 300, 1);
        std::vector<bool> states;
        for (const auto& socket : sockets)
            states.push_back(socket->state() == QAbstractSocket::ConnectedState);
        return states;
    }
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
};

// More connections than the limits allow, from one address and in all, are closed at once;
// the ones within them wait for their idle limit as before.
TEST(ImageServerLimits, ConnectionsArePerAddressAndInAllBounded) {
    QtPump pump;
    ImageServer server{ShareAddresses::fixed({"127.0.0.2"}), [] { return true; }, 10000};
    ASSERT_TRUE(server.listen(3050));
    // The static_assert ties the expected vectors to the limits. Three sockets from one address
    // leave the third closed. The first crowd's two stay open under the 10000 idle limit, so six
    // of the next seven bring the total to 8, and the seventh is refused.
    static_assert(ImageServer::kMaxPerAddress == 2 && ImageServer::kMaxConnections == 8);
    Crowd sameAddress({"127.0.0.3", "127.0.0.3", "127.0.0.3"});
    EXPECT_EQ(sameAddress.open(pump), (std::vector<bool>{true, true, false}));
    Crowd others({"127.0.0.4", "127.0.0.4", "127.0.0.5", "127.0.0.5", "127.0.0.6", "127.0.0.6", "127.0.0.7"});
    EXPECT_EQ(others.open(pump), (std::vector<bool>{true, true, true, true, true, true, false}));
}

// A client that asks and then reads only a trickle is closed at the transfer limit.
TEST(ImageServerLimits, AStalledTransferIsClosedAtItsLimit) {
    QtPump pump;
    // A 64 MiB image with a 500 limit for the transfer, per the test's comment, while the idle
    // limit stays at 10000.
    ImageServer server{ShareAddresses::fixed({"127.0.0.2"}), [] { return true; }, 10000, 500};
    ASSERT_TRUE(server.listen(3050));
    server.share(QByteArray(64 * 1024 * 1024, 'p'), "127.0.0.3");
    QTcpSocket reader;
    // A small read buffer and 1024-byte reads per poll keep the client far slower than the
    // transfer needs, so only the limit can end it within eight seconds.
    reader.setReadBufferSize(4096);
    ASSERT_TRUE(reader.bind(QHostAddress("127.0.0.3")));
    reader.connectToHost(QHostAddress("127.0.0.2"), 3050);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader.state() == QAbstractSocket::ConnectedState; }, 3000));
    reader.write(kRequest);
    bool closed = false;
    QObject::connect(&reader, &QTcpSocket::disconnected, [&] { closed = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] {
        reader.read(1024);
        return closed;
    }, 8000));
}

TEST_F(ImageServerOnLoopback, TheDownloadReadsTheImageFromTheOwnersAddress) {
    ImageDownload download(ShareAddresses::fixed({"127.0.0.3"}));
    bool ended = false;
    QObject::connect(&download, &ImageDownload::ended, [&] { ended = true; });
    ASSERT_TRUE(download.start("127.0.0.2", 3050));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 5000));
    ASSERT_TRUE(download.result().ok()) << download.result().error().toStdString();
    EXPECT_EQ(download.result().value(), image);

    ImageDownload stranger(ShareAddresses::fixed({"127.0.0.4"}));
    ended = false;
    QObject::connect(&stranger, &ImageDownload::ended, [&] { ended = true; });
    ASSERT_TRUE(stranger.start("127.0.0.2", 3050));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 5000));
    EXPECT_FALSE(stranger.result().ok());
    // A test address list never reaches beyond loopback.
    EXPECT_FALSE(stranger.start("192.0.2.1", 3050));
}

} // namespace
} // namespace vellumo::test
