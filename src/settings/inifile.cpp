#include "settings/inifile.h"

#include "settings/gbk.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace vellumo {

namespace {

// ---------------------------------------------------------------------------
// Text layer: the file is kept as raw bytes; only the names and the value we
// touch are looked at, so bytes that are not valid GBK survive every write.

using View = QByteArrayView;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

View trimmed(View text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

bool isLeadByte(char c) {
    return static_cast<unsigned char>(c) >= 0x81;
}

char foldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// ASCII letters match regardless of case. A GBK trail byte may look like an ASCII
// letter, so double-byte characters are compared whole and exactly.
bool sameName(View a, View b) {
    if (a.size() != b.size())
        return false;
    qsizetype i = 0;
    while (i < a.size()) {
        if (isLeadByte(a[i])) {
            if (a[i] != b[i] || (i + 1 < a.size() && a[i + 1] != b[i + 1]))
                return false;
            i += 2;
        } else {
            if (foldAscii(a[i]) != foldAscii(b[i]))
                return false;
            ++i;
        }
    }
    return true;
}

struct Line {
    qsizetype start = 0;
    qsizetype length = 0;     // without the line end
    qsizetype terminator = 0; // 2 for CR LF, 1 for LF or CR alone, 0 at the end of the file
    qsizetype next() const { return start + length + terminator; }
};

// CR LF, LF and CR alone all end a line: files edited on any system read alike.
std::vector<Line> splitLines(View data) {
    std::vector<Line> lines;
    const char* const begin = data.data();
    const qsizetype size = data.size();
    qsizetype i = 0;
    while (i < size) {
        Line line;
        line.start = i;
        while (i < size && begin[i] != '\r' && begin[i] != '\n')
            ++i;
        line.length = i - line.start;
        if (i < size)
            line.terminator = (begin[i] == '\r' && i + 1 < size && begin[i + 1] == '\n') ? 2 : 1;
        i += line.terminator;
        lines.push_back(line);
    }
    return lines;
}

enum class Kind { Other, Section, Entry };

struct Parsed {
    Kind kind = Kind::Other;
    View name;
    View value;
};

// The last ']' closes the header, as Windows reads it; ']' can be a GBK trail byte,
// so the scan steps over double-byte characters.
View sectionName(View header) {
    qsizetype close = -1;
    qsizetype i = 1;
    while (i < header.size()) {
        if (isLeadByte(header[i]) && i + 1 < header.size()) {
            i += 2;
            continue;
        }
        if (header[i] == ']')
            close = i;
        ++i;
    }
    return trimmed(close < 0 ? header.sliced(1) : header.sliced(1, close - 1));
}

Parsed parseLine(View raw) {
    const View line = trimmed(raw);
    if (line.isEmpty() || line[0] == ';')
        return {};
    if (line[0] == '[')
        return {Kind::Section, sectionName(line), {}};
    // '=' lies below the GBK trail byte range, so a plain search is safe.
    const qsizetype equals = line.indexOf('=');
    if (equals < 0)
        return {};
    return {Kind::Entry, trimmed(line.first(equals)), trimmed(line.sliced(equals + 1))};
}

struct Location {
    int section = -1; // index of the section's header line, -1 when missing
    int sectionEnd = 0; // index of the first line after the section
    int entry = -1;   // index of the key's line, -1 when missing
};

// The first section of that name counts, and in it the first line of that key.
Location locate(View data, const std::vector<Line>& lines, View section, View key) {
    Location where;
    where.sectionEnd = static_cast<int>(lines.size());
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const Parsed parsed = parseLine(data.sliced(lines[i].start, lines[i].length));
        if (parsed.kind == Kind::Section) {
            if (where.section >= 0) {
                where.sectionEnd = i;
                break;
            }
            if (sameName(parsed.name, section))
                where.section = i;
        } else if (parsed.kind == Kind::Entry && where.section >= 0 && where.entry < 0 && sameName(parsed.name, key)) {
            where.entry = i;
        }
    }
    return where;
}

std::optional<QByteArray> findValue(View data, View section, View key) {
    const std::vector<Line> lines = splitLines(data);
    const Location where = locate(data, lines, section, key);
    if (where.entry < 0)
        return std::nullopt;
    const Line& line = lines[static_cast<size_t>(where.entry)];
    return parseLine(data.sliced(line.start, line.length)).value.toByteArray();
}

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

// The file with the key set; nothing when the file already holds exactly this line.
std::optional<QByteArray> withValue(const QByteArray& data, View section, View key, View value) {
    const View all(data);
    const std::vector<Line> lines = splitLines(all);
    const Location where = locate(all, lines, section, key);
    QByteArray result;
    if (where.entry >= 0) {
        // Replace the line in place, keeping the key's spelling and the line end found there.
        const Line& line = lines[static_cast<size_t>(where.entry)];
        const View old = all.sliced(line.start, line.length);
        QByteArray replacement = parseLine(old).name.toByteArray() + '=' + value.toByteArray();
        if (replacement == old)
            return std::nullopt;
        result.reserve(data.size() + replacement.size());
        result.append(all.first(line.start)).append(replacement).append(all.sliced(line.start + line.length));
        return result;
    }
    const QByteArray entry = key.toByteArray() + '=' + value.toByteArray() + kLineEnd;
    if (where.section >= 0) {
        // After the section's last non-blank line, so blank lines that part sections stay between them.
        int after = where.section;
        for (int i = where.section + 1; i < where.sectionEnd; ++i) {
            const Line& line = lines[static_cast<size_t>(i)];
            if (!trimmed(all.sliced(line.start, line.length)).isEmpty())
                after = i;
        }
        const Line& line = lines[static_cast<size_t>(after)];
        result.append(all.first(line.next()));
        if (line.terminator == 0)
            result.append(kLineEnd);
        result.append(entry).append(all.sliced(line.next()));
        return result;
    }
    result = data;
    if (!result.isEmpty() && !result.endsWith('\n') && !result.endsWith('\r'))
        result.append(kLineEnd);
    result.append('[').append(section.toByteArray()).append(']').append(kLineEnd).append(entry);
    return result;
}

bool hasLineBreak(View text) {
    return text.contains('\r') || text.contains('\n');
}

// Names and values that would change the meaning of other lines are refused.
bool writable(View section, View key, View value) {
    if (key.isEmpty() || key.contains('=') || key[0] == '[' || key[0] == ';')
        return false;
    return !hasLineBreak(section) && !hasLineBreak(key) && !hasLineBreak(value);
}

// ---------------------------------------------------------------------------
// File layer.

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
        if (put <= 0)
            return false;
        done += put;
    }
    return true;
}

