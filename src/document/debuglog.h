#pragma once

#include <QFile>
#include <QString>

namespace vellumo {

class Clock;

/// "ts.log" in the program directory, written while the menu item "调试" is checked.
class DebugLog {
public:
    DebugLog(const QString& programDirectory, const Clock& clock);

    /// Checking opens (creating, appending) the log; unchecking only stops the writing.
    void setEnabled(bool on);
    bool enabled() const { return m_enabled; }
    /// One line: the current date and time, then the fragment.
    void write(const QString& fragment);

private:
    QFile m_file;
    const Clock& m_clock;
    bool m_enabled = false;
};

} // namespace vellumo
