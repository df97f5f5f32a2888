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
};

/// At most this many redirects are followed, and never from https to http.
inline constexpr int kMaxRedirects = 3;

using FetchDone = std::function<void(Result<QByteArray>)>;

/// Fetches a web address with a plain GET, without blocking: `done` runs later from the event
/// loop, never inside this call, exactly once unless the fetch is abandoned (the reply deleted
/// or `context` destroyed first). Addresses other than http/https and placeholder hosts
/// (weblink.h) fail without any traffic. Returns the reply, or nullptr when refused unsent.
QNetworkReply* fetch(QNetworkAccessManager& network, const QUrl& url, FetchLimits limits, QObject* context,
                     FetchDone done);

} // namespace vellumo
