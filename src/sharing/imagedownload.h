#pragma once

#include "platform/result.h"
#include "sharing/shareaddresses.h"

#include <QByteArray>
#include <QObject>
#include <QTcpSocket>

namespace vellumo {

/// Fetches the shared image from a host's image server into memory, from this machine's own
/// sharing address (the host serves the image to that address only). No proxy, no redirects,
/// and never more than a picture file may hold. The end is reported once through `ended`.
class ImageDownload final : public QObject {
    Q_OBJECT
public:
    explicit ImageDownload(ShareAddresses addresses, QObject* parent = nullptr);

    /// False when the transfer cannot be started.
    bool start(const QString& hostAddress, int port);
    /// Stops a running transfer; it ends as failed.
    void abort();
    /// The image bytes, or why the transfer failed; valid after `ended`.
    const Result<QByteArray>& result() const { return m_result; }
    /// The memory held for the transfer so far.
    qsizetype heldBytes() const { return m_received.capacity(); }

signals:
    void ended(bool failed);

private:
    void onData();
    /// Moves what has arrived of the body, never more than announced, into the body's buffer.
    void readBody();
    void end(Result<QByteArray> result);

    ShareAddresses m_addresses;
    QTcpSocket m_socket;
    /// The header so far, then the body so far.
    QByteArray m_received;
    /// The announced body length once the header is read; -1 before.
    qint64 m_bodyLength = -1;
    bool m_running = false;
    Result<QByteArray> m_result = Result<QByteArray>::failure(QString());
};

} // namespace vellumo
