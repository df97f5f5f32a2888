#pragma once

#include "sharing/shareaddresses.h"

#include <QByteArray>
#include <QObject>
#include <QTcpServer>
#include <functional>

class QTcpSocket;

namespace vellumo {

/// The host's HTTP server for the one shared image.
///
/// Only the address that owns the image gets it, and only while `serving()` says so. A
/// connection is closed when it sends more than the request limit without asking for the
/// image, when it has not asked within the idle limit, or when it asks but may not have it.
/// Responses are written through the event loop, so a slow reader never blocks the window.
///
/// Under a flood: at most kMaxPerAddress connections from one address and kMaxConnections in
/// all (more are closed at once), every connection closed after the transfer limit however
/// far it got, and the image's bytes shared by every response instead of copied into each.
class ImageServer final : public QObject {
    Q_OBJECT
public:
    static constexpr int kInitialPort = 3050;
    static constexpr int kIdleLimitMs = 10000;
    /// An A4 page at 300 dpi (about 26 MB) over a slow wireless network.
    static constexpr int kTransferLimitMs = 120000;
    static constexpr int kMaxPerAddress = 2;
    static constexpr int kMaxConnections = 8;

    ImageServer(ShareAddresses addresses, std::function<bool()> serving, int idleLimitMs = kIdleLimitMs,
                int transferLimitMs = kTransferLimitMs, QObject* parent = nullptr);

    bool listen(int port);
    bool isListening() const { return m_server.isListening(); }
    int port() const { return m_server.serverPort(); }
    /// Tries 3550, 3560 … 3640: listens there and connects to it on `localAddress`; the first
    /// port reached is kept and returned. Nothing when none is reached (listening on 3050 again).
    std::optional<int> findTransferPort(const QString& localAddress);

    /// The shared image and the client address that may fetch it.
    void share(const QByteArray& image, const QString& owner);
    const QByteArray& image() const { return m_image; }

private:
    void accept();
    void onData(QTcpSocket* client);
    /// Whether another connection from this address is within the limits.
    bool mayAccept(const QTcpSocket* client) const;

    ShareAddresses m_addresses;
    std::function<bool()> m_serving;
    int m_idleLimitMs;
    int m_transferLimitMs;
    QTcpServer m_server;
    QByteArray m_image;
    QString m_owner;
};

} // namespace vellumo
