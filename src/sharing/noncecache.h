#pragma once

#include <QtGlobal>
#include <array>
#include <limits>
#include <map>
#include <set>

namespace vellumo {

/// The nonces of accepted messages, each kept until its sending time would no longer be
/// accepted. Entries expire in time order from the front of an ordered index, so a flood costs
/// a logarithmic step per message, never a walk over the whole cache. The cache holds at most
/// `capacity` nonces: when full, the ones that expire first go, and from then on a message sent
/// no later than the newest of those is refused, so a forgotten nonce can never be replayed.
class NonceCache {
public:
    using Nonce = std::array<unsigned char, 24>;
    static constexpr size_t kCapacity = 65536;

    explicit NonceCache(qint64 freshnessMs, size_t capacity = kCapacity)
        : m_freshnessMs(freshnessMs), m_capacity(capacity) {}

    /// True when the nonce is new and the sending time is above the floor; it is then kept.
    bool accept(const Nonce& nonce, qint64 sentMs, qint64 nowMs);
    size_t size() const { return m_nonces.size(); }
    /// Messages sent at or before this moment are refused; the start of time until the cache overflowed.
    qint64 floorMs() const { return m_floorMs; }

private:
    void expire(qint64 nowMs);

    qint64 m_freshnessMs;
    size_t m_capacity;
    qint64 m_floorMs = std::numeric_limits<qint64>::min();
    std::set<Nonce> m_nonces;
    /// Expiry moment → nonce.
    std::multimap<qint64, Nonce> m_byExpiry;
};

} // namespace vellumo
