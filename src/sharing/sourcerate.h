#pragma once

#include <QHash>
#include <QtGlobal>

namespace vellumo {

/// How many datagrams each source address may have opened per second. Share traffic is a few
/// messages per scan; a source far over that is flooding. The table is emptied every second
/// and tracks at most kMaxSources addresses, so that spoofed sources cannot grow it; beyond
/// that, new sources pass unchecked until the next second.
class SourceRate {
public:
    static constexpr int kPerSecond = 200;
    static constexpr qsizetype kMaxSources = 4096;

    /// True when this datagram of `source` is within its share; `nowMs` is a monotonic clock.
    bool admit(quint32 source, qint64 nowMs);

private:
    qint64 m_windowStart = 0;
    QHash<quint32, int> m_counts;
};

} // namespace vellumo
