#pragma once

#include <QFile>
#include <QString>

namespace vellumo {

class Clock;

/// "ts.log" in the program directory, written while the menu item "调试" is checked.
///
/// Kept under a cap, so that a flood of logged events cannot fill the disk: a line that would
/// take the log past it first moves the log to "ts.log.1" (replacing the one before) and
/// starts a new one. At most twice the cap is ever on disk.
class DebugLog {
public:
    static constexpr qint64 kMaxBytes = 4 * 1024 * 1024;

    DebugLog(const QString& programDirectory, const Clock& clock, qint64 maxBytes = kMaxBytes);

    /// Checking opens (creating, appending) the log; unchecking only stops the writing.
    void setEnabled(bool on);
    bool enabled() const { return m_enabled; }
    /// One line: the current date and time, then the fragment.
    void write(const QString& fragment);

private:
    void rotate();

    QFile m_file;
    qint64 m_maxBytes;
    const Clock& m_clock;
    bool m_enabled = false;
};

} // namespace vellumo
