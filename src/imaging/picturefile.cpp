/*
 * Opens and reads picture files with POSIX calls: openPictureFile refuses paths holding NUL, opens
 * without blocking, hands the descriptor to a QFile and accepts only a regular file within
 * kMaxPictureFileBytes; readPictureFile reads through that QFile into one buffer sized from the
 * file.
 */
#include "imaging/picturefile.h"

#include "platform/largearray.h"
#include "platform/pathtext.h"
#include "platform/tr.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellumo {

namespace {

QString openProblem(int error) {
    switch (error) {
    case ENOENT: return Tr::tr("文件不存在");
    case EACCES:
    case EPERM: return Tr::tr("没有读取权限");
    case ENAMETOOLONG: return Tr::tr("路径太长");
    default: return Tr::tr("无法打开（错误号 %1）").arg(error);
    }
}

} // namespace

Result<std::unique_ptr<QFile>> openPictureFile(const QString& path) {
    using Opened = Result<std::unique_ptr<QFile>>;
    if (Status named = checkNoNul(path, Tr::tr("图片路径")); !named)
        return Opened::failure(named.error());
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Opened::failure(QStringLiteral("%1 %2").arg(path, openProblem(errno)));
    // Once open, the QFile owns the descriptor and closes it on every later return.
    auto file = std::make_unique<QFile>();
    // When adoption fails the QFile does not own the descriptor, so it is closed here by hand.
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Opened::failure(Tr::tr("%1 无法打开").arg(path));
    }
    struct stat info {};
    // Checked on the open descriptor, so the file tested is the very one that will be read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return Opened::failure(Tr::tr("%1 不是图片文件").arg(path));
    if (info.st_size > kMaxPictureFileBytes)
        return Opened::failure(Tr::tr("%1 太大，不能作为图片读取（%2 字节，最多 %3 字节）")
                                   .arg(path).arg(qint64(info.st_size)).arg(kMaxPictureFileBytes));
    return Opened(std::move(file));
}

Result<QByteArray> readPictureFile(const QString& path) {
    auto file = openPictureFile(path);
    if (!file)
        return Result<QByteArray>::failure(file.error());
    QFile& in = *file.value();
    QByteArray bytes = largeArray(qsizetype(in.size()));
    qsizetype done = 0;
    // Reads until the buffer is full or a read yields nothing; a file that shrank to 600 of an
    // expected 1000 bytes leaves done at 600, and truncate cuts the buffer to that.
    while (done < bytes.size()) {
        const qint64 n = in.read(bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += qsizetype(n);
    }
    bytes.truncate(done);
    bytes += in.readAll(); // what a file still being written got meanwhile
    // One error check covers both the loop and readAll.
    if (in.error() != QFileDevice::NoError)
        return Result<QByteArray>::failure(Tr::tr("%1 读取失败").arg(path));
    return bytes;
}

} // namespace vellumo
