#include "sharing/sharenode.h"

#include "document/debuglog.h"
#include "platform/clock.h"
#include "settings/setting.h"
#include "settings/settingkeys.h"

#include <QNetworkDatagram>

namespace vellumo {

namespace {

QString shareKey(Settings& settings) {
    const QString stored = TextSetting(settings, keys::kShareKey).value();
    return stored.isEmpty() ? kDefaultShareKey : stored;
}

} // namespace

bool sameAddress(const QString& named, const QHostAddress& source) {
    const QHostAddress address(named);
    return !address.isNull() && address.isEqual(source, QHostAddress::TolerantConversion);
}

ShareNode::ShareNode(Collaborators collaborators, QObject* parent)
    : QObject(parent), m_c(std::move(collaborators)), m_sealer(shareKey(m_c.settings)) {
    connect(&m_socket, &QUdpSocket::readyRead, this, &ShareNode::readDatagrams);
}

bool ShareNode::bindCommandPort(int port) {
    m_socket.close();
    return m_socket.bind(m_c.addresses.bindAddress(), quint16(port), QAbstractSocket::DontShareAddress);
}

bool ShareNode::startCommandPort() {
    for (const int port : {kCommandPort, kSecondCommandPort}) {
        // The test datagram never leaves the machine: it goes to port 1 on loopback.
        if (bindCommandPort(port) &&
            m_socket.writeDatagram(QByteArray(), QHostAddress(QHostAddress::LocalHost), 1) >= 0) {
            m_commandPort = port;
            return true;
        }
    }
    m_commandPort = kCommandPort;
    bindCommandPort(kCommandPort);
    return false;
}

QByteArray ShareNode::seal(const QByteArray& text) const {
    return m_sealer.seal(text, m_c.clock.now().toMSecsSinceEpoch());
}

bool ShareNode::send(const QString& address, int port, const QByteArray& text) {
    return sendSealed(address, port, seal(text));
}

bool ShareNode::sendSealed(const QString& address, int port, const QByteArray& sealed) {
    const QHostAddress peer(address);
    if (!m_c.addresses.mayReach(peer) || port <= 0 || port > 65535)
        return false;
    return m_socket.writeDatagram(sealed, peer, quint16(port)) == sealed.size();
}

void ShareNode::readDatagrams() {
    while (m_socket.hasPendingDatagrams()) {
        const qint64 size = m_socket.pendingDatagramSize();
        // An oversized datagram is taken off the queue but only its first bytes are read.
        const QNetworkDatagram datagram = m_socket.receiveDatagram(std::min<qint64>(size, kMaxDatagramBytes + 1));
        if (size > kMaxDatagramBytes) {
            drop(QStringLiteral("过大"), datagram.senderAddress());
            continue;
        }
        // Handled from the event loop: a handler that waits (a host's scan) must not sit inside
        // readyRead, which Qt does not emit again until it returns.
        QMetaObject::invokeMethod(
            this, [this, payload = datagram.data(), source = datagram.senderAddress()] { onDatagram(payload, source); },
            Qt::QueuedConnection);
    }
}

void ShareNode::drop(const QString& why, const QHostAddress& source) {
    m_c.log.write(QStringLiteral("   丢弃共享消息 【 %1 】 来自 %2").arg(why, source.toString()));
}

void ShareNode::onDatagram(const QByteArray& payload, const QHostAddress& source) {
    if (!shareOn() && !searchOn())
        return;
    const Result<QByteArray> opened = m_sealer.open(payload, m_c.clock.now().toMSecsSinceEpoch());
    if (!opened) {
        drop(opened.error(), source);
        return;
    }
    const std::optional<ShareMessage> message = parseMessage(opened.value());
    if (!message) {
        drop(QStringLiteral("格式不符"), source);
        return;
    }
    dispatch(*message, source);
}

void ShareNode::dispatch(const ShareMessage& message, const QHostAddress& source) {
    if (const auto* request = std::get_if<DiscoveryRequest>(&message)) {
        if (!sameAddress(request->client.address, source))
            drop(QStringLiteral("地址不符"), source);
        else if (shareOn())
            answerDiscovery(*request);
    } else if (const auto* scan = std::get_if<ScanRequest>(&message)) {
        if (!sameAddress(scan->client.address, source))
            drop(QStringLiteral("地址不符"), source);
        else if (shareOn() && scanRequested)
            scanRequested(*scan);
    } else if (const auto* reply = std::get_if<DiscoveryReply>(&message)) {
        // Scan requests go to the listed address: only its owner may put it on the list.
        if (!sameAddress(reply->host.address, source))
            drop(QStringLiteral("地址不符"), source);
        else
            m_hosts.update(*reply);
    } else {
        m_replyCode = std::get<ScanReply>(message).code;
    }
}

void ShareNode::answerDiscovery(const DiscoveryRequest& request) {
    const QString local = chooseLocalAddress(request.client.address, m_c.addresses.list);
    if (local.isEmpty())
        return;
    const QString shared = TextSetting(m_c.settings, keys::kSharedDevices).value();
    send(request.client.address, request.client.commandPort,
         composeDiscoveryReply(endpoint(local), shared, shareName ? shareName() : QString()));
}

} // namespace vellumo
