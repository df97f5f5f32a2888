/*
 * Runs a private CUPS scheduler in a temporary directory. The constructor lays out its folders, a
 * job-folder backend and its configuration, starts cupsd, and points CUPS_SERVER at its socket
 * until lpstat answers. Tests then add a raw default queue, stop or start it, and read back the
 * page count of each job. Any setup failure stores a message in m_error and ends the constructor
 * early.
 */
#include "support/privatecups.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <sys/stat.h>

namespace vellumo::test {

namespace {

// An empty permission set keeps the permissions the file was created with; any other set is
// applied after writing. Either failure returns false.
bool writeText(const QString& path, const QString& text, QFileDevice::Permissions permissions = {}) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
        return false;
    file.close();
    return permissions == QFileDevice::Permissions() || file.setPermissions(permissions);
}

// Each job's document, whole, as <folder>/job-<id>.pdf (written beside it, then renamed).
const char kBackend[] = R"(#!/bin/sh
[ $# -eq 0 ] && { echo 'direct jobfolder "Unknown" "Job folder"'; exit 0; }
folder=${DEVICE_URI#jobfolder:}
if [ -n "$6" ]; then cat "$6"; else cat; fi > "$folder/.job-$1" && mv "$folder/.job-$1" "$folder/job-$1.pdf"
)";

// Reads the page count from the Pages line that pdfinfo prints. Returns -1 when pdfinfo fails,
// runs past twenty seconds or prints no such line.
int pdfPages(const QString& path) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    if (!info.waitForFinished(20000) || info.exitCode() != 0)
        return -1;
    const auto match = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
                           .match(QString::fromUtf8(info.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

// The previous CUPS_SERVER is kept, null when it was unset, so the destructor can restore it or
// remove it.
PrivateCups::PrivateCups() : m_oldServer(qgetenv("CUPS_SERVER")) {
    const QString root = m_dir.path();
    m_socket = root + QStringLiteral("/cups.sock");
    m_jobs = root + QStringLiteral("/jobs");
    for (const char* sub : {"spool", "cache", "state", "tmp", "ssl", "log", "bin/backend", "jobs"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub));
    // The backends run as "lp": they must reach the jobs folder and write into it.
    QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                    | QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup
                                    | QFileDevice::ExeGroup);
    // bin and bin/backend take the root's permissions, so lp can also walk down to the backend.
    QFile::setPermissions(root + QStringLiteral("/bin"), QFile::permissions(root));
    QFile::setPermissions(root + QStringLiteral("/bin/backend"), QFile::permissions(root));
    // Sticky and writable by everyone: lp can create job files there, but no user can remove
    // another user's files.
    chmod(QFile::encodeName(m_jobs).constData(), 01777);
    // Only the helper directories present on this system are linked in, so the backend is the one
    // private program.
    for (const char* sub : {"filter", "daemon", "notifier", "monitor", "driver", "cgi-bin"})
        if (QFileInfo::exists(QStringLiteral("/usr/lib/cups/") + QLatin1String(sub)))
            QFile::link(QStringLiteral("/usr/lib/cups/") + QLatin1String(sub), root + QStringLiteral("/bin/") + QLatin1String(sub));
    const bool written =
        writeText(root + QStringLiteral("/bin/backend/jobfolder"), QString::fromLatin1(kBackend),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                      | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther)
        && writeText(root + QStringLiteral("/cupsd.conf"),
                     QStringLiteral("Listen %1\nBrowsing No\nWebInterface No\nLogLevel warn\nDefaultAuthType None\n"
                                    "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                    "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n")
                         .arg(m_socket))
        && writeText(root + QStringLiteral("/cups-files.conf"),
                     QStringLiteral("ServerRoot %1\nServerBin %1/bin\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                                    "StateDir %1/state\nTempDir %1/tmp\nServerKeychain %1/ssl\n"
                                    "AccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                                    "PageLog %1/log/page_log\n")
                         .arg(root));
    if (!written) {
        m_error = QStringLiteral("cannot write the scheduler's configuration");
        return;
    }
    m_daemon = new QProcess;
    m_daemon->setProcessChannelMode(QProcess::ForwardedChannels);
    // -f keeps cupsd in the foreground, so this QProcess owns it and can stop it. -c and -s name
    // the two private configuration files.
    m_daemon->start(QStringLiteral("/usr/sbin/cupsd"),
                    {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                     QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
    if (!m_daemon->waitForStarted(10000)) {
        m_error = QStringLiteral("cupsd does not start: ") + m_daemon->errorString();
        return;
    }
    // Set before the polling starts, so that lpstat and every later lpadmin or cupsenable call
    // reach this scheduler.
    qputenv("CUPS_SERVER", QFile::encodeName(m_socket));
    QElapsedTimer waited;
    waited.start();
    // lpstat -r succeeds once the scheduler answers. Polling every 50 ms, the loop gives up when
    // cupsd exits or after 20 seconds.
    while (!run(QStringLiteral("lpstat"), {QStringLiteral("-r")})) {
        if (m_daemon->state() != QProcess::Running || waited.elapsed() > 20000) {
            m_error = QStringLiteral("cupsd did not come up; see ") + root + QStringLiteral("/log/error_log");
            return;
        }
        QThread::msleep(50);
    }
}

PrivateCups::~PrivateCups() {
    if (m_daemon) {
        m_daemon->terminate();
        // kill() follows only when cupsd has not exited within ten seconds of terminate().
        if (!m_daemon->waitForFinished(10000))
            m_daemon->kill();
        m_daemon->waitForFinished(10000);
        delete m_daemon;
    }
    if (m_oldServer.isNull())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", m_oldServer);
}

bool PrivateCups::run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    process.waitForFinished(20000);
    process.readAllStandardOutput();
    // Only a normal exit with code 0 counts as success.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool PrivateCups::addDefaultQueue(const QString& name) {
    // The raw model hands documents to the jobfolder backend unchanged, and -E enables the queue.
    // The second call makes the queue the default.
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                                           QStringLiteral("jobfolder:") + m_jobs, QStringLiteral("-m"), QStringLiteral("raw")})
           && run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
}

bool PrivateCups::setStopped(const QString& name, bool stopped) {
    return run(stopped ? QStringLiteral("cupsdisable") : QStringLiteral("cupsenable"), {name});
}

// Waits until lpstat -o lists no pending job, or for at most 30 seconds. Then it returns each job
// file's page count, in job-id order.
std::vector<int> PrivateCups::arrivedPages() {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QProcess pending;
        pending.start(QStringLiteral("lpstat"), {QStringLiteral("-o")});
        pending.waitForFinished(20000);
        if (pending.readAllStandardOutput().trimmed().isEmpty() || waited.elapsed() > 30000)
            break;
        QThread::msleep(50);
    }
    QStringList files = QDir(m_jobs).entryList({QStringLiteral("job-*.pdf")}, QDir::Files);
    // Sorting by the number between "job-" and ".pdf" puts job-10 after job-9, which a plain name
    // sort would not.
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        return a.mid(4).chopped(4).toInt() < b.mid(4).chopped(4).toInt();
    });
    std::vector<int> pages;
    for (const QString& file : files)
        pages.push_back(pdfPages(m_jobs + QLatin1Char('/') + file));
    return pages;
}

} // namespace vellumo::test
