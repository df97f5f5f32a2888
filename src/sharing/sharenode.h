#pragma once

#include "sharing/hostlist.h"
#include "sharing/messagesealer.h"
#include "sharing/shareaddresses.h"
#include "sharing/sharemessage.h"

#include <QObject>
#include <QUdpSocket>
#include <functional>

namespace vellumo {

class Clock;
class DebugLog;
class Settings;

/// The command socket and everything said over it: sealing, the dispatch of arriving
/// messages, the discovery answer of a host, and a client's host list and scan reply code.
///
/// Every arriving datagram is opened before it is parsed; one that is oversized, forged,
/// mutated, stale, replayed, unparsable, or a request (or discovery reply) whose named address
/// is not its source is dropped, with a line in the debug log.
class ShareNode final : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        Settings& settings;
        const Clock& clock;
        DebugLog& log;
        ShareAddresses addresses;
    };
    static constexpr int kCommandPort = 2030;
    static constexpr int kSecondCommandPort = 3050;
    /// The reply code while nothing has been received.
    static constexpr qint16 kNoReply = -2;

    explicit ShareNode(Collaborators collaborators, QObject* parent = nullptr);

    /// The share and search switches.
    std::function<bool()> shareOn = [] { return false; };
    std::function<bool()> searchOn = [] { return false; };
    /// The share name in effect, announced in discovery replies.
    std::function<QString()> shareName;
    /// "#10#" while sharing, from the address it names.
    std::function<void(const ScanRequest&)> scanRequested;

    /// Binds the command socket to a port; false when the port cannot be had.
    bool bindCommandPort(int port);
    bool bound() const { return m_socket.state() == QAbstractSocket::BoundState; }
    /// Binds 2030, then 3050, each tested with an empty datagram to loopback; the port that
    /// passes becomes the command port. False when neither does (the port stays 2030).
    bool startCommandPort();

    /// Seals the text and sends it as one datagram; false when refused or not allowed.
    bool send(const QString& address, int port, const QByteArray& text);
    bool send(const QString& address, int port, const ShareMessage& message) {
        return send(address, port, composeMessage(message));
    }
    /// Sends sealed bytes as they are (a search seals its request once).
    bool sendSealed(const QString& address, int port, const QByteArray& sealed);
    QByteArray seal(const QByteArray& text) const;

    const ShareAddresses& addresses() const { return m_c.addresses; }
    /// The endpoint this machine announces under the given address.
    ShareEndpoint endpoint(const QString& address) const { return {address, m_commandPort, m_transferPort}; }
    int commandPort() const { return m_commandPort; }
    int transferPort() const { return m_transferPort; }
    void setTransferPort(int port) { m_transferPort = port; }

    HostList& hosts() { return m_hosts; }
    qint16 replyCode() const { return m_replyCode; }
    void setReplyCode(qint16 code) { m_replyCode = code; }
    /// The local address chosen by the last search run; empty before.
    QString chosenAddress;

private:
    void onDatagram(const QByteArray& payload, const QHostAddress& source);
    void readDatagrams();
    void drop(const QString& why, const QHostAddress& source);
    void answerDiscovery(const DiscoveryRequest& request);
    void dispatch(const ShareMessage& message, const QHostAddress& source);

    Collaborators m_c;
    MessageSealer m_sealer;
    QUdpSocket m_socket;
    int m_commandPort = kCommandPort;
    int m_transferPort = kSecondCommandPort;
    HostList m_hosts;
    qint16 m_replyCode = kNoReply;
};

/// True when the named IPv4 address is the datagram's source.
bool sameAddress(const QString& named, const QHostAddress& source);

} // namespace vellumo
