#include "settings/inifile.h"

#include "platform/tr.h"
#include "settings/gbk.h"
#include "settings/inisyntax.h"
#include "platform/systemerror.h"

#include <QFile>
#include <QDebug>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <ctime>
#include <mutex>
#include <utility>

namespace vellumo {

using inisyntax::trimmed;
using inisyntax::View;

namespace {

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void reset() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

std::optional<QByteArray> readAll(int fd) {
    QByteArray data;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return data;
        data.append(buffer, got);
    }
}

bool writeAll(int fd, View data) {
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t put = ::write(fd, data.data() + done, static_cast<size_t>(data.size() - done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put == 0)
            errno = ENOSPC; // nothing taken without an error number: the disk is full
        if (put <= 0)
            return false;
        done += put;
    }
    return true;
}

bool isRegularFile(int fd, struct stat* info) {
    return ::fstat(fd, info) == 0 && S_ISREG(info->st_mode);
}

// ---------------------------------------------------------------------------
// Reads parse the file again only when it changed: a 2 MB file parsed for each of the
// keys read at start-up cost over a tenth of a second. A change shows in the device and
// inode (the file was replaced), the size, or the modification or change time in
// nanoseconds. No program can set the change time, so a rewrite in place that keeps the
// size and puts the modification time back is still seen.
//
// File systems take these times from a clock that advances in ticks (milliseconds on
// ext4 and tmpfs before Linux 6.13, two seconds on FAT), so two rewrites within one tick
// that keep the size leave every field equal. A parse is therefore reused only when the
// file's times lie more than the coarsest tick before the start of the read that made
// it: any later change then gets a later time. What remains: a system clock set back by
// more than that while the program runs, or a network file system whose server clock
// runs that far behind ours. A change in the same tick as the one before it may then go
// unseen until the file changes again.

struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::chrono::nanoseconds modified{};
    std::chrono::nanoseconds changed{};
    bool operator==(const FileStamp&) const = default;
};

std::chrono::nanoseconds sinceEpoch(const struct timespec& time) {
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

FileStamp stampOf(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size, sinceEpoch(info.st_mtim), sinceEpoch(info.st_ctim)};
}

std::chrono::nanoseconds now() {
    struct timespec time {};
    ::clock_gettime(CLOCK_REALTIME, &time);
    return sinceEpoch(time);
}

constexpr std::chrono::nanoseconds kCoarsestTick = std::chrono::seconds(2);

bool settledBefore(const FileStamp& stamp, std::chrono::nanoseconds start) {
    return stamp.modified + kCoarsestTick < start && stamp.changed + kCoarsestTick < start;
}

int flockRetrying(int fd) {
    int rc;
    do
        rc = ::flock(fd, LOCK_EX);
    while (rc != 0 && errno == EINTR);
    return rc;
}

struct LockedFile {
    FileDescriptor fd;
    struct stat info {};
    bool created = false;
};

// Opens the file (creating it empty when missing) and holds an exclusive lock on it.
// Writers replace the file by rename, so after the wait for the lock the path may name
// a newer file than the one locked: then lock that one instead. The path is the end of
// any chain of links; a link put in its place meanwhile is refused, not replaced.
// On failure `error` holds the error number.
std::optional<LockedFile> lockFile(const QByteArray& path, int& error) {
    for (int attempt = 0; attempt < 10000; ++attempt) {
        LockedFile locked;
        locked.fd = FileDescriptor(
            ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_CREAT | O_EXCL, 0666));
        locked.created = locked.fd.valid();
        if (!locked.fd.valid() && errno == EEXIST)
            locked.fd = FileDescriptor(::open(path.constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
        if (!locked.fd.valid()) {
            error = errno;
            return std::nullopt;
        }
        if (!isRegularFile(locked.fd.get(), &locked.info)) {
            error = EINVAL;
            return std::nullopt;
        }
        if (flockRetrying(locked.fd.get()) != 0) {
            error = errno;
            return std::nullopt;
        }
        struct stat current {};
        if (::lstat(path.constData(), &current) == 0 && current.st_dev == locked.info.st_dev
            && current.st_ino == locked.info.st_ino)
            return locked;
    }
    error = EBUSY;
    return std::nullopt;
}

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.first(slash);
}

