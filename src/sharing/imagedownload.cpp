#include "sharing/imagedownload.h"

#include "imaging/picturefile.h"

#include <QNetworkProxy>

namespace vellumo {

namespace {
constexpr qsizetype kMaxHeaderBytes = 8 * 1024;
}

Result<QByteArray> readImageResponse(const QByteArray& received, bool complete) {
    using R = Result<QByteArray>;
    const qsizetype headerEnd = received.indexOf("\r\n\r\n");
    if (headerEnd < 0 || headerEnd > kMaxHeaderBytes) {
        if (headerEnd > kMaxHeaderBytes || received.size() > kMaxHeaderBytes)
            return R::failure(QStringLiteral("应答头过长"));
        return R::failure(complete ? QStringLiteral("应答不完整") : QString());
    }
    const QList<QByteArray> lines = received.left(headerEnd).split('\n');
    if (!lines.first().startsWith("HTTP/1.1 200 "))
        return R::failure(QStringLiteral("应答不是图片"));
    qint64 length = -1;
    for (const QByteArray& line : lines) {
        if (line.toLower().startsWith("content-length:")) {
            bool ok = false;
            length = line.mid(15).trimmed().toLongLong(&ok);
            if (!ok || length < 0)
                return R::failure(QStringLiteral("应答长度无效"));
        }
    }
    if (length < 0)
        return R::failure(QStringLiteral("应答长度无效"));
    if (length > kMaxPictureFileBytes)
        return R::failure(QStringLiteral("图片超过允许的大小"));
    const qsizetype bodyStart = headerEnd + 4;
    if (received.size() - bodyStart < length)
        return R::failure(complete ? QStringLiteral("应答不完整") : QString());
    if (received.size() - bodyStart > length)
        return R::failure(QStringLiteral("应答长度不符"));
    return received.mid(bodyStart);
}

ImageDownload::ImageDownload(ShareAddresses addresses, QObject* parent)
    : QObject(parent), m_addresses(std::move(addresses)) {
    m_socket.setProxy(QNetworkProxy::NoProxy);
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        m_socket.write("GET / HTTP/1.1\r\nHost: " + m_socket.peerAddress().toString().toLatin1() + "\r\n\r\n");
    });
    connect(&m_socket, &QTcpSocket::readyRead, this, &ImageDownload::onData);
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] {
        end(readImageResponse(m_received, true));
    });
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error != QAbstractSocket::RemoteHostClosedError)
            end(Result<QByteArray>::failure(m_socket.errorString()));
    });
}

bool ImageDownload::start(const QString& hostAddress, int port) {
    const QHostAddress host(hostAddress);
    if (m_running || !m_addresses.mayReach(host) || port <= 0 || port > 65535)
        return false;
    m_socket.abort();
    m_received.clear();
    m_result = Result<QByteArray>::failure(QString());
    // From the address the host knows this machine by, which is the one it serves.
    if (m_addresses.fromEnvironment && !m_socket.bind(m_addresses.bindAddress()))
        return false;
    m_running = true;
    m_socket.connectToHost(host, quint16(port));
    return true;
}

void ImageDownload::abort() {
    if (m_running)
        end(Result<QByteArray>::failure(QStringLiteral("传送超时")));
}

void ImageDownload::onData() {
    m_received += m_socket.readAll();
    const Result<QByteArray> read = readImageResponse(m_received, false);
    if (read || !read.error().isEmpty())
        end(read);
}

void ImageDownload::end(Result<QByteArray> result) {
    if (!m_running)
        return;
    m_running = false;
    m_result = std::move(result);
    m_received.clear();
    m_socket.abort();
    Q_EMIT ended(!m_result.ok());
}

} // namespace vellumo
