/*
 * Sets the file's immutable attribute in the constructor and clears it in the destructor, but only
 * when setting it succeeded.
 */
#include "support/immutablefile.h"

#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace vellumo::test {

ImmutableFile::ImmutableFile(const QString& path) : m_path(path) {
    m_set = setFlag(true);
}

ImmutableFile::~ImmutableFile() {
    if (m_set)
        setFlag(false);
}

bool ImmutableFile::setFlag(bool on) const {
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // The current flags are read first so that only the immutable bit changes and every other
    // attribute stays as it was.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

} // namespace vellumo::test
