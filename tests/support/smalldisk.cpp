/*
 * Mounts a size-capped tmpfs over a folder. A test can then fill it with one filler file, free it,
 * remount it read-only, and list what the code under test wrote, with the filler hidden.
 */
#include "support/smalldisk.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace vellumo::test {

namespace {

constexpr char kFiller[] = ".smalldisk-filler";

QString link(const char* path) {
    return QFile::symLinkTarget(QString::fromLatin1(path));
}

} // namespace

SmallDisk::SmallDisk(const QString& folder, qint64 bytes) : m_folder(folder) {
    QDir().mkpath(folder);
    // Equal namespace links mean this process shares the mount namespace of pid 1, so a mount
    // would reach the whole machine.
    if (link("/proc/self/ns/mnt") == link("/proc/1/ns/mnt")) {
        m_error = QStringLiteral("not in a private mount namespace; run the tests through scripts/test.sh");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) != 0) {
        m_error = QStringLiteral("mount tmpfs: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk() {
    if (m_mounted)
        umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

bool SmallDisk::fill() {
    const int fd = open(QFile::encodeName(m_folder + QLatin1Char('/') + QLatin1String(kFiller)).constData(),
                        O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    static const char zeros[65536] = {};
    // Writes 64 KiB chunks until one falls short, then halves the chunk down to 1 byte, so the
    // last free bytes are taken too; O_APPEND makes a second fill add to the same file.
    for (size_t chunk = sizeof zeros; chunk > 0; chunk /= 2) {
        while (write(fd, zeros, chunk) == ssize_t(chunk)) {
        }
    }
    close(fd);
    struct statvfs disk {};
    // Success is judged by statvfs, not by the writes: the blocks left to unprivileged users must
    // be zero.
    return statvfs(QFile::encodeName(m_folder).constData(), &disk) == 0 && disk.f_bavail == 0;
}

void SmallDisk::release() {
    QFile::remove(m_folder + QLatin1Char('/') + QLatin1String(kFiller));
}

bool SmallDisk::setReadOnly(bool on) {
    const unsigned long flags = MS_REMOUNT | (on ? MS_RDONLY : 0);
    return mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr, flags, nullptr) == 0;
}

QStringList SmallDisk::entries() const {
    QStringList found;
    const QDir root(m_folder);
    QDirIterator it(m_folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = root.relativeFilePath(it.next());
        if (relative != QLatin1String(kFiller))
            found << relative;
    }
    found.sort();
    return found;
}

} // namespace vellumo::test