// Temporary file in the same folder, same permission bits and owner, flushed to disk,
// then renamed over the original: a reader sees the old file or the new one, never half.
// The folder is not flushed after the rename: on ext4 that made each write a half slower
// (median 0.38 against 0.59 ms on an idle disk, 7 against 10 ms on a busy one;
// bench/settings_bench), and writes run on the window's thread for every slider step.
// After a power cut the file may still be the previous whole version.
// Returns 0, or the error number of the step that failed.
int replaceFile(const QByteArray& path, const struct stat& original, View content) {
    QByteArray pattern = path + QByteArrayLiteral(".XXXXXX");
    FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd.valid())
        return errno;
    ::flock(fd.get(), LOCK_EX | LOCK_NB); // held: a sweep for leftovers of killed runs leaves it alone
    [[maybe_unused]] const int owned = ::fchown(fd.get(), original.st_uid, original.st_gid);
    const bool written = ::fchmod(fd.get(), original.st_mode & 07777) == 0 && writeAll(fd.get(), content)
        && ::fsync(fd.get()) == 0;
    int error = written ? 0 : errno;
    fd.reset();
    if (written && ::rename(pattern.constData(), path.constData()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(pattern.constData());
    return error;
}

// Where a chain of symbolic links ends, as open() would reach it.
struct LinkEnd {
    QByteArray path;
    bool dangling = false; // reached through links, but missing
};

// Follows the chain one link at a time, so that a write replaces the file at its end and
// every link stays a link. A relative target counts from the folder of the link naming it.
std::optional<LinkEnd> followLinks(QByteArray path) {
    constexpr int kMaxLinks = 40; // where the kernel gives up with ELOOP
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0) {
            if (errno != ENOENT)
                return std::nullopt;
            return LinkEnd{path, links > 0};
        }
        if (!S_ISLNK(info.st_mode))
            return LinkEnd{path, false};
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.constData(), target, sizeof target);
        if (length <= 0 || static_cast<size_t>(length) == sizeof target) {
            if (length > 0)
                errno = ENAMETOOLONG;
            return std::nullopt;
        }
        const QByteArray next(target, length);
        path = next.startsWith('/') ? next : folderOf(path) + '/' + next;
    }
    errno = ELOOP;
    return std::nullopt;
}

} // namespace

/// What an IniFile keeps between calls; copies of it name the same file and share it.
struct IniFile::State {
    std::mutex mutex;
    inisyntax::Index index;            // the file as the last read found it
    std::optional<FileStamp> settled;  // that file, when `index` may serve the next read
    bool danglingReported = false;

