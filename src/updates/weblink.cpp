/*
 * Sorts addresses into three kinds: valid http or https links with a host, placeholder hosts under
 * ".invalid", and links that are both.
 */
#include "updates/weblink.h"

namespace vellumo {

bool isWebLink(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool isPlaceholderHost(const QUrl& url) {
    QString host = url.host().toLower();
    // Trailing dots are dropped, so "x.invalid." counts as a placeholder just as "x.invalid" does.
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    return host == QLatin1String("invalid") || host.endsWith(QLatin1String(".invalid"));
}

bool isOpenableLink(const QUrl& url) {
    return isWebLink(url) && !isPlaceholderHost(url);
}

QUrl webLinkOrEmpty(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    return isWebLink(url) ? url : QUrl();
}

} // namespace vellumo
