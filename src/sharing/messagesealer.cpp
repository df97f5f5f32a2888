#include "sharing/messagesealer.h"

#include "settings/gbk.h"

#include <sodium.h>

#include <cstring>

namespace vellumo {

namespace {

constexpr size_t kNonceBytes = crypto_secretbox_NONCEBYTES;
constexpr size_t kTimeBytes = 8;

void putTime(unsigned char* out, qint64 ms) {
    const auto value = static_cast<quint64>(ms);
    for (size_t i = 0; i < kTimeBytes; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * (kTimeBytes - 1 - i)));
}

qint64 getTime(const unsigned char* in) {
    quint64 value = 0;
    for (size_t i = 0; i < kTimeBytes; ++i)
        value = (value << 8) | in[i];
    return static_cast<qint64>(value);
}

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

static_assert(kNonceBytes == 24);

MessageSealer::MessageSealer(const QString& keyText) {
    sodiumReady();
    const QByteArray bytes = gbk::encode(keyText);
    crypto_generichash(m_key.data(), m_key.size(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                       static_cast<unsigned long long>(bytes.size()), nullptr, 0);
}

QByteArray MessageSealer::seal(const QByteArray& text, qint64 nowMs) const {
    QByteArray plain(qsizetype(kTimeBytes), '\0');
    putTime(reinterpret_cast<unsigned char*>(plain.data()), nowMs);
    plain += text;
    QByteArray sealed(qsizetype(kNonceBytes + crypto_secretbox_MACBYTES) + plain.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(out, kNonceBytes);
    crypto_secretbox_easy(out + kNonceBytes, reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), out, m_key.data());
    return sealed;
}

void MessageSealer::forgetOldNonces(qint64 nowMs) {
    for (auto it = m_seen.begin(); it != m_seen.end();)
        it = nowMs > it->second ? m_seen.erase(it) : std::next(it);
}

Result<QByteArray> MessageSealer::open(const QByteArray& datagram, qint64 nowMs) {
    constexpr qsizetype kOverhead = kNonceBytes + crypto_secretbox_MACBYTES + kTimeBytes;
    if (datagram.size() > kMaxDatagramBytes)
        return Result<QByteArray>::failure(QStringLiteral("过大"));
    if (datagram.size() < kOverhead)
        return Result<QByteArray>::failure(QStringLiteral("过短"));
    const auto* in = reinterpret_cast<const unsigned char*>(datagram.constData());
    QByteArray plain(datagram.size() - qsizetype(kNonceBytes + crypto_secretbox_MACBYTES), '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), in + kNonceBytes,
                                   static_cast<unsigned long long>(datagram.size() - kNonceBytes), in, m_key.data()) != 0)
        return Result<QByteArray>::failure(QStringLiteral("无法解密"));
    const qint64 sent = getTime(reinterpret_cast<const unsigned char*>(plain.constData()));
    if (sent < nowMs - kFreshnessMs || sent > nowMs + kFreshnessMs)
        return Result<QByteArray>::failure(QStringLiteral("时间不符"));
    forgetOldNonces(nowMs);
    Nonce nonce;
    std::memcpy(nonce.data(), in, kNonceBytes);
    // Kept for as long as its time would still be accepted.
    if (!m_seen.emplace(nonce, sent + kFreshnessMs).second)
        return Result<QByteArray>::failure(QStringLiteral("重放"));
    return plain.mid(qsizetype(kTimeBytes));
}

} // namespace vellumo
