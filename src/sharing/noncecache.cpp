/*
 * Keeps accepted nonces in a set for lookup and in a multimap keyed by expiry for pruning, and
 * removes each nonce from both together.
 */
#include "sharing/noncecache.h"

namespace vellumo {

void NonceCache::expire(qint64 nowMs) {
    while (!m_byExpiry.empty() && m_byExpiry.begin()->first < nowMs) {
        m_nonces.erase(m_byExpiry.begin()->second);
        m_byExpiry.erase(m_byExpiry.begin());
    }
}

bool NonceCache::accept(const Nonce& nonce, qint64 sentMs, qint64 nowMs) {
    expire(nowMs);
    // A time at or below the floor is refused even with a new nonce, because that nonce's record
    // may have been evicted.
    if (sentMs <= m_floorMs || !m_nonces.insert(nonce).second)
        return false;
    m_byExpiry.emplace(sentMs + m_freshnessMs, nonce);
    while (m_nonces.size() > m_capacity) {
        const auto first = m_byExpiry.begin();
        m_floorMs = std::max(m_floorMs, first->first - m_freshnessMs);
        m_nonces.erase(first->second);
        m_byExpiry.erase(first);
    }
    return true;
}

} // namespace vellumo
