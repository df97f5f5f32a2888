/*
 * Wraps a raw nonblocking IPv4 UDP descriptor in a QObject. bind opens and binds it and attaches a
 * read notifier whose signal becomes readable. read drains up to kPerCall datagrams with one
 * recvmmsg into fixed slots of m_buffers, and send writes one datagram with sendto. Handed-out
 * datagrams point into those slots, so each read overwrites the last. close is called before every
 * rebind and on destruction.
 */
#include "sharing/datagramsocket.h"

#include <QSocketNotifier>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace vellumo {

namespace {
// toIPv4Address gives the address in host order, so both it and the port are turned into network
// order here.
sockaddr_in ipv4(const QHostAddress& address, quint16 port) {
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    at.sin_addr.s_addr = htonl(address.toIPv4Address());
    return at;
}
} // namespace

DatagramSocket::DatagramSocket(qsizetype maxBytes, QObject* parent)
    : QObject(parent), m_maxBytes(maxBytes), m_buffers(size_t(kPerCall) * size_t(maxBytes + 1)) {}

DatagramSocket::~DatagramSocket() {
    close();
}

bool DatagramSocket::bind(const QHostAddress& address, quint16 port, int receiveBufferBytes) {
    // Rebinding first releases any previous descriptor and notifier.
    close();
    if (address.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const sockaddr_in at = ipv4(address, port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0) {
        ::close(fd);
        return false;
    }
    // Room for a burst in the kernel, bounded there; a smaller system limit is no failure.
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
    m_fd = fd;
    m_notifier = std::make_unique<QSocketNotifier>(qintptr(fd), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &DatagramSocket::readable);
    return true;
}

void DatagramSocket::close() {
    // The notifier goes before the descriptor so it never watches a closed or reused descriptor
    // number.
    m_notifier.reset();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool DatagramSocket::send(const QByteArray& datagram, const QHostAddress& to, quint16 port) {
    if (m_fd < 0 || to.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    const sockaddr_in at = ipv4(to, port);
    ssize_t sent = -1;
    do {
        sent = ::sendto(m_fd, datagram.constData(), size_t(datagram.size()), 0, reinterpret_cast<const sockaddr*>(&at),
                        sizeof at);
    } while (sent < 0 && errno == EINTR);
    // A short or failed send counts as failure, including EAGAIN on a full nonblocking socket.
    return sent == datagram.size();
}

int DatagramSocket::read(const std::function<void(const Datagram&)>& take) {
    if (m_fd < 0)
        return 0;
    std::array<mmsghdr, kPerCall> headers{};
    std::array<iovec, kPerCall> pieces{};
    std::array<sockaddr_in, kPerCall> sources{};
    // Each slot is one byte longer than m_maxBytes. With maxBytes 1024, a 2000-byte datagram fills
    // all 1025 bytes, so size 1025 > 1024 marks it oversized and 1024 bytes are handed on.
    const size_t slot = size_t(m_maxBytes + 1);
    for (int i = 0; i < kPerCall; ++i) {
        pieces[i] = {m_buffers.data() + i * slot, slot};
        headers[i].msg_hdr.msg_iov = &pieces[i];
        headers[i].msg_hdr.msg_iovlen = 1;
        headers[i].msg_hdr.msg_name = &sources[i];
        headers[i].msg_hdr.msg_namelen = sizeof sources[i];
    }
    int got = -1;
    do {
        got = ::recvmmsg(m_fd, headers.data(), kPerCall, MSG_DONTWAIT, nullptr);
    } while (got < 0 && errno == EINTR);
    for (int i = 0; i < got; ++i) {
        const msghdr& header = headers[i].msg_hdr;
        const qsizetype size = qsizetype(headers[i].msg_len);
        take({static_cast<const char*>(pieces[i].iov_base), std::min(size, m_maxBytes),
              size > m_maxBytes || (header.msg_flags & MSG_TRUNC) != 0, ntohl(sources[i].sin_addr.s_addr),
              ntohs(sources[i].sin_port)});
    }
    // When nothing waits, recvmmsg fails with EAGAIN and got is -1, which reads as zero datagrams.
    return std::max(got, 0);
}

void DatagramSocket::setReading(bool on) {
    if (m_notifier)
        m_notifier->setEnabled(on);
}

} // namespace vellumo
