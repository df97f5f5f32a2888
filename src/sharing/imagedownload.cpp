#include "sharing/imagedownload.h"

#include "platform/tr.h"
#include "sharing/imagerequest.h"

#include <QNetworkProxy>

namespace vellumo {

namespace {
constexpr qint64 kReadSliceBytes = 256 * 1024;
} // namespace

ImageDownload::ImageDownload(ShareAddresses addresses, QObject* parent)
    : QObject(parent), m_addresses(std::move(addresses)) {
    m_socket.setProxy(QNetworkProxy::NoProxy);
    // The socket's own buffer takes a bounded slice at a time, reused, instead of whatever the
    // kernel holds (megabytes of fresh memory per read): the body's buffer is the one that grows.
    m_socket.setReadBufferSize(kReadSliceBytes);
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        m_socket.write("GET / HTTP/1.1\r\nHost: " + m_socket.peerAddress().toString().toLatin1() + "\r\n\r\n");
    });
    connect(&m_socket, &QTcpSocket::readyRead, this, &ImageDownload::onData);
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] {
        onData();
        end(Result<QByteArray>::failure(Tr::tr("应答不完整")));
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
    m_bodyLength = -1;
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
        end(Result<QByteArray>::failure(Tr::tr("传送超时")));
}

void ImageDownload::onData() {
    using R = Result<QByteArray>;
    if (!m_running)
        return;
    if (m_bodyLength < 0) {
        m_received += m_socket.read(kMaxImageHeaderBytes + 4 - m_received.size());
        const qsizetype headerEnd = m_received.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            if (m_received.size() > kMaxImageHeaderBytes)
                end(R::failure(Tr::tr("应答头过长")));
            return;
        }
        const Result<qint64> length = readImageResponseHeader(m_received.left(headerEnd));
        if (!length) {
            end(R::failure(length.error()));
            return;
        }
        // Memory is taken as the body arrives, not as announced: a host may announce the cap and
        // send nothing.
        m_bodyLength = *length;
        m_received.remove(0, headerEnd + 4);
    }
    readBody();
    if (m_received.size() > m_bodyLength || m_socket.bytesAvailable() > 0)
        end(R::failure(Tr::tr("应答长度不符")));
    else if (m_received.size() == m_bodyLength)
        end(std::exchange(m_received, QByteArray()));
}

void ImageDownload::readBody() {
    const qint64 arrived = std::min<qint64>(m_socket.bytesAvailable(), m_bodyLength - m_received.size());
    if (arrived <= 0)
        return;
    // Straight into the body's buffer, which grows with what has arrived (doubling, never past
    // the announced length): few reallocations for a page, and a host that announces the cap
    // but sends little is given little.
    const qsizetype held = m_received.size();
    if (m_received.capacity() < held + arrived)
        m_received.reserve(std::min<qint64>(m_bodyLength, std::max<qint64>(held + arrived, 2 * m_received.capacity())));
    m_received.resize(held + arrived);
    const qint64 read = m_socket.read(m_received.data() + held, arrived);
    m_received.resize(held + std::max<qint64>(read, 0));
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