bool isRegularFile(int fd, struct stat* info) {
    return ::fstat(fd, info) == 0 && S_ISREG(info->st_mode);
}

// O_NONBLOCK: a FIFO planted under the file's name must not hang the program.
std::optional<QByteArray> readFile(const QByteArray& path) {
    FileDescriptor fd(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (!fd.valid() || !isRegularFile(fd.get(), &info))
        return std::nullopt;
    return readAll(fd.get());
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
// a newer file than the one locked: then lock that one instead.
std::optional<LockedFile> lockFile(const QByteArray& path) {
    for (int attempt = 0; attempt < 10000; ++attempt) {
        LockedFile locked;
        locked.fd = FileDescriptor(::open(path.constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_CREAT | O_EXCL, 0666));
        locked.created = locked.fd.valid();
        if (!locked.fd.valid() && errno == EEXIST)
            locked.fd = FileDescriptor(::open(path.constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK));
        if (!locked.fd.valid() || !isRegularFile(locked.fd.get(), &locked.info))
            return std::nullopt;
        if (flockRetrying(locked.fd.get()) != 0)
            return std::nullopt;
        struct stat current {};
        if (::stat(path.constData(), &current) == 0 && current.st_dev == locked.info.st_dev
            && current.st_ino == locked.info.st_ino)
            return locked;
    }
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
bool replaceFile(const QByteArray& path, const struct stat& original, View content) {
    QByteArray pattern = path + QByteArrayLiteral(".XXXXXX");
    FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd.valid())
        return false;
    [[maybe_unused]] const int owned = ::fchown(fd.get(), original.st_uid, original.st_gid);
    const bool written = ::fchmod(fd.get(), original.st_mode & 07777) == 0 && writeAll(fd.get(), content)
        && ::fsync(fd.get()) == 0;
    fd.reset();
    if (!written || ::rename(pattern.constData(), path.constData()) != 0) {
        ::unlink(pattern.constData());
        return false;
    }
    FileDescriptor folder(::open(folderOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid())
        ::fsync(folder.get());
    return true;
}

// The file a write must replace: the target of a symbolic link, not the link itself.
QByteArray targetPath(const QString& path) {
    const QFileInfo info(path);
    return QFile::encodeName(info.isSymLink() ? info.symLinkTarget() : path);
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

std::optional<QString> IniFile::find(const QString& section, const QString& key) const {
    const QByteArray sectionBytes = gbk::encode(section);
    const QByteArray keyBytes = gbk::encode(key);
    if (trimmed(keyBytes).isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> data = readFile(QFile::encodeName(m_path));
    if (!data)
        return std::nullopt;
    const std::optional<QByteArray> value = findValue(*data, trimmed(sectionBytes), trimmed(keyBytes));
    if (!value)
        return std::nullopt;
    return gbk::decode(*value);
}

QString IniFile::read(const QString& section, const QString& key) const {
    return find(section, key).value_or(QString());
}

bool IniFile::write(const QString& section, const QString& key, const QString& value) const {
    const QByteArray sectionBytes = gbk::encode(section);
    const QByteArray keyBytes = gbk::encode(key);
    const QByteArray valueBytes = gbk::encode(value);
    const View sectionName = trimmed(sectionBytes);
    const View keyName = trimmed(keyBytes);
    if (!writable(sectionName, keyName, valueBytes))
        return false;

    const QByteArray path = targetPath(m_path);
    std::optional<LockedFile> locked = lockFile(path);
    if (!locked)
        return false;
    const std::optional<QByteArray> data = readAll(locked->fd.get());
    std::optional<QByteArray> updated;
    if (data)
        updated = withValue(*data, sectionName, keyName, valueBytes);
    const bool ok = data && (!updated || replaceFile(path, locked->info, *updated));
    // A file created only to be locked must not outlive a failed write.
    if (!ok && locked->created)
        ::unlink(path.constData());
    return ok;
}

} // namespace vellumo
