#pragma once

#include "sharing/datagramsocket.h"
#include "sharing/hostlist.h"
#include "sharing/messagesealer.h"
#include "sharing/shareaddresses.h"
#include "sharing/sharemessage.h"
#include "sharing/sourcerate.h"

#include <QObject>
#include <functional>
#include <map>
#include <memory>

namespace vellumo {

class Clock;
class DebugLog;
class Settings;

/// The command socket and everything said over it: sealing, the dispatch of arriving
/// messages, the discovery answer of a host, and a client's host list and scan reply code.
///
/// Keys: a host seals with the key of its own share password, and takes scan requests only
/// when they open with that key. A client seals its requests to a host with the key of that
/// host's password, as remembered per host address; a host's reply that no key here opens
/// lists the host as locked until its password is entered (`unlock`).
///
/// Discovery requests travel unsealed (shareprobe.h); every other datagram is opened before it
/// is parsed. One that is oversized, forged, mutated, stale, replayed, unparsable, a request
/// (or discovery reply) whose named address is not its source, a scan request of an earlier run
/// of this host, or a scan reply from another host than the one asked, is dropped, with a line
/// in the debug log.
///
/// The run: a random number made at start-up, sealed into the host's discovery replies. Its
/// clients seal it into their scan requests, and a request of another run is refused, so a
/// request captured before a restart cannot be replayed after it.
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
    bool bound() const { return m_socket.isBound(); }
    /// Binds 2030, then 3050, each tested with an empty datagram to loopback; the port that
    /// passes becomes the command port. False when neither does (the port stays 2030).
    bool startCommandPort();

    /// This machine's share password (empty: none, so nothing is answered as a host).
    void setOwnPassword(const QString& password);
    bool hasOwnPassword() const { return m_own != nullptr; }
    quint64 run() const { return m_run; }

    /// Seals the text with this machine's key and sends it as one datagram; false when refused
    /// or not allowed.
    bool send(const QString& address, int port, const QByteArray& text);
    bool send(const QString& address, int port, const ShareMessage& message) {
        return send(address, port, composeMessage(message));
    }
    /// Seals the message with the key of the listed host and sends it to its command port;
    /// false when the host is locked or the datagram cannot be sent.
    bool sendToHost(int number, const ShareMessage& message);
    /// Sends bytes as they are (a search's probe).
    bool sendDatagram(const QString& address, int port, const QByteArray& datagram);

    /// Opens a locked host's kept reply with the key of this password; true when it opened,
    /// and the host is then listed with its scanners.
    bool unlock(int number, const QString& password);
    /// Scan replies are taken from this address only, until the next call.
    void expectReplyFrom(const QString& address) { m_askedHost = address; }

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
    void onDatagram(const QByteArray& payload, const QHostAddress& source, quint16 sourcePort);
    void readDatagrams();
    void drop(const QString& why, const QHostAddress& source);
    void answerDiscovery(const DiscoveryRequest& request, const QHostAddress& source);
    void dispatch(const OpenedMessage& opened, const std::shared_ptr<MessageSealer>& sealer,
                  const QHostAddress& source);
    /// A datagram no key in use opens: maybe the reply of a host whose password is remembered
    /// but not yet in use, or of one whose password is unknown.
    void onUnopened(const QByteArray& payload, const QHostAddress& source, quint16 sourcePort);
    /// One sealer per key, so that a nonce seen under a key is seen whichever role opened it.
    std::shared_ptr<MessageSealer> sealerFor(const QString& password);

    /// Datagrams opened per turn of the event loop, and read (most of them refused unopened).
    static constexpr size_t kBatch = DatagramSocket::kPerCall;
    static constexpr int kMaxReadPerTurn = 1024;
    static constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;

    Collaborators m_c;
    SourceRate m_perSource;
    quint64 m_run = 0;
    std::shared_ptr<MessageSealer> m_own;
    std::map<ShareKey, std::shared_ptr<MessageSealer>> m_sealers;
    QString m_askedHost;
    DatagramSocket m_socket{kMaxDatagramBytes};
    int m_commandPort = kCommandPort;
    int m_transferPort = kSecondCommandPort;
    HostList m_hosts;
    qint16 m_replyCode = kNoReply;
};

/// True when the named IPv4 address is the datagram's source.
bool sameAddress(const QString& named, const QHostAddress& source);

} // namespace vellumo
