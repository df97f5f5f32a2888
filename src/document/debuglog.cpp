#include "document/debuglog.h"

#include "platform/clock.h"
#include "platform/folders.h"
#include "settings/gbk.h"

namespace vellumo {

DebugLog::DebugLog(const QString& programDirectory, const Clock& clock)
    : m_file(inFolder(programDirectory, QStringLiteral("ts.log"))), m_clock(clock) {}

void DebugLog::setEnabled(bool on) {
    m_enabled = on;
    if (on && !m_file.isOpen())
        m_file.open(QIODevice::WriteOnly | QIODevice::Append);
}

void DebugLog::write(const QString& fragment) {
    if (!m_enabled || !m_file.isOpen())
        return;
    const QString stamp = m_clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    m_file.write(gbk::encode(stamp + fragment + QStringLiteral("\r\n")));
    m_file.flush();
}

} // namespace vellumo
