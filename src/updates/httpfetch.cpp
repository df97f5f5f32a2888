/*
 * Carries out a GET with size and time limits, following redirects by hand. fetch refuses unusable
 * addresses with a queued failure, sets the overall deadline and calls get. get sends one request
 * per hop with Qt's own redirects off and hands the reply to watchReply. watchReply keeps a shared
 * Transfer for the hop and aborts on an oversized or late answer. On finishing it reports a
 * failure, starts the next hop after redirectRefusal allows it, or passes the body to done, with
 * the deadline and redirect count carried from hop to hop.
 */
#include "updates/httpfetch.h"

#include "platform/tr.h"
#include "updates/weblink.h"

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace vellumo {

namespace {

/// What one reply has gathered so far.
struct Transfer {
    // Bytes read so far, never more than maxBytes + 1.
    QByteArray body;
    // The first reason for aborting; empty while the reply has not been refused.
    QString refusal;
};

void refuse(QNetworkReply* reply, Transfer& transfer, const QString& why) {
    // Only the first reason is kept, so a later abort for size cannot hide an earlier timeout.
    if (transfer.refusal.isEmpty())
        transfer.refusal = why;
    // Aborting makes the reply finish, and the finished handler then reports the stored reason.
    reply->abort();
}

bool isRedirect(QNetworkReply* reply) {
    // A reply without a status code reads as 0 and is not a redirect.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 300 && status <= 399;
}

/// Where a redirect answer points, relative targets resolved; empty when it names none.
QUrl redirectTarget(QNetworkReply* reply) {
    const QByteArray location = reply->rawHeader("Location").trimmed();
    // Parsed in strict mode; a relative Location resolves against the address of the hop that
    // returned it.
    return location.isEmpty() ? QUrl() : reply->url().resolved(QUrl::fromEncoded(location, QUrl::StrictMode));
}

QNetworkReply* get(QNetworkAccessManager& network, const QUrl& url, FetchLimits limits, QDeadlineTimer deadline,
                   QObject* context, FetchDone done, int redirects);

void watchReply(QNetworkReply* reply, FetchLimits limits, QDeadlineTimer deadline, QObject* context, FetchDone done,
                int redirects) {
    auto transfer = std::make_shared<Transfer>();
    // A server that trickles a byte now and then never meets the idle limit; this ends it.
    if (!deadline.isForever())
        QTimer::singleShot(std::max<qint64>(0, deadline.remainingTime()), reply,
                           [reply, transfer] { refuse(reply, *transfer, Tr::tr("超时")); });
    // A declared Content-Length above the limit ends the transfer before any body is read.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, context, [reply, transfer, limits] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limits.maxBytes)
            refuse(reply, *transfer, Tr::tr("内容过大"));
    });
    QObject::connect(reply, &QNetworkReply::readyRead, context, [reply, transfer, limits] {
        // Reads at most one byte past the limit, so an overrun is detected without buffering more;
        // with maxBytes 100 and 60 held, up to 41 more are read.
        transfer->body += reply->read(limits.maxBytes + 1 - transfer->body.size());
        if (transfer->body.size() > limits.maxBytes)
            refuse(reply, *transfer, Tr::tr("内容过大"));
    });
    // done is moved into this handler, so each hop holds the one callback and passes it on to the
    // next.
    QObject::connect(reply, &QNetworkReply::finished, context,
                     [&network = *reply->manager(), reply, transfer, limits, deadline, context, done = std::move(done),
                      redirects] {
        // Deleted later, because this handler still reads the reply below.
        reply->deleteLater();
        // A refusal takes precedence over the reply's own error, which after an abort is only the
        // cancellation.
        if (!transfer->refusal.isEmpty())
            return done(Result<QByteArray>::failure(transfer->refusal));
        if (reply->error() != QNetworkReply::NoError)
            return done(Result<QByteArray>::failure(reply->errorString()));
        if (isRedirect(reply)) {
            const QUrl target = redirectTarget(reply);
            // redirects + 1 is this hop's number, so with kMaxRedirects at 3 the fourth redirect
            // is refused.
            const QString why = redirectRefusal(reply->url(), target, redirects + 1);
            if (!why.isEmpty())
                return done(Result<QByteArray>::failure(why));
            get(network, target, limits, deadline, context, done, redirects + 1);
            return;
        }
        // Picks up any bytes still buffered after the last readyRead, with the same
        // one-past-the-limit read.
        transfer->body += reply->read(limits.maxBytes + 1 - transfer->body.size());
        if (transfer->body.size() > limits.maxBytes)
            return done(Result<QByteArray>::failure(Tr::tr("内容过大")));
        done(std::move(transfer->body));
    });
}

/// Redirects are followed here, one request per hop, so that every hop is checked the same way.
QNetworkReply* get(QNetworkAccessManager& network, const QUrl& url, FetchLimits limits, QDeadlineTimer deadline,
                   QObject* context, FetchDone done, int redirects) {
    QNetworkRequest request(url);
    // Qt must not follow redirects itself, or hops would bypass redirectRefusal.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Qt's transfer timeout enforces the idle limit; only the overall deadline is timed in
    // watchReply.
    request.setTransferTimeout(limits.idleTimeoutMs);
    QNetworkReply* reply = network.get(request);
    watchReply(reply, limits, deadline, context, std::move(done), redirects);
    return reply;
}

} // namespace

QString redirectRefusal(const QUrl& from, const QUrl& to, int redirects) {
    // redirects counts the hop being judged, starting at 1.
    if (redirects > kMaxRedirects)
        return Tr::tr("重定向次数过多");
    if (!isWebLink(to) || isPlaceholderHost(to))
        return Tr::tr("重定向地址无效");
    // Schemes are compared case-insensitively, so "HTTPS" to "http" is refused too; http to https
    // is allowed.
    if (from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
        to.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return Tr::tr("拒绝从 https 重定向到 http");
    return {};
}

QNetworkReply* fetch(QNetworkAccessManager& network, const QUrl& url, FetchLimits limits, QObject* context,
                     FetchDone done) {
    if (!isWebLink(url) || isPlaceholderHost(url)) {
        // Queued on context, so done never runs inside fetch, just as for a real transfer.
        QMetaObject::invokeMethod(context, [done = std::move(done)] {
            done(Result<QByteArray>::failure(Tr::tr("未配置的网址")));
        }, Qt::QueuedConnection);
        return nullptr;
    }
    const QDeadlineTimer deadline =
        limits.overallTimeoutMs > 0 ? QDeadlineTimer(limits.overallTimeoutMs) : QDeadlineTimer(QDeadlineTimer::Forever);
    return get(network, url, limits, deadline, context, std::move(done), 0);
}

} // namespace vellumo
