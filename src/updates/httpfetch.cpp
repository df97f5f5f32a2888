#include "updates/httpfetch.h"

#include "updates/weblink.h"

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace vellumo {

namespace {

/// What one reply has gathered so far.
struct Transfer {
    QByteArray body;
    QString refusal;
    int redirects = 0;
};

QString redirectRefusal(const QUrl& from, const QUrl& to, int redirects) {
    if (redirects > kMaxRedirects)
        return QStringLiteral("重定向次数过多");
    if (!isWebLink(to) || isPlaceholderHost(to))
        return QStringLiteral("重定向地址无效");
    if (from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
        to.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("拒绝从 https 重定向到 http");
    return {};
}

void refuse(QNetworkReply* reply, Transfer& transfer, const QString& why) {
    if (transfer.refusal.isEmpty())
        transfer.refusal = why;
    reply->abort();
}

void watchReply(QNetworkReply* reply, FetchLimits limits, QObject* context, FetchDone done) {
    auto transfer = std::make_shared<Transfer>();
    QObject::connect(reply, &QNetworkReply::redirected, context, [reply, transfer](const QUrl& target) {
        const QUrl to = reply->url().resolved(target);
        const QString why = redirectRefusal(reply->url(), to, ++transfer->redirects);
        if (why.isEmpty())
            emit reply->redirectAllowed();
        else
            refuse(reply, *transfer, why);
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, context, [reply, transfer, limits] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limits.maxBytes)
            refuse(reply, *transfer, QStringLiteral("内容过大"));
    });
    QObject::connect(reply, &QNetworkReply::readyRead, context, [reply, transfer, limits] {
        transfer->body += reply->read(limits.maxBytes + 1 - transfer->body.size());
        if (transfer->body.size() > limits.maxBytes)
            refuse(reply, *transfer, QStringLiteral("内容过大"));
    });
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, transfer, done = std::move(done)] {
        reply->deleteLater();
        if (!transfer->refusal.isEmpty())
            return done(Result<QByteArray>::failure(transfer->refusal));
        if (reply->error() != QNetworkReply::NoError)
            return done(Result<QByteArray>::failure(reply->errorString()));
        transfer->body += reply->readAll();
        done(std::move(transfer->body));
    });
}

} // namespace

QNetworkReply* fetch(QNetworkAccessManager& network, const QUrl& url, FetchLimits limits, QObject* context,
                     FetchDone done) {
    if (!isWebLink(url) || isPlaceholderHost(url)) {
        QMetaObject::invokeMethod(context, [done = std::move(done)] {
            done(Result<QByteArray>::failure(QStringLiteral("未配置的网址")));
        }, Qt::QueuedConnection);
        return nullptr;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(limits.idleTimeoutMs);
    QNetworkReply* reply = network.get(request);
    watchReply(reply, limits, context, std::move(done));
    return reply;
}

} // namespace vellumo
