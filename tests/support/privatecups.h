#pragma once

#include <QString>
#include <QTemporaryDir>
#include <vector>

class QProcess;

namespace vellumo::test {

/// A CUPS scheduler of the test's own: private configuration and spool in a temporary folder,
/// reachable only through a Unix socket there (CUPS_SERVER points the process at it while it
/// lives). Its queues hand each job whole to a folder, one file per job, through a small backend
/// of ours, so a test sees exactly what a user's printer would have been sent. Needs root (the
/// scheduler runs its backends as "lp"); error() says why it did not start.
class PrivateCups {
public:
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    /// Empty when the scheduler runs.
    const QString& error() const { return m_error; }
    /// Adds a queue delivering into the jobs folder and makes it the default; false on failure.
    bool addDefaultQueue(const QString& name);
    /// Stops or restarts a queue (cupsdisable / cupsenable).
    bool setStopped(const QString& name, bool stopped);
    /// Waits until no job is pending, then gives the page count of every job that arrived, in
    /// the order of the jobs; -1 for a job whose file is not a readable PDF.
    std::vector<int> arrivedPages();

private:
    bool run(const QString& program, const QStringList& arguments);

    QTemporaryDir m_dir;
    QString m_error;
    QString m_socket;
    QString m_jobs;
    QByteArray m_oldServer;
    QProcess* m_daemon = nullptr;
};

} // namespace vellumo::test