    // Brings `index` up to the file as it is now; false when the file cannot be read.
    // O_NONBLOCK: a FIFO planted under the file's name must not hang the program.
    bool refresh(const QByteArray& path) {
        const std::chrono::nanoseconds start = now();
        FileDescriptor fd(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        struct stat info {};
        if (fd.valid() && isRegularFile(fd.get(), &info)) {
            const FileStamp stamp = stampOf(info);
            if (settled == stamp)
                return true;
            if (const std::optional<QByteArray> data = readAll(fd.get())) {
                index = inisyntax::indexOf(*data);
                settled = settledBefore(stamp, start) ? std::optional(stamp) : std::nullopt;
                return true;
            }
        }
        index.clear();
        settled.reset();
        return false;
    }
};

IniFile::IniFile(QString path) : m_path(std::move(path)), m_state(std::make_shared<State>()) {}

// A link to a missing file usually means a removed disk or share: writing a new file there
// could land on the wrong disk, and replacing the link would split the settings in two.
// Every write fails while it lasts; one warning says why.
void IniFile::reportDangling(const QByteArray& missing) const {
    const std::lock_guard lock(m_state->mutex);
    if (std::exchange(m_state->danglingReported, true))
        return;
    qWarning().noquote() << Tr::tr("设置文件 %1 是指向不存在的 %2 的链接，设置未保存")
                                .arg(m_path, QFile::decodeName(missing));
}

std::optional<QString> IniFile::find(const QString& section, const QString& key) const {
    const QByteArray sectionBytes = gbk::encode(section);
    const QByteArray keyBytes = gbk::encode(key);
    if (trimmed(keyBytes).isEmpty())
        return std::nullopt;
    const std::lock_guard lock(m_state->mutex);
    if (!m_state->refresh(QFile::encodeName(m_path)))
        return std::nullopt;
    const auto entries = m_state->index.constFind(inisyntax::folded(trimmed(sectionBytes)));
    if (entries == m_state->index.cend())
        return std::nullopt;
    const auto value = entries->constFind(inisyntax::folded(trimmed(keyBytes)));
    if (value == entries->cend() || value->contains('\0'))
        return std::nullopt;
    return gbk::decode(*value);
}

QString IniFile::read(const QString& section, const QString& key) const {
    return find(section, key).value_or(QString());
}

// Every write: the file at the end of its links, locked, read, changed by `edit` and replaced.
// Returns 0, or the error number of the step that failed.
int IniFile::edit(const std::function<std::optional<QByteArray>(const QByteArray&)>& change) const {
    const std::optional<LinkEnd> end = followLinks(QFile::encodeName(m_path));
    if (!end)
        return errno;
    if (end->dangling) {
        reportDangling(end->path);
        return ENOENT;
    }
    const QByteArray& path = end->path;
    int error = 0;
    std::optional<LockedFile> locked = lockFile(path, error);
    if (!locked)
        return error;
    const std::optional<QByteArray> data = readAll(locked->fd.get());
    if (!data) {
        error = errno;
    } else if (const std::optional<QByteArray> updated = change(*data)) {
        error = replaceFile(path, locked->info, *updated);
    }
    // A file created only to be locked must not outlive a failed write.
    if (error != 0 && locked->created)
        ::unlink(path.constData());
    return error;
}

bool IniFile::write(const QString& section, const QString& key, const QString& value) const {
    const QByteArray sectionBytes = gbk::encode(section);
    const QByteArray keyBytes = gbk::encode(key);
    const QByteArray valueBytes = gbk::encode(value);
    const View sectionName = trimmed(sectionBytes);
    const View keyName = trimmed(keyBytes);
    if (!inisyntax::writable(sectionName, keyName, valueBytes))
        return false;
    return edit([&](const QByteArray& data) { return inisyntax::withValue(data, sectionName, keyName, valueBytes); })
        == 0;
}

bool IniFile::canHold(const QString& value) {
    return inisyntax::writable("s", "k", gbk::encode(value));
}

Status IniFile::writeKeys(const QString& section, const std::vector<std::pair<QString, QString>>& entries) const {
    const QByteArray sectionBytes = gbk::encode(section);
    const View sectionName = trimmed(sectionBytes);
    std::vector<std::pair<QByteArray, QByteArray>> encoded;
    encoded.reserve(entries.size());
    for (const auto& [key, value] : entries) {
        const QByteArray keyBytes = gbk::encode(key);
        QByteArray valueBytes = gbk::encode(value);
        if (!inisyntax::writable(sectionName, trimmed(keyBytes), valueBytes))
            return Status::failure(Tr::tr("无法写入文件 %1（“%2”的值含有换行或空字符）").arg(m_path, key));
        encoded.emplace_back(trimmed(keyBytes).toByteArray(), std::move(valueBytes));
    }
    const int error =
        edit([&](const QByteArray& data) { return inisyntax::withValues(data, sectionName, encoded); });
    if (error != 0)
        return Status::failure(Tr::tr("无法写入文件 %1（%2）").arg(m_path, systemErrorText(error)));
    return {};
}

QHash<QString, QString> IniFile::section(const QString& section) const {
    const QByteArray sectionBytes = gbk::encode(section);
    QHash<QString, QString> values;
    const std::lock_guard lock(m_state->mutex);
    if (!m_state->refresh(QFile::encodeName(m_path)))
        return values;
    const auto entries = m_state->index.constFind(inisyntax::folded(trimmed(sectionBytes)));
    if (entries == m_state->index.cend())
        return values;
    for (auto entry = entries->cbegin(); entry != entries->cend(); ++entry)
        if (!entry.value().contains('\0'))
            values.insert(gbk::decode(entry.key()), gbk::decode(entry.value()));
    return values;
}

} // namespace vellumo
