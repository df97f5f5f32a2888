#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QObject;

namespace vellumo {

/// Limits of one fetch.
struct FetchLimits {
    qint64 maxBytes = 0;   ///< a longer body is refused (declared or received)
    int idleTimeoutMs = 0; ///< gives up when nothing arrives for this long
    int overallTimeoutMs = 0; ///< gives up when the whole fetch, redirects included, takes longer; 0: no limit
};

/// At most this many redirects are followed, and never from https to http.
inline constexpr int kMaxRedirects = 3;

/// Why a redirect from `from` to `to`, the `redirects`-th of one fetch, is not followed; empty
/// when it may be.
QString redirectRefusal(const QUrl& from, const QUrl& to, int redirects);

using FetchDone = std::function<void(Result<QByteArray>)>;

/// Fetches a web address with a plain GET, without blocking: `done` runs later from the event
/// loop, never inside this call, exactly once unless the fetch is abandoned (`network` or
/// `context` destroyed first). Addresses other than http/https and placeholder hosts
/// (weblink.h) fail without any traffic, and so does a redirect to one. Any answer other than
/// 2xx after the redirects is a failure. Returns the first request's reply, or nullptr when
/// refused unsent.
QNetworkReply* fetch(QNetworkAccessManager& network, const QUrl& url, FetchLimits limits, QObject* context,
                     FetchDone done);

} // namespace vellumo
