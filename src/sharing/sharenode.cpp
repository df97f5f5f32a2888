#include "sharing/sharenode.h"

#include "document/debuglog.h"
#include "platform/clock.h"
#include "settings/setting.h"
#include "settings/settingkeys.h"
#include "sharing/sharekey.h"

#include "sharing/shareprobe.h"

#include <sodium.h>
#include <vector>

namespace vellumo {

namespace {

quint64 randomRun() {
    quint64 run = 0;
    if (sodium_init() < 0)
        qFatal("libsodium cannot start");
    randombytes_buf(&run, sizeof run);
    return run;
}

QString addressText(const QHostAddress& address) {
    bool v4 = false;
    const quint32 ip = address.toIPv4Address(&v4);
    return v4 ? QHostAddress(ip).toString() : address.toString();
}

} // namespace

bool sameAddress(const QString& named, const QHostAddress& source) {
    const QHostAddress address(named);
    return !address.isNull() && address.isEqual(source, QHostAddress::TolerantConversion);
}

ShareNode::ShareNode(Collaborators collaborators, QObject* parent)
    : QObject(parent), m_c(std::move(collaborators)), m_run(randomRun()) {
    connect(&m_socket, &DatagramSocket::readable, this, &ShareNode::readDatagrams);
}

std::shared_ptr<MessageSealer> ShareNode::sealerFor(const QString& password) {
    const ShareKey key = deriveShareKey(password);
    if (const auto found = m_sealers.find(key); found != m_sealers.end())
        return found->second;
    // Keys no host entry uses any more go before the registry grows past the host list.
    if (m_sealers.size() > size_t(HostList::kMaxHosts)) {
        for (auto it = m_sealers.begin(); it != m_sealers.end();)
            it = it->second.use_count() == 1 ? m_sealers.erase(it) : std::next(it);
    }
    return m_sealers.emplace(key, std::make_shared<MessageSealer>(key)).first->second;
}

void ShareNode::setOwnPassword(const QString& password) {
    m_own = password.isEmpty() ? nullptr : sealerFor(password);
}

bool ShareNode::bindCommandPort(int port) {
    // Room for a burst of floods in the kernel, bounded there: a probe that arrives while the
    // window is busy waits in the queue instead of being dropped with the flood.
    return m_socket.bind(m_c.addresses.bindAddress(), quint16(port), kReceiveBufferBytes);
}

bool ShareNode::startCommandPort() {
    for (const int port : {kCommandPort, kSecondCommandPort}) {
        // The test datagram never leaves the machine: it goes to port 1 on loopback.
        if (bindCommandPort(port) &&
            m_socket.send(QByteArray(), QHostAddress(QHostAddress::LocalHost), 1)) {
            m_commandPort = port;
            return true;
        }
    }
    m_commandPort = kCommandPort;
    bindCommandPort(kCommandPort);
    return false;
}

bool ShareNode::send(const QString& address, int port, const QByteArray& text) {
    return m_own && sendDatagram(address, port, m_own->seal(text, m_c.clock.now().toMSecsSinceEpoch(), m_run));
}

bool ShareNode::sendToHost(int number, const ShareMessage& message) {
    const HostList::Host& host = m_hosts.host(number);
    if (host.locked() || !host.sealer)
        return false;
    const QByteArray sealed = host.sealer->seal(composeMessage(message), m_c.clock.now().toMSecsSinceEpoch(), host.run);
    return sendDatagram(host.address, host.commandPort, sealed);
}

bool ShareNode::sendDatagram(const QString& address, int port, const QByteArray& datagram) {
    const QHostAddress peer(address);
    if (!m_c.addresses.mayReach(peer) || port <= 0 || port > 65535)
        return false;
    return m_socket.send(datagram, peer, quint16(port));
}

bool ShareNode::unlock(int number, const QString& password) {
    const HostList::Host& host = m_hosts.host(number);
    if (!host.locked() || password.isEmpty())
        return false;
    const std::shared_ptr<MessageSealer> sealer = sealerFor(password);
    const Result<OpenedMessage> opened = sealer->openMessage(host.sealedReply, m_c.clock.now().toMSecsSinceEpoch());
    const std::optional<ShareMessage> message = opened ? parseMessage(opened->text) : std::nullopt;
    const auto* reply = message ? std::get_if<DiscoveryReply>(&*message) : nullptr;
    if (!reply || !sameAddress(reply->host.address, QHostAddress(host.address)))
        return false;
    return m_hosts.update(*reply, opened->run, sealer);
}

void ShareNode::readDatagrams() {
    struct Arrived {
        QByteArray payload;
        QHostAddress source;
        quint16 port;
    };
    std::vector<Arrived> batch;
    const auto take = [this, &batch](const DatagramSocket::Datagram& datagram) {
        // Over its share of this second, a source's datagrams go unopened and unlogged: a flood
        // from one address then costs a slot in a read each, and others are still answered.
        if (!m_perSource.admit(datagram.source, m_c.clock.ticks()))
            return;
        const QHostAddress source(datagram.source);
        // Read cut to one byte over the limit: taken off the queue, but dropped.
        if (datagram.oversized)
            drop(QStringLiteral("过大"), source);
        else
            batch.push_back({QByteArray(datagram.data, datagram.size), source, datagram.sourcePort});
    };
    for (int read = 0; read < kMaxReadPerTurn && batch.size() < kBatch;) {
        const int got = m_socket.read(take);
        if (got == 0)
            break;
        read += got;
    }
    if (batch.empty())
        return;
    // Handled from the event loop, a batch at a time: a handler must not sit inside the read,
    // and under a flood the window's own events come between batches while the rest waits in
    // the kernel's bounded buffer instead of in an unbounded queue here. Reading resumes once
    // the batch is done; until then the socket is not watched.
    m_socket.setReading(false);
    QMetaObject::invokeMethod(
        this,
        [this, batch = std::move(batch)] {
            for (const Arrived& arrived : batch)
                onDatagram(arrived.payload, arrived.source, arrived.port);
            m_socket.setReading(true);
        },
        Qt::QueuedConnection);
}

void ShareNode::drop(const QString& why, const QHostAddress& source) {
    m_c.log.write(QStringLiteral("   丢弃共享消息 【 %1 】 来自 %2").arg(why, source.toString()));
}

void ShareNode::onDatagram(const QByteArray& payload, const QHostAddress& source, quint16 sourcePort) {
    if (!shareOn() && !searchOn())
        return;
    if (const std::optional<DiscoveryRequest> probe = parseProbe(payload)) {
        answerDiscovery(*probe, source);
        return;
    }
    // A listed host's messages open with its key, a client's request with ours.
    const int known = m_hosts.find(addressText(source));
    std::shared_ptr<MessageSealer> candidates[2];
    if (known && !m_hosts.host(known).locked())
        candidates[0] = m_hosts.host(known).sealer;
    if (m_own != candidates[0])
        candidates[1] = m_own;
    for (const std::shared_ptr<MessageSealer>& sealer : candidates) {
        if (!sealer)
            continue;
        const Result<OpenedMessage> opened = sealer->openMessage(payload, m_c.clock.now().toMSecsSinceEpoch());
        if (opened) {
            dispatch(opened.value(), sealer, source);
            return;
        }
        // Authentic but stale or replayed: no other key may have a second go at it.
        if (opened.error() != MessageSealer::kCannotOpen) {
            drop(opened.error(), source);
            return;
        }
    }
    onUnopened(payload, source, sourcePort);
}

void ShareNode::onUnopened(const QByteArray& payload, const QHostAddress& source, quint16 sourcePort) {
    const QString from = addressText(source);
    const int known = m_hosts.find(from);
    // Only while searching, and only what comes from a command port, may be a host's reply.
    if (!searchOn() || (known && !m_hosts.host(known).locked()) ||
        (sourcePort != kCommandPort && sourcePort != kSecondCommandPort)) {
        drop(MessageSealer::kCannotOpen, source);
        return;
    }
    const QString remembered = hostSharePassword(m_c.settings, from);
    if (!remembered.isEmpty()) {
        const std::shared_ptr<MessageSealer> sealer = sealerFor(remembered);
        if (const Result<OpenedMessage> opened = sealer->openMessage(payload, m_c.clock.now().toMSecsSinceEpoch())) {
            dispatch(opened.value(), sealer, source);
            return;
        }
    }
    if (!m_hosts.lock(from, sourcePort, payload))
        drop(QStringLiteral("主机列表已满"), source);
}

void ShareNode::dispatch(const OpenedMessage& opened, const std::shared_ptr<MessageSealer>& sealer,
                         const QHostAddress& source) {
    const std::optional<ShareMessage> message = parseMessage(opened.text);
    if (!message) {
        drop(QStringLiteral("格式不符"), source);
        return;
    }
    const bool ownKey = sealer == m_own;
    if (const auto* scan = std::get_if<ScanRequest>(&*message)) {
        if (!ownKey || !sameAddress(scan->client.address, source))
            drop(QStringLiteral("地址不符"), source);
        else if (opened.run != m_run)
            drop(QStringLiteral("不是本次运行的请求"), source);
        else if (shareOn() && scanRequested)
            scanRequested(*scan);
    } else if (const auto* reply = std::get_if<DiscoveryReply>(&*message)) {
        // Scan requests go to the listed address: only its owner may put it on the list.
        if (!sameAddress(reply->host.address, source))
            drop(QStringLiteral("地址不符"), source);
        else if (!m_hosts.update(*reply, opened.run, sealer))
            drop(QStringLiteral("主机列表已满"), source);
    } else if (const auto* code = std::get_if<ScanReply>(&*message)) {
        const int asked = m_hosts.find(m_askedHost);
        if (!asked || !sameAddress(m_askedHost, source) || m_hosts.host(asked).sealer != sealer)
            drop(QStringLiteral("不是所问的主机"), source);
        else
            m_replyCode = code->code;
    } else {
        drop(QStringLiteral("格式不符"), source);
    }
}

void ShareNode::answerDiscovery(const DiscoveryRequest& request, const QHostAddress& source) {
    if (!sameAddress(request.client.address, source)) {
        drop(QStringLiteral("地址不符"), source);
        return;
    }
    if (!shareOn() || !m_own)
        return;
    const QString local = chooseLocalAddress(request.client.address, m_c.addresses.list);
    if (local.isEmpty())
        return;
    const QString shared = TextSetting(m_c.settings, keys::kSharedDevices).value();
    send(request.client.address, request.client.commandPort,
         composeDiscoveryReply(endpoint(local), shared, shareName ? shareName() : QString()));
}

} // namespace vellumo
