#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

class QNetworkReply;

namespace vellumo {

/// Fetches a shared image into memory: no proxy, no redirects, and no more than a picture file
/// may hold. The end of the transfer is reported once through `ended`.
class ImageDownload final : public QObject {
    Q_OBJECT
public:
    explicit ImageDownload(QObject* parent = nullptr);

    /// False when the transfer cannot be started.
    bool start(const QUrl& url);
    /// Stops a running transfer; it ends as failed.
    void abort();
    /// The image bytes, or why the transfer failed; valid after `ended`.
    const Result<QByteArray>& result() const { return m_result; }

signals:
    void ended(bool failed);

private:
    void onData();
    void onFinished();

    QNetworkAccessManager m_manager;
    QNetworkReply* m_reply = nullptr;
    QByteArray m_data;
    Result<QByteArray> m_result = Result<QByteArray>::failure(QString());
};

} // namespace vellumo
