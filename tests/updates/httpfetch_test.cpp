/*
 * Tests fetch(), an HTTP GET with byte and time limits that reports one Result<QByteArray> through
 * a callback. Bodies within the limit arrive whether or not their size is declared, while error
 * statuses and oversized bodies fail. Other schemes and .invalid hosts fail without creating a
 * QNetworkReply. Redirects are vetted by redirectRefusal and capped at three. Silent and trickling
 * servers hit the time limits, and a fetch whose manager and context are destroyed never calls
 * back. Fetcher wraps a single call and waits on the event loop for its answer.
 */
#include "support/loopbackhttp.h"
#include "updates/httpfetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

namespace vellumo::test {
namespace {

// 1024 is the body limit: /page sends exactly 1024 bytes and passes, while /declared sends 1025
// and fails. The second field is a wait limit that the silent-server test lowers to 300.
constexpr FetchLimits kLimits{1024, 5000};

/// Fetches and waits for the result.
struct Fetcher {
    QNetworkAccessManager network;
    QObject context;
    // Stays empty until the callback runs, which is what wait() polls for.
    std::optional<Result<QByteArray>> result;
    bool doneInsideCall = false;
    bool returned = false;

    QNetworkReply* start(const QUrl& url, FetchLimits limits = kLimits) {
        QNetworkReply* reply = fetch(network, url, limits, &context, [this](Result<QByteArray> r) {
            // returned is set only after fetch() has come back. A callback run synchronously
            // inside fetch() therefore finds it false and sets doneInsideCall, and the tests
            // require the answer to come later.
            doneInsideCall = !returned;
            result = std::move(r);
        });
        returned = true;
        return reply;
    }
    const Result<QByteArray>& wait() {
        // Spins the event loop for up to 20 s until the callback has stored a result.
        EXPECT_TRUE(QTest::qWaitFor([this] { return result.has_value(); }, 20000));
        return *result;
    }
};

TEST(HttpFetch, GetsTheBodyWithinItsLimit) {
    LoopbackHttp server;
    server.answer(QStringLiteral("/page"), QByteArray(1024, 'a'));
    // Going by its path, /unsized serves its body without a declared length, so the limit must
    // also hold while the body streams.
    server.answer(QStringLiteral("/unsized"), LoopbackHttp::Answer{200, "streamed", {}, false, true});
    for (const char* path : {"/page", "/unsized"}) {
        Fetcher f;
        f.start(server.url(QString::fromLatin1(path)));
        const Result<QByteArray>& got = f.wait();
        ASSERT_TRUE(got) << path << got.error().toStdString();
        EXPECT_EQ(*got, QByteArray(path) == "/page" ? QByteArray(1024, 'a') : QByteArray("streamed")) << path;
        // Even a successful answer must come from the event loop, never from inside the fetch()
        // call.
        EXPECT_FALSE(f.doneInsideCall);
    }
}

TEST(HttpFetch, FailsOnErrorsAndOversizedBodies) {
    LoopbackHttp server;
    server.answer(QStringLiteral("/declared"), QByteArray(1025, 'a'));
    // 5000 streamed bytes pass the 1024-byte limit partway through reading, with no declared
    // length to refuse up front.
    server.answer(QStringLiteral("/streamed"), LoopbackHttp::Answer{200, QByteArray(5000, 'b'), {}, false, true});
    server.answer(QStringLiteral("/error"), LoopbackHttp::Answer{500, "oops"});
    // /missing has no registered answer, so it is a failed lookup on a live server.
    for (const char* path : {"/declared", "/streamed", "/error", "/missing"}) {
        Fetcher f;
        f.start(server.url(QString::fromLatin1(path)));
        EXPECT_FALSE(f.wait()) << path;
    }
}

// The built-in placeholders and addresses that are no web links never become a request.
TEST(HttpFetch, PlaceholderHostsAndOtherSchemesFailWithoutARequest) {
    // Hosts under .invalid are refused regardless of letter case or a trailing dot, as is the bare
    // host "invalid". The file, ftp and empty-host URLs are refused for not being usable web
    // addresses.
    for (const char* url : {"http://update.vellumo.invalid/up/vlmo.html", "https://WWW.VELLUMO.INVALID./x",
                            "http://invalid/", "file:///etc/passwd", "ftp://127.0.0.1/", "http:///nohost"}) {
        Fetcher f;
        // A refused URL returns no reply and leaves no QNetworkReply under the manager.
        EXPECT_EQ(f.start(QUrl(QString::fromLatin1(url))), nullptr) << url;
        EXPECT_TRUE(f.network.findChildren<QNetworkReply*>().isEmpty()) << url;
        // The failure is still delivered, but only later from the event loop, which wait() then
        // collects.
        EXPECT_FALSE(f.result.has_value()) << "must not answer inside the call: " << url;
        EXPECT_FALSE(f.wait()) << url;
    }
}

TEST(HttpFetch, FollowsAtMostThreeRedirects) {
    LoopbackHttp server;
    server.answer(QStringLiteral("/end"), QByteArray("arrived"));
    // Builds the chain /r1 → /end and /rN → /r(N-1). So /r3 takes three redirects (r3, r2, r1,
    // then end) and succeeds, while /r4 needs a fourth and fails.
    for (int i = 1; i <= 4; ++i)
        server.answer(QStringLiteral("/r%1").arg(i),
                      LoopbackHttp::Answer{302, {}, i == 1 ? QByteArray("/end") : "/r" + QByteArray::number(i - 1)});
    // A redirect to a refused target fails even when it is the first hop.
    server.answer(QStringLiteral("/toplaceholder"),
                  LoopbackHttp::Answer{302, {}, "http://update.vellumo.invalid/up/vlmo.html"});
    server.answer(QStringLiteral("/tofile"), LoopbackHttp::Answer{302, {}, "file:///etc/passwd"});
    const struct { const char* path; bool ok; } cases[] = {
        {"/r3", true}, {"/r4", false}, {"/toplaceholder", false}, {"/tofile", false},
    };
    for (const auto& c : cases) {
        Fetcher f;
        f.start(server.url(QString::fromLatin1(c.path)));
        const Result<QByteArray>& got = f.wait();
        EXPECT_EQ(got.ok(), c.ok) << c.path << " " << got.error().toStdString();
        if (c.ok) {
            EXPECT_EQ(*got, QByteArray("arrived"));
        }
    }
}

TEST(HttpFetch, RedirectRules) {
    // redirectRefusal returns an empty string when the hop may be followed, and count is the
    // number of that hop. Upgrading http to https is allowed. Moving from https to http is refused
    // even on the same host. A fourth hop is refused, as are .invalid hosts and data URLs.
    const struct { const char* from; const char* to; int count; bool followed; } cases[] = {
        {"http://a.example/", "https://b.example/", 1, true},
        {"https://a.example/", "https://b.example/", 3, true},
        {"https://a.example/", "http://a.example/", 1, false},
        {"http://a.example/", "http://b.example/", 4, false},
        {"http://a.example/", "http://b.invalid/", 1, false},
        {"http://a.example/", "data:text/plain,x", 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(redirectRefusal(QUrl(QString::fromLatin1(c.from)), QUrl(QString::fromLatin1(c.to)), c.count).isEmpty(),
                  c.followed)
            << c.from << " -> " << c.to;
}

// A server that accepts the connection and never answers.
TEST(HttpFetch, GivesUpOnASilentServer) {
    LoopbackHttp server;
    // The fourth Answer field set makes the server accept the request and never reply.
    server.answer(QStringLiteral("/silent"), LoopbackHttp::Answer{200, {}, {}, true});
    Fetcher f;
    // A limit of 300 instead of 5000 keeps the silent wait short.
    f.start(server.url(QStringLiteral("/silent")), FetchLimits{1024, 300});
    EXPECT_FALSE(f.wait());
    // Exactly one recorded request shows the fetch reached the server and was not repeated.
    EXPECT_EQ(server.requests(), QStringList{QStringLiteral("/silent")});
}

// A server that answers with a byte every 100 ms: never idle for long, never done.
TEST(HttpFetch, GivesUpOnATricklingServerAtTheOverallLimit) {
    // A raw QTcpServer is used so the test controls the pace of every byte written.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::newConnection, [&server] {
        QTcpSocket* client = server.nextPendingConnection();
        // The server promises 1000 bytes but sends one every 100 ms, which would take about 100 s.
        // Each gap stays under the 300 idle limit, so only the overall limit of 1000 can end the
        // fetch.
        client->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
        auto* drip = new QTimer(client);
        QObject::connect(drip, &QTimer::timeout, client, [client] { client->write("x"); });
        drip->start(100);
    });
    Fetcher f;
    f.start(QUrl(QStringLiteral("http://127.0.0.1:%1/trickle").arg(server.serverPort())), FetchLimits{1024, 300, 1000});
    EXPECT_FALSE(f.wait());
}

// The manager and context are destroyed while the request still waits. Waiting afterwards shows
// the callback is never run.
TEST(HttpFetch, AnAbandonedFetchNeverAnswers) {
    LoopbackHttp server;
    server.answer(QStringLiteral("/silent"), LoopbackHttp::Answer{200, {}, {}, true});
    bool answered = false;
    {
        QNetworkAccessManager network;
        QObject context;
        fetch(network, server.url(QStringLiteral("/silent")), kLimits, &context,
              [&answered](Result<QByteArray>) { answered = true; });
        QTest::qWait(50);
    }
    QTest::qWait(50);
    EXPECT_FALSE(answered);
}

} // namespace
} // namespace vellumo::test
