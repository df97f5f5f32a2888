#pragma once

#include "platform/result.h"
#include "sharing/noncecache.h"
#include "sharing/sharekey.h"

#include <QByteArray>
#include <QString>

namespace vellumo {

/// Largest datagram looked at; anything bigger is dropped unread. Well below what UDP carries,
/// so that the check is reached, and well above the largest message (a bounded host reply).
inline constexpr qsizetype kMaxDatagramBytes = 8 * 1024;

/// A message as it came out of its envelope.
struct OpenedMessage {
    QByteArray text;
    /// The host run the message belongs to (see ShareNode).
    quint64 run = 0;
};

/// Seals share messages with libsodium's secretbox (authenticated encryption) and opens them.
///
/// A sealed datagram is a random nonce followed by the box of the sender's time (milliseconds
/// since the epoch), the host run, the text's length, the text and zero padding to a multiple
/// of 256 bytes, so that its size tells little about what it holds. Opening refuses, with a
/// reason for the debug log: oversized or short datagrams, anything that fails authentication,
/// a time more than five minutes away from ours, and a nonce already seen (NonceCache).
class MessageSealer {
public:
    explicit MessageSealer(const ShareKey& key);

    QByteArray seal(const QByteArray& text, qint64 nowMs, quint64 run = 0) const;
    Result<OpenedMessage> openMessage(const QByteArray& datagram, qint64 nowMs);
    /// The text alone.
    Result<QByteArray> open(const QByteArray& datagram, qint64 nowMs);

    const NonceCache& nonces() const { return m_seen; }

    /// The reason given for a datagram that does not open with this key.
    inline static const QString kCannotOpen = QStringLiteral("无法解密");
    static constexpr qint64 kFreshnessMs = 5 * 60 * 1000;
    static constexpr qsizetype kPadding = 256;

private:
    ShareKey m_key{};
    NonceCache m_seen{kFreshnessMs};
};

} // namespace vellumo
