/*
 * Builds and checks the datagrams of sharing. seal writes a 20-byte big-endian header (sending
 * time, run, text length) and the text into a zeroed buffer rounded up to kPadding, then boxes it
 * under a fresh random nonce that leads the datagram. openMessage undoes these steps and refuses
 * bad sizes, failed authentication, a bad length, a stale time and, last, a repeated nonce through
 * the member NonceCache, so it cannot be const. open is openMessage without the run.
 */
#include "sharing/messagesealer.h"

#include <sodium.h>

#include <cstring>

namespace vellumo {

namespace {

constexpr size_t kNonceBytes = crypto_secretbox_NONCEBYTES;
constexpr qsizetype kHeaderBytes = 8 + 8 + 4; // time, run, text length

// Writes the low `bytes` bytes of value, most significant first: 0x0102 with bytes 2 gives 0x01,
// 0x02. getNumber reads them back in the same order.
void putNumber(char* out, quint64 value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<char>(value >> (8 * (bytes - 1 - i)));
}

quint64 getNumber(const char* in, int bytes) {
    quint64 value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | static_cast<unsigned char>(in[i]);
    return value;
}

} // namespace

// The nonce copied out of a datagram must fill NonceCache's array exactly.
static_assert(kNonceBytes == std::tuple_size_v<NonceCache::Nonce>);

MessageSealer::MessageSealer(const ShareKey& key) : m_key(key) {
    if (sodium_init() < 0)
        m_key.fill(0);
}

QByteArray MessageSealer::seal(const QByteArray& text, qint64 nowMs, quint64 run) const {
    const qsizetype used = kHeaderBytes + text.size();
    // Rounds up: a 100-byte text uses 120 bytes and is padded to 256, while a 237-byte text uses
    // 257 bytes and gets 512.
    QByteArray plain((used + kPadding - 1) / kPadding * kPadding, '\0');
    putNumber(plain.data(), static_cast<quint64>(nowMs), 8);
    putNumber(plain.data() + 8, run, 8);
    putNumber(plain.data() + 16, static_cast<quint64>(text.size()), 4);
    std::memcpy(plain.data() + kHeaderBytes, text.constData(), size_t(text.size()));
    // The nonce comes first, then the MAC and ciphertext, so the 100-byte text gives 24 + 16 + 256
    // = 296 bytes.
    QByteArray sealed(qsizetype(kNonceBytes + crypto_secretbox_MACBYTES) + plain.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(out, kNonceBytes);
    crypto_secretbox_easy(out + kNonceBytes, reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), out, m_key.data());
    return sealed;
}

Result<OpenedMessage> MessageSealer::openMessage(const QByteArray& datagram, qint64 nowMs) {
    using R = Result<OpenedMessage>;
    constexpr qsizetype kOverhead = kNonceBytes + crypto_secretbox_MACBYTES;
    if (datagram.size() > kMaxDatagramBytes)
        return R::failure(QStringLiteral("过大"));
    if (datagram.size() < kOverhead + kHeaderBytes)
        return R::failure(QStringLiteral("过短"));
    const auto* in = reinterpret_cast<const unsigned char*>(datagram.constData());
    QByteArray plain(datagram.size() - kOverhead, '\0');
    // The box is everything after the nonce, MAC included.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), in + kNonceBytes,
                                   static_cast<unsigned long long>(datagram.size() - kNonceBytes), in, m_key.data()) != 0)
        return R::failure(kCannotOpen);
    const auto sent = static_cast<qint64>(getNumber(plain.constData(), 8));
    const auto length = static_cast<qsizetype>(getNumber(plain.constData() + 16, 4));
    // The stated length must fit in the decrypted bytes after the header, with the padding left
    // over.
    if (length > plain.size() - kHeaderBytes)
        return R::failure(QStringLiteral("长度不符"));
    if (sent < nowMs - kFreshnessMs || sent > nowMs + kFreshnessMs)
        return R::failure(QStringLiteral("时间不符"));
    NonceCache::Nonce nonce;
    std::memcpy(nonce.data(), in, kNonceBytes);
    // This check comes last, so only authenticated, fresh datagrams take a place in the cache.
    if (!m_seen.accept(nonce, sent, nowMs))
        return R::failure(QStringLiteral("重放"));
    return OpenedMessage{plain.mid(kHeaderBytes, length), getNumber(plain.constData() + 8, 8)};
}

Result<QByteArray> MessageSealer::open(const QByteArray& datagram, qint64 nowMs) {
    Result<OpenedMessage> opened = openMessage(datagram, nowMs);
    if (!opened)
        return Result<QByteArray>::failure(opened.error());
    return opened.value().text;
}

} // namespace vellumo
