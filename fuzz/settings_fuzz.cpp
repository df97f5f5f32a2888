// Arbitrary bytes as a settings file: reading never fails, and writing one key
// changes that key alone — it reads back as written and every other key reads as before.
//
// Input: byte 0 picks the section and key to write, byte 1 the length of the value,
// the next bytes are the value (GBK), the rest is the file.

#include "settings/gbk.h"
#include "settings/inifile.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

// Byte 0 picks one of the 24 section and key pairs. For byte 13, the section is 13 / 6 = 2 ("s")
// and the key is 13 % 6 = 1. Names that differ only in letter case count as the same key in the
// check below.
const char* const kSections[] = {"设置", "合成设置", "s", "S"};
const char* const kKeys[] = {"JPG质量", "jpg质量", "保存目录", "A", "a", "B"};

// A private folder for the run (set TMPDIR=/dev/shm for speed), removed at exit.
QByteArray g_folder;

// Registered with atexit once the folder exists. It deletes the one file the run writes, then the
// folder, which is then empty.
void removeFolder() {
    ::unlink((g_folder + "/boot.ini").constData());
    ::rmdir(g_folder.constData());
}

QString fileName() {
    // Runs once per process. mkdtemp fills in the XXXXXX in place and creates the folder; if that
    // fails, the run aborts before any input is tried.
    static const QString name = [] {
        g_folder = QByteArray(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/settings_fuzz.XXXXXX";
        if (!::mkdtemp(g_folder.data()))
            std::abort();
        std::atexit(removeFolder);
        return QFile::decodeName(g_folder) + QStringLiteral("/boot.ini");
    }();
    return name;
}

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "settings_fuzz: %s\n", what);
        std::abort();
    }
}

// The comparison ignores case, so "s" and "S", or "a" and "A", name one key when the check decides
// which reads must show the written value.
bool sameName(const char* a, const char* b) {
    return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

// When the value is read back, the check expects leading and trailing spaces, tabs, vertical tabs
// and form feeds to be gone. Other bytes must stay.
QByteArray trimmedBlanks(QByteArray bytes) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; };
    while (!bytes.isEmpty() && blank(bytes.front()))
        bytes.remove(0, 1);
    while (!bytes.isEmpty() && blank(bytes.back()))
        bytes.chop(1);
    return bytes;
}

QByteArray fileBytes(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    const std::size_t sections = std::size(kSections);
    const std::size_t keyCount = std::size(kKeys);
    const std::size_t pick = data[0] % (sections * keyCount);
    // The value takes at most 31 bytes and never more than the input has. With 10 bytes and byte 1
    // equal to 40, it gets min(8, 8) = 8 bytes and the file is empty.
    const std::size_t valueLength = std::min<std::size_t>(data[1] % 32, size - 2);
    const QString value = vellumo::gbk::decode(QByteArray(bytes + 2, static_cast<qsizetype>(valueLength)));
    const QByteArray content(bytes + 2 + valueLength, static_cast<qsizetype>(size - 2 - valueLength));

    const QString name = fileName();
    {
        QFile file(name);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size(), "cannot set up");
    }
    const vellumo::IniFile ini(name);
    // Reads every pair before the write, in the same nested order as the final loop, so index i
    // there matches before[i].
    std::vector<std::optional<QString>> before;
    for (const char* section : kSections)
        for (const char* key : kKeys)
            before.push_back(ini.find(QString::fromUtf8(section), QString::fromUtf8(key)));

    const char* section = kSections[pick / keyCount];
    const char* key = kKeys[pick % keyCount];
    const bool written = ini.write(QString::fromUtf8(section), QString::fromUtf8(key), value);
    // A value with a carriage return, line feed or NUL must be refused, and the file must stay
    // byte for byte as it was.
    if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')) || value.contains(QChar(0))) {
        check(!written, "a value with a line break or a NUL was written");
        check(fileBytes(name) == content, "a refused write changed the file");
        return 0;
    }
    check(written, "write failed");

    // Trimming is done on the GBK bytes, not on the QString.
    const QString expected = vellumo::gbk::decode(trimmedBlanks(vellumo::gbk::encode(value)));
    std::size_t i = 0;
    for (const char* s : kSections) {
        for (const char* k : kKeys) {
            const std::optional<QString> now = ini.find(QString::fromUtf8(s), QString::fromUtf8(k));
            if (sameName(s, section) && sameName(k, key))
                check(now == expected, "the written value does not read back");
            else
                check(now == before[i], "another key changed");
            ++i;
        }
    }
    return 0;
}
