#include "platform/atomicfile.h"

#include "platform/pathtext.h"
#include "platform/staletemporaries.h"
#include "platform/systemerror.h"
#include "platform/tr.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellumo {

namespace {

QString reason(QFileDevice::FileError error) {
    switch (error) {
    case QFileDevice::OpenError: return Tr::tr("无法在该位置创建文件");
    case QFileDevice::WriteError: return Tr::tr("写入中断，磁盘可能已满");
    case QFileDevice::RenameError: return Tr::tr("无法替换原有文件");
    case QFileDevice::PermissionsError: return Tr::tr("没有写入权限");
    default: return Tr::tr("写入失败");
    }
}

/// The system's own reason when the failing call left one, else what the step implies.
Status failure(const QString& path, QFileDevice::FileError error, int systemError) {
    return Status::failure(
        Tr::tr("无法写入文件 %1（%2）").arg(path, systemError != 0 ? systemErrorText(systemError) : reason(error)));
}

/// A new file beside the target under a random name, created exclusively with the mode the
/// umask gives (as QSaveFile would), or the target's own permission bits when it exists.
/// Removed again unless released.
class SiblingFile {
public:
    explicit SiblingFile(const QByteArray& target) {
        struct stat existing {};
        const bool exists = ::stat(target.constData(), &existing) == 0;
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            m_path = target + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
            m_fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            m_error = m_fd < 0 ? errno : 0;
            if (m_fd < 0 && errno != EEXIST)
                break;
        }
        if (m_fd >= 0 && exists)
            ::fchmod(m_fd, existing.st_mode & 07777);
        holdTemporary(m_fd); // a sweep for leftovers of killed runs leaves it alone
    }
    ~SiblingFile() {
        closeFile();
        if (!m_released)
            ::unlink(m_path.constData());
    }
    SiblingFile(const SiblingFile&) = delete;
    SiblingFile& operator=(const SiblingFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    /// The error number of the last call that failed.
    int error() const { return m_error; }
    bool write(const QByteArray& bytes) {
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_error = n < 0 ? errno : ENOSPC;
                return false;
            }
            done += n;
        }
        return true;
    }
    bool closeFile() {
        const bool closed = m_fd < 0 || ::close(m_fd) == 0;
        if (!closed)
            m_error = errno;
        m_fd = -1;
        return closed;
    }
    bool renameTo(const QByteArray& target) {
        m_released = ::rename(m_path.constData(), target.constData()) == 0;
        if (!m_released)
            m_error = errno;
        return m_released;
    }

private:
    QByteArray m_path;
    int m_fd = -1;
    int m_error = 0;
    bool m_released = false;
};

} // namespace

Status writeFileAtomically(const QString& path, const QByteArray& bytes) {
    if (Status named = checkNoNul(path, Tr::tr("文件路径")); !named)
        return named;
    QSaveFile file(path);
    errno = 0;
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return {};
    // Destroying the unfinished file removes its temporary file.
    return failure(path, file.error(), errno);
}

Status writeWorkingFile(const QString& path, const QByteArray& bytes) {
    if (Status named = checkNoNul(path, Tr::tr("文件路径")); !named)
        return named;
    const QByteArray target = QFile::encodeName(path);
    SiblingFile file(target);
    if (!file.isOpen())
        return failure(path, QFileDevice::OpenError, file.error());
    if (!file.write(bytes) || !file.closeFile())
        return failure(path, QFileDevice::WriteError, file.error());
    if (!file.renameTo(target))
        return failure(path, QFileDevice::RenameError, file.error());
    return {};
}

} // namespace vellumo
