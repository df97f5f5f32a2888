/*
 * Works out the program's folders from environment variables, the executable's location and XDG
 * defaults, and creates them when missing. Only scratchFolder checks ownership and mode, so that
 * it belongs to the current user and others have no access.
 */
#include "platform/folders.h"

#include "platform/tr.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace vellumo {

namespace {

QString environmentPath(const char* name) {
    const QByteArray value = qgetenv(name);
    // An unset variable and one set to empty both count as absent, so the caller falls back to its
    // default.
    return value.isEmpty() ? QString() : QString::fromLocal8Bit(value);
}

QString xdgFolder(const char* variable, const QString& homeRelative) {
    const QString set = environmentPath(variable);
    if (!set.isEmpty())
        return set;
    // Example: with XDG_CACHE_HOME unset and home /home/u, the cache variable gives
    // /home/u/.cache.
    return QDir::homePath() + QLatin1Char('/') + homeRelative;
}

bool isWritableFolder(const QString& folder) {
    return !folder.isEmpty() && ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

} // namespace

QString programDirectory() {
    QString folder = environmentPath("VELLUMO_HOME");
    if (folder.isEmpty()) {
        const QString executableFolder = QCoreApplication::applicationDirPath();
        folder = isWritableFolder(executableFolder)
                     ? executableFolder
                     : xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("/vellumo");
    }
    QDir().mkpath(folder);
    return QDir::cleanPath(folder);
}

Result<QString> scratchFolder() {
    const QString folder = xdgFolder("XDG_CACHE_HOME", QStringLiteral(".cache")) + QStringLiteral("/vellumo");
    // Creates only the parent levels, with default modes; the last level is left to mkdir below so
    // that it is made with 0700.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    const QByteArray native = QFile::encodeName(folder);
    // EEXIST is accepted because an existing folder is then checked through lstat for type, owner
    // and mode.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return Result<QString>::failure(Tr::tr("无法创建临时目录 %1").arg(folder));
    struct stat info {};
    // lstat rather than stat, so a symbolic link at that name is refused instead of followed.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return Result<QString>::failure(Tr::tr("临时目录不可用 %1").arg(folder));
    if (info.st_uid != ::geteuid())
        return Result<QString>::failure(Tr::tr("临时目录属于其他用户 %1").arg(folder));
    // Any group or other bit, as in mode 0755, is cleared by setting 0700; if chmod fails the
    // folder is refused.
    if ((info.st_mode & 0077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return Result<QString>::failure(Tr::tr("临时目录权限不安全 %1").arg(folder));
    return QDir::cleanPath(folder);
}

QString desktopFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString inFolder(const QString& folder, const QString& name) {
    return folder + QLatin1Char('/') + name;
}

} // namespace vellumo
