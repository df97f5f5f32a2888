#include "collection/pendingfile.h"

#include "collection/filenaming.h"
#include "platform/folders.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace vellumo {

namespace {

constexpr int kMaxNumber = 10000;

enum class Moved { Done, Taken, Failed };

/// rename without replacing; file systems without RENAME_NOREPLACE get link-and-unlink, which
/// refuses a taken name just as well.
Moved moveNoReplace(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return Moved::Done;
    if (errno == EEXIST)
        return Moved::Taken;
    if (errno != EINVAL && errno != ENOSYS)
        return Moved::Failed;
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return Moved::Done;
    }
    return errno == EEXIST ? Moved::Taken : Moved::Failed;
}

} // namespace

// Made with open(O_EXCL) rather than QTemporaryFile, whose 0600 mode the writers would keep:
// a saved page gets the ordinary mode the user's umask gives.
PendingFile::PendingFile(const QString& folder) : m_folder(folder) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = inFolder(folder, QStringLiteral(".vellumo-save-%1")
                                                       .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')));
        const int fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            m_path = candidate;
            return;
        }
        if (errno != EEXIST)
            return;
    }
}

PendingFile::~PendingFile() {
    if (!m_path.isEmpty())
        QFile::remove(m_path);
}

QString PendingFile::publish(const QString& name, const QString& extension) {
    if (m_path.isEmpty())
        return {};
    for (int n = 1; n <= kMaxNumber; ++n) {
        const QString target = inFolder(m_folder, numberedFileName(name, extension, n));
        switch (moveNoReplace(m_path, target)) {
        case Moved::Done:
            m_path.clear();
            return target;
        case Moved::Taken:
            continue;
        case Moved::Failed:
            return {};
        }
    }
    return {};
}

} // namespace vellumo
