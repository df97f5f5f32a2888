/*
 * Appends timestamped GBK-encoded lines to "ts.log" while enabled, moving the log aside to
 * "ts.log.1" before a line would pass the cap, and flushes each line at once.
 */
#include "document/debuglog.h"

#include "platform/clock.h"
#include "platform/folders.h"
#include "settings/gbk.h"

namespace vellumo {

DebugLog::DebugLog(const QString& programDirectory, const Clock& clock, qint64 maxBytes)
    : m_file(inFolder(programDirectory, QStringLiteral("ts.log"))), m_maxBytes(maxBytes), m_clock(clock) {}

void DebugLog::rotate() {
    m_file.close();
    const QString old = m_file.fileName() + QStringLiteral(".1");
    // The previous backup is removed first, as QFile::rename does not replace an existing file.
    QFile::remove(old);
    // When the move fails the log starts over in place rather than growing on.
    if (!QFile::rename(m_file.fileName(), old))
        m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    else
        m_file.open(QIODevice::WriteOnly | QIODevice::Append);
}

void DebugLog::setEnabled(bool on) {
    m_enabled = on;
    if (on && !m_file.isOpen())
        m_file.open(QIODevice::WriteOnly | QIODevice::Append);
}

void DebugLog::write(const QString& fragment) {
    if (!m_enabled || !m_file.isOpen())
        return;
    // The stamp is followed directly by the fragment; no separator is added.
    const QString stamp = m_clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QByteArray line = gbk::encode(stamp + fragment + QStringLiteral("\r\n"));
    // With a 4 MiB cap, a file 10 bytes short of it and a 30-byte line, the log is rotated and the
    // line starts the new file.
    if (m_file.size() + line.size() > m_maxBytes)
        rotate();
    m_file.write(line);
    m_file.flush();
}

} // namespace vellumo
