/*
 * Counts datagrams per source in a one-second window, restarted when a second has passed or the
 * clock goes backwards.
 */
#include "sharing/sourcerate.h"

namespace vellumo {

bool SourceRate::admit(quint32 source, qint64 nowMs) {
    if (nowMs - m_windowStart >= 1000 || nowMs < m_windowStart) {
        m_windowStart = nowMs;
        m_counts.clear();
    }
    const auto found = m_counts.find(source);
    if (found == m_counts.end()) {
        if (m_counts.size() < kMaxSources)
            m_counts.insert(source, 1);
        return true;
    }
    // The first datagram stores 1, so datagrams 1 to 200 pass and the 201st is refused.
    return ++found.value() <= kPerSecond;
}

} // namespace vellumo
