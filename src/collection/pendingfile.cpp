#include "collection/pendingfile.h"

#include "collection/filenaming.h"
#include "platform/folders.h"
#include "platform/pathtext.h"
#include "platform/staletemporaries.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace vellumo {

namespace {

constexpr int kMaxNumber = 10000;

enum class Moved { Done, Taken, Failed };

int systemRenameNoReplace(const char* from, const char* to) {
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

bool unsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
}

/// For file systems with neither RENAME_NOREPLACE nor hard links: the name is created
/// exclusively, so a taken name is still refused, and the page copied into it. Never a rename
/// over the name, which would replace whatever got there first.
Moved copyToNewFile(const QString& from, const QString& to) {
    QFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QFileInfo::exists(to) ? Moved::Taken : Moved::Failed;
    QFile source(from);
    bool copied = source.open(QIODevice::ReadOnly);
    while (copied && !source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        copied = !chunk.isEmpty() && target.write(chunk) == chunk.size();
    }
    copied = copied && target.flush() && ::fsync(target.handle()) == 0;
    target.close();
    if (!copied || target.error() != QFileDevice::NoError) {
        target.remove();
        return Moved::Failed;
    }
    source.remove();
    return Moved::Done;
}

/// rename without replacing; file systems without RENAME_NOREPLACE get link-and-unlink, which
/// refuses a taken name just as well, and those without hard links an exclusive copy.
Moved moveNoReplace(const PendingFile::Moves& moves, const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (moves.renameNoReplace(source.constData(), target.constData()) == 0)
        return Moved::Done;
    if (errno == EEXIST)
        return Moved::Taken;
    if (!unsupported(errno))
        return Moved::Failed;
    if (moves.hardLink(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return Moved::Done;
    }
    if (errno == EEXIST)
        return Moved::Taken;
    return unsupported(errno) ? copyToNewFile(from, to) : Moved::Failed;
}

} // namespace

PendingFile::Moves PendingFile::Moves::system() {
    return {systemRenameNoReplace, ::link};
}

// Made with open(O_EXCL) rather than QTemporaryFile, whose 0600 mode the writers would keep:
// a saved page gets the ordinary mode the user's umask gives.
PendingFile::PendingFile(const QString& folder, Moves moves) : m_moves(moves), m_folder(folder) {
    if (hasNul(folder)) // open() would stop at the NUL and create a file at the shorter path
        return;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = inFolder(folder, QStringLiteral(".vellumo-save-%1")
                                                       .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')));
        const int fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            holdTemporary(fd);
            m_fd = fd;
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
    if (m_fd >= 0)
        ::close(m_fd);
}

bool PendingFile::replace(const QString& target) {
    if (m_path.isEmpty() || ::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(target).constData()) != 0)
        return false;
    m_path.clear();
    return true;
}

bool PendingFile::sync() const {
    return m_fd >= 0 && ::fsync(m_fd) == 0;
}

QString PendingFile::publish(const QString& name, const QString& extension) {
    if (m_path.isEmpty())
        return {};
    for (int n = 1; n <= kMaxNumber; ++n) {
        const QString target = inFolder(m_folder, numberedFileName(name, extension, n));
        switch (moveNoReplace(m_moves, m_path, target)) {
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
