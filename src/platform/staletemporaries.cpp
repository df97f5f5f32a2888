#include "platform/staletemporaries.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellumo {

namespace {

/// The names our writers give their temporaries: saves (PendingFile, the PDF writer), the
/// working page (writeWorkingFile) and the settings file (IniFile).
bool isOurTemporaryName(const QString& name) {
    static const QRegularExpression names(QStringLiteral(
        "^(\\.vellumo-save-[0-9a-f]{16}|photo\\.tem\\.[0-9a-f]{1,16}|boot\\.ini\\.[A-Za-z0-9]{6})$"));
    return names.match(name).hasMatch();
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

/// Removes the file when it is a regular file old enough and nobody holds its lock. The lock
/// is taken on the file found under the name and kept until the name is gone, so an owner
/// cannot take it in between; the name must still be that file when it is unlinked.
bool removeWhenStale(const QByteArray& path, std::chrono::seconds minimumAge) {
    struct stat named {};
    if (::lstat(path.constData(), &named) != 0 || !S_ISREG(named.st_mode))
        return false;
    if (::time(nullptr) - named.st_mtime < minimumAge.count())
        return false;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat opened {};
    bool removed = false;
    if (::fstat(fd, &opened) == 0 && sameFile(opened, named) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        struct stat now {};
        removed = ::lstat(path.constData(), &now) == 0 && sameFile(now, opened) && ::unlink(path.constData()) == 0;
    }
    ::close(fd);
    return removed;
}

} // namespace

bool holdTemporary(int fd) {
    return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

int removeStaleTemporaries(const QString& folder, std::chrono::seconds minimumAge) {
    // Only a folder named in full: a relative one would be the working folder of the moment.
    if (QDir::isRelativePath(folder) || folder.contains(QChar(u'\0')))
        return 0;
    int removed = 0;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        if (isOurTemporaryName(name) && removeWhenStale(QFile::encodeName(QDir(folder).filePath(name)), minimumAge))
            ++removed;
    return removed;
}

void removeStaleTemporariesOnce(const QString& folder) {
    static std::mutex mutex;
    static QSet<QString> swept;
    {
        const std::lock_guard lock(mutex);
        if (swept.contains(folder))
            return;
        swept.insert(folder);
    }
    removeStaleTemporaries(folder);
}

} // namespace vellumo
