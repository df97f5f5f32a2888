#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <map>

namespace vellumo {

/// The share key every installation knows unless "共享密钥" names another.
inline const QString kDefaultShareKey = QStringLiteral("Vm4qT7");

/// Largest datagram looked at; anything bigger is dropped unread.
inline constexpr qsizetype kMaxDatagramBytes = 64 * 1024;

/// Seals share messages with libsodium's secretbox (authenticated encryption) and opens them.
///
/// The key is BLAKE2b-256 of the GBK bytes of the key text. A sealed datagram is a random nonce
/// followed by the box of the sender's time (milliseconds since the epoch) and the message text.
/// Opening refuses, with a reason for the debug log: oversized or short datagrams, anything that
/// fails authentication, a time more than five minutes away from ours, and a nonce already seen
/// within the last five minutes (a replay).
class MessageSealer {
public:
    explicit MessageSealer(const QString& keyText);

    QByteArray seal(const QByteArray& text, qint64 nowMs) const;
    Result<QByteArray> open(const QByteArray& datagram, qint64 nowMs);

    static constexpr qint64 kFreshnessMs = 5 * 60 * 1000;

private:
    using Nonce = std::array<unsigned char, 24>;
    void forgetOldNonces(qint64 nowMs);

    std::array<unsigned char, 32> m_key{};
    /// Nonces of accepted messages, with the last moment their sending time stays fresh.
    std::map<Nonce, qint64> m_seen;
};

} // namespace vellumo
