#include "sharing/imagedownload.h"

#include "imaging/picturefile.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace vellumo {

ImageDownload::ImageDownload(QObject* parent) : QObject(parent) {
    // The image comes straight from the host; a proxy from the environment would send it elsewhere.
    m_manager.setProxy(QNetworkProxy::NoProxy);
}

bool ImageDownload::start(const QUrl& url) {
    if (m_reply || !url.isValid())
        return false;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    m_data.clear();
    m_result = Result<QByteArray>::failure(QString());
    m_reply = m_manager.get(request);
    if (!m_reply)
        return false;
    connect(m_reply, &QNetworkReply::readyRead, this, &ImageDownload::onData);
    connect(m_reply, &QNetworkReply::finished, this, &ImageDownload::onFinished);
    return true;
}

void ImageDownload::abort() {
    if (m_reply)
        m_reply->abort();
}

void ImageDownload::onData() {
    m_data += m_reply->readAll();
    if (m_data.size() > kMaxPictureFileBytes) {
        m_result = Result<QByteArray>::failure(QStringLiteral("图片超过允许的大小"));
        m_reply->abort();
    }
}

void ImageDownload::onFinished() {
    QNetworkReply* reply = std::exchange(m_reply, nullptr);
    reply->deleteLater();
    const bool oversized = m_data.size() > kMaxPictureFileBytes;
    if (!oversized)
        m_data += reply->readAll();
    if (!oversized && reply->error() == QNetworkReply::NoError)
        m_result = std::exchange(m_data, QByteArray());
    else if (!oversized)
        m_result = Result<QByteArray>::failure(reply->errorString());
    m_data.clear();
    Q_EMIT ended(!m_result.ok());
}

} // namespace vellumo
