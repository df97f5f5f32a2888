#include "sharing/imageserver.h"

#include "sharing/imagerequest.h"
#include "sharing/sharenode.h"

#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

namespace vellumo {

namespace {
constexpr int kProbeWaitMs = 1000;
const char* const kReceived = "vellumoReceived";
const char* const kRequest = "vellumoRequest";

void closeNow(QTcpSocket* client) {
    // Reset, not closed: what the kernel still holds for a stalled reader is freed at once.
    const linger reset{1, 0};
    if (const qintptr fd = client->socketDescriptor(); fd >= 0)
        ::setsockopt(int(fd), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    client->abort();
    client->deleteLater();
}
} // namespace

ImageServer::ImageServer(ShareAddresses addresses, std::function<bool()> serving, int idleLimitMs,
                         int transferLimitMs, QObject* parent)
    : QObject(parent), m_addresses(std::move(addresses)), m_serving(std::move(serving)), m_idleLimitMs(idleLimitMs),
      m_transferLimitMs(transferLimitMs) {
    connect(&m_server, &QTcpServer::newConnection, this, &ImageServer::accept);
}

bool ImageServer::listen(int port) {
    m_server.close();
    return m_server.listen(m_addresses.bindAddress(), quint16(port));
}

std::optional<int> ImageServer::findTransferPort(const QString& localAddress) {
    for (int i = 1; i <= 10; ++i) {
        const int port = 3540 + 10 * i;
        if (!listen(port) || !m_addresses.mayReach(QHostAddress(localAddress)))
            continue;
        QTcpSocket probe;
        probe.connectToHost(QHostAddress(localAddress), quint16(port));
        if (probe.waitForConnected(kProbeWaitMs)) {
            probe.abort();
            return port;
        }
    }
    listen(kInitialPort);
    return std::nullopt;
}

void ImageServer::share(const QByteArray& image, const QString& owner) {
    m_image = image;
    m_owner = owner;
}

bool ImageServer::mayAccept(const QTcpSocket* client) const {
    int total = 0;
    int fromAddress = 0;
    for (const QTcpSocket* open : m_server.findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly)) {
        if (open == client || open->state() != QAbstractSocket::ConnectedState)
            continue;
        ++total;
        fromAddress += open->peerAddress().isEqual(client->peerAddress(), QHostAddress::TolerantConversion);
    }
    return total < kMaxConnections && fromAddress < kMaxPerAddress;
}

void ImageServer::accept() {
    while (QTcpSocket* client = m_server.nextPendingConnection()) {
        if (!mayAccept(client)) {
            closeNow(client);
            continue;
        }
        // The header and the page go out as two writes: with Nagle's wait, each partial segment
        // after the header would sit until the client's delayed acknowledgement.
        client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        QTimer::singleShot(m_transferLimitMs, client, [client] { closeNow(client); });
        connect(client, &QTcpSocket::readyRead, this, [this, client] { onData(client); });
        // A client that has not asked for the image in time is closed; one being served stays.
        QTimer::singleShot(m_idleLimitMs, client, [client] {
            if (!client->property(kReceived).toBool())
                closeNow(client);
        });
    }
}

void ImageServer::onData(QTcpSocket* client) {
    if (client->property(kReceived).toBool()) {
        client->readAll();
        return;
    }
    QByteArray received = client->property(kRequest).toByteArray();
    received += client->read(kMaxImageRequestBytes + 1 - received.size());
    client->setProperty(kRequest, received);
    switch (readImageRequest(received)) {
    case ImageRequest::Incomplete: return;
    case ImageRequest::TooLarge: closeNow(client); return;
    case ImageRequest::Image: break;
    }
    client->setProperty(kReceived, true);
    if (!m_serving() || m_image.isEmpty() || !sameAddress(m_owner, client->peerAddress())) {
        closeNow(client);
        return;
    }
    client->write(imageResponseHeader(m_image.size()));
    // Written whole as its own chunk, the socket's buffer shares the bytes with every other one.
    client->write(m_image);
    client->disconnectFromHost();
}

} // namespace vellumo
