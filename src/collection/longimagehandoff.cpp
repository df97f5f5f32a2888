#include "collection/longimagehandoff.h"

#include "platform/fdio.h"
#include "platform/folders.h"
#include "platform/shell.h"
#include "platform/systemerror.h"
#include "platform/tr.h"
#include "settings/inifile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace vellumo {

namespace {

/// Why the program at `path` cannot be run, or nothing when it can.
std::optional<QString> whyNotRunnable(const QByteArray& path) {
    if (::access(path.constData(), X_OK) == 0)
        return std::nullopt;
    const int error = errno;
    struct stat info {};
    if (::stat(path.constData(), &info) == 0 && (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0)
        return Tr::tr("文件没有运行权限");
    struct statvfs disk {};
    if (::statvfs(path.constData(), &disk) == 0 && (disk.f_flag & ST_NOEXEC))
        return Tr::tr("所在磁盘不允许运行程序");
    return systemErrorText(error);
}

} // namespace

QString LongImageHandOff::composerPath() const {
    return inFolder(m_folder, QStringLiteral("Joinaro"));
}

QString LongImageHandOff::listPath() const {
    return inFolder(m_folder, QStringLiteral("hc.ini"));
}

Status LongImageHandOff::writeComposerWhenMissing() const {
    const QByteArray path = QFile::encodeName(composerPath());
    // O_EXCL: an existing file, or one that appears meanwhile, is never replaced.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
    int error = fd < 0 ? errno : writeFully(fd, m_composer);
    if (fd < 0 && error == EEXIST)
        return {};
    if (fd >= 0 && ::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0)
        return {};
    // A cut-off program would be kept and started from now on: drop it.
    if (fd >= 0)
        ::unlink(path.constData());
    return Status::failure(
        Tr::tr("无法写入长图合成程序 %1（%2）").arg(composerPath(), systemErrorText(error)));
}

Status LongImageHandOff::writeList(const QStringList& paths) const {
    std::vector<std::pair<QString, QString>> keys;
    for (const QString& path : paths) {
        // A path the file cannot hold (a line break in it) ends the list there, so no row of an
        // earlier hand-off shows through in its place.
        if (!IniFile::canHold(path))
            break;
        keys.emplace_back(QString::number(keys.size() + 1), path);
    }
    keys.emplace_back(QString::number(keys.size() + 1), QString());
    return IniFile(listPath()).writeKeys(QStringLiteral("图片"), keys);
}

Status LongImageHandOff::start() {
    const QString failed = Tr::tr("无法启动长图合成程序 %1").arg(composerPath());
    if (const std::optional<QString> why = whyNotRunnable(QFile::encodeName(composerPath())))
        return Status::failure(Tr::tr("%1（%2）").arg(failed, *why));
    if (!m_shell.startDetached(composerPath(), {listPath()}, m_folder))
        return Status::failure(failed);
    return {};
}

Status LongImageHandOff::handOff(const QStringList& paths) {
    if (Status written = writeComposerWhenMissing(); !written)
        return written;
    if (Status listed = writeList(paths); !listed)
        return Status::failure(listed.error() + Tr::tr("\n长图合成程序未启动，以免显示上一次的图片。"));
    return start();
}

} // namespace vellumo
