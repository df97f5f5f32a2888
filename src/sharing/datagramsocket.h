#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace vellumo {

/// An IPv4 UDP socket that reads waiting datagrams many to a system call (recvmmsg).
///
/// The command port takes datagrams from anyone on the network: under a flood, what each one
/// costs before it is refused decides whether the others (a search's probe) are still read in
/// time. The owner decides when to read: `readable` is emitted from the event loop for as long
/// as datagrams wait and reading is on, so a handler that stops early is called again on the
/// next turn, after the window's own events.
class DatagramSocket final : public QObject {
    Q_OBJECT
public:
    /// One datagram as read: its bytes stay valid until the next read.
    struct Datagram {
        const char* data = nullptr;
        qsizetype size = 0;
        /// Longer than the largest datagram read whole (the bytes are cut to it).
        bool oversized = false;
        quint32 source = 0;
        quint16 sourcePort = 0;
    };
    /// Datagrams taken by one system call.
    static constexpr int kPerCall = 64;

    /// `maxBytes`: the largest datagram read whole.
    explicit DatagramSocket(qsizetype maxBytes, QObject* parent = nullptr);
    ~DatagramSocket() override;

    /// Binds without sharing the address with another socket; the kernel keeps up to
    /// `receiveBufferBytes` of waiting datagrams (as far as the system allows).
    bool bind(const QHostAddress& address, quint16 port, int receiveBufferBytes);
    void close();
    bool isBound() const { return m_fd >= 0; }

    /// Sends one datagram; false unless it went out whole.
    bool send(const QByteArray& datagram, const QHostAddress& to, quint16 port);
    /// Reads the datagrams waiting, at most kPerCall, and hands each to `take`; how many were read.
    int read(const std::function<void(const Datagram&)>& take);
    /// Whether `readable` is emitted while datagrams wait.
    void setReading(bool on);

signals:
    void readable();

private:
    qsizetype m_maxBytes;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    /// kPerCall buffers of one byte over the largest datagram, so a longer one shows as cut.
    std::vector<char> m_buffers;
};

} // namespace vellumo
