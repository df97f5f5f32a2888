/*
 * Checks IniFile, which reads and writes GBK-encoded settings files section by section. Lookups
 * fold only ASCII case, take the first of duplicate sections and keys, and tell an absent key
 * (nullopt) from an empty value. Writes change only the one line they must, keep every other byte
 * together with the file's spelling and line ends, and refuse names or values that would add or
 * reshape lines. Further tests follow writes through chains of symbolic links and check that
 * failed writes leave no files behind. Others check that reads notice outside changes even when
 * size and times are unchanged, and that writers in parallel threads lose no key.
 */
#include "settings/gbk.h"
#include "settings/inifile.h"

#include "support/doubles.h"
#include "support/unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

using vellumo::IniFile;

using vellumo::test::fileBytes;
using vellumo::test::runWithoutPrivileges;
using vellumo::test::writeFileBytes;

namespace {

// Test files are built from GBK bytes; names below are in the same encoding.
QString g(const char* gbkBytes) {
    // Decodes raw bytes so that a case can name a key exactly as the file's bytes spell it. This
    // matters where two different characters share a lead byte and differ only in a trail byte
    // that looks like an ASCII letter.
    return vellumo::gbk::decode(QByteArray(gbkBytes));
}

// Each test gets a fresh QTemporaryDir, which is removed with its contents afterwards, so cases in
// different tests cannot see each other's files.
class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("boot.ini")); }
    // Hidden files are listed too, so a leftover temporary or backup file from a write would show
    // up in the equality checks against a single entry.
    QStringList folderEntries() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

// An absent file is nullopt, and an existing but empty file is an empty QByteArray. For expected,
// nullopt means find must report the key absent, while an empty QString means the key exists with
// an empty value.
struct ReadCase {
    const char* what;
    std::optional<QByteArray> file; // nothing: no file at all
    QString section;
    QString key;
    std::optional<QString> expected;
};

TEST_F(IniFileTest, ReadsLikeAPrivateProfile) {
    const QString jpg = QStringLiteral("JPG质量");
    const QByteArray jpgBytes = vellumo::gbk::encode(QStringLiteral("jpg质量"));
    const QByteArray setting = vellumo::gbk::encode(QStringLiteral("设置"));
    const QString s = QStringLiteral("设置");
    // The cases trace the lookup rules. Blanks around names and values are trimmed, and only ASCII
    // letters fold case. Line ends may be CR LF, LF or CR in any mix, and a key counts only inside
    // the first section of the matching name. Comments, lines without '=' and an empty key are
    // never matches.
    const ReadCase cases[] = {
        {"no file", std::nullopt, s, jpg, std::nullopt},
        {"empty file", QByteArray(), s, jpg, std::nullopt},
        {"other section only", "[other]\r\nkey=1\r\n", s, "key", std::nullopt},
        {"key absent", "[" + setting + "]\r\nother=1\r\n", s, "key", std::nullopt},
        {"empty value is present", "[" + setting + "]\r\n" + jpgBytes + "=\r\n", s, jpg, QString()},
        {"blanks trimmed", "  [ " + setting + " ]  \r\n \t" + jpgBytes + " \t=  7 \t\r\n", s, jpg, QStringLiteral("7")},
        {"ASCII case ignored", "[Settings]\r\nJpg=5\r\n", "SETTINGS", "jPG", QStringLiteral("5")},
        {"LF only", "[s]\nA=1\nB=2\n", "s", "b", QStringLiteral("2")},
        {"CR only", "[s]\rA=1\rB=2\r", "s", "B", QStringLiteral("2")},
        {"mixed line ends, no final one", "[s]\r\nA=1\nB=2\rC=3", "s", "C", QStringLiteral("3")},
        {"key before any section ignored", "A=1\r\n[s]\r\nB=2\r\n", "s", "A", std::nullopt},
        {"key of a later section not seen", "[s]\r\nB=2\r\n[t]\r\nA=1\r\n", "s", "A", std::nullopt},
        {"first duplicate key wins", "[s]\r\nA=1\r\nA=2\r\n", "s", "A", QStringLiteral("1")},
        {"first duplicate section wins", "[s]\r\nB=1\r\n[S]\r\nA=2\r\n", "s", "A", std::nullopt},
        {"comment is no key", "[s]\r\n;A=1\r\n", "s", ";A", std::nullopt},
        {"line without '=' is no key", "[s]\r\nA\r\n", "s", "A", std::nullopt},
        {"value keeps later '='", "[s]\r\nA= x = y \r\n", "s", "A", QStringLiteral("x = y")},
        {"value keeps control bytes", "[s]\r\nA=one\x01two\x01\r\n", "s", "A", QStringLiteral("one\x01two\x01")},
        {"invalid GBK value", "[s]\r\nA=\xFF" "b\r\n", "s", "A", QStringLiteral("\uFFFD" "b")},
        // 0xB0 0x41 and 0xB0 0x61 are two different characters, not one in two cases.
        {"trail byte is not an ASCII letter", "[s]\r\n\xB0\x41=1\r\n", "s", g("\xB0\x61"), std::nullopt},
        {"trail byte matched exactly", "[s]\r\n\xB0\x41=1\r\n", "s", g("\xB0\x41"), QStringLiteral("1")},
        {"']' as a trail byte inside a header", "[\xB0\x5D]\r\nA=1\r\n", g("\xB0\x5D"), "A", QStringLiteral("1")},
        {"no key asked", "[s]\r\n=1\r\n", "s", "", std::nullopt},
        // Handed to open() as a folder, it would stop at the NUL and name another place.
        {"value holding a NUL is absent", QByteArrayLiteral("[s]\r\nA=/tmp/x\0/y\r\nB=2\r\n"), "s", "A", std::nullopt},
        {"NUL elsewhere harms no other key", QByteArrayLiteral("[s]\r\nA=/tmp/x\0/y\r\nB=2\r\n"), "s", "B", QStringLiteral("2")},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is removed before each case so that the bytes of the previous case cannot leak
        // in; a "no file" case relies on this.
        QFile::remove(path());
        if (c.file) {
            ASSERT_TRUE(writeFileBytes(path(), *c.file));
        }
        EXPECT_EQ(IniFile(path()).find(c.section, c.key), c.expected);
        // read must agree with find, but it maps absence to an empty string, so it cannot tell a
        // missing key from an empty value.
        EXPECT_EQ(IniFile(path()).read(c.section, c.key), c.expected.value_or(QString()));
    }
}

// A 2 MiB value must come back whole, and a later append must keep it byte for byte. Neither
// reading nor rewriting may cut long lines.
TEST_F(IniFileTest, ReadsVeryLongLines) {
    const QByteArray longValue(2 * 1024 * 1024, 'x');
    ASSERT_TRUE(writeFileBytes(path(), "[s]\r\nA=" + longValue + "\r\nB=2\r\n"));
    EXPECT_EQ(IniFile(path()).read("s", "A").size(), longValue.size());
    ASSERT_TRUE(IniFile(path()).write("s", "C", "3"));
    EXPECT_EQ(fileBytes(path()), "[s]\r\nA=" + longValue + "\r\nB=2\r\nC=3\r\n");
}

// before uses nullopt for a missing file. after is the complete expected content of the file, so
// any stray change anywhere fails the case.
struct WriteCase {
    const char* what;
    std::optional<QByteArray> before;
    QString section;
    QString key;
    QString value;
    QByteArray after;
};

TEST_F(IniFileTest, WritesOneLineAndKeepsEveryOtherByte) {
    const QByteArray garbage = QByteArray("\xFF\x80\xFE junk \x01") + '\0' + " no equals";
    // A replaced line keeps the file's spelling of the name and its own line end. A new key goes
    // after the section's last key and before a trailing blank line. New lines end with CR LF even
    // in LF or CR files, and a missing final line end is supplied before anything is appended. A
    // write of the value already present leaves even a missing final line end alone. Bytes that
    // are not valid GBK, or that hold NUL, are copied through unchanged.
    const WriteCase cases[] = {
        {"creates file and section", std::nullopt, QStringLiteral("设置"), QStringLiteral("JPG质量"), "5",
         "[\xC9\xE8\xD6\xC3]\r\nJPG\xD6\xCA\xC1\xBF=5\r\n"},
        {"replaces in place, other sections untouched", "; note\r\n[s]\r\nA = 1\r\nB=2\r\n[t]\r\nA=9\r\n", "s", "a", "5",
         "; note\r\n[s]\r\nA=5\r\nB=2\r\n[t]\r\nA=9\r\n"},
        {"keeps the file's spelling of names", "[S]\r\nkey=1\r\n", "s", "KEY", "2", "[S]\r\nkey=2\r\n"},
        {"appends before the blank line that ends the section", "[s]\r\nA=1\r\n\r\n[t]\r\nX=1\r\n", "s", "B", "2",
         "[s]\r\nA=1\r\nB=2\r\n\r\n[t]\r\nX=1\r\n"},
        {"appends to a section at the end of the file", "[t]\r\nX=1\r\n[s]", "s", "A", "1", "[t]\r\nX=1\r\n[s]\r\nA=1\r\n"},
        {"adds a section after the last line", "[t]\r\nX=1", "s", "A", "1", "[t]\r\nX=1\r\n[s]\r\nA=1\r\n"},
        {"LF file: replaced line keeps its LF", "[s]\nA=1\nB=1\n", "s", "A", "2", "[s]\nA=2\nB=1\n"},
        {"LF file: new line ends with CR LF", "[s]\nA=1\n", "s", "B", "2", "[s]\nA=1\nB=2\r\n"},
        {"CR file", "[s]\rA=1\r[t]\rA=1\r", "s", "B", "2", "[s]\rA=1\rB=2\r\n[t]\rA=1\r"},
        {"key before any section kept", "B=0\r\n", "s", "B", "1", "B=0\r\n[s]\r\nB=1\r\n"},
        {"garbage and invalid GBK kept", "[s]\r\n" + garbage + "\r\nX=\xFF\r\n[\x81]\r\n", "s", "Y", "\U0001F600",
         "[s]\r\n" + garbage + "\r\nX=\xFF\r\nY=\x94\x39\xFC\x36\r\n[\x81]\r\n"},
        {"same value leaves the file as it is", "[s]\nA=1", "s", "A", "1", "[s]\nA=1"},
        {"empty value", "[s]\r\nA=1\r\n", "s", "A", "", "[s]\r\nA=\r\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path());
        if (c.before) {
            ASSERT_TRUE(writeFileBytes(path(), *c.before));
        }
        // Every case must succeed, including creating the file when before is nullopt.
        ASSERT_TRUE(IniFile(path()).write(c.section, c.key, c.value));
        EXPECT_EQ(fileBytes(path()), c.after);
        // Only boot.ini may remain, so whatever helper files a write uses must be gone by the time
        // write returns.
        EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("boot.ini")});
    }
}

// Each refused write must leave the file byte-identical. CR or LF in any part would add lines, and
// '=' or a leading '[' or ';' in a key would read back as something else. A key of blanks trims to
// nothing, and NUL anywhere is refused.
TEST_F(IniFileTest, RefusesNamesAndValuesThatWouldBreakOtherLinesOrPaths) {
    const QByteArray before = "[s]\r\nA=1\r\n";
    ASSERT_TRUE(writeFileBytes(path(), before));
    const QString nul(QChar(0));
    const struct {
        QString section;
        QString key;
        QString value;
    } cases[] = {
        {"s", "A", "1\r\n[t]"},
        {"s", "A=B", "1"},
        {"s", "[t]", "1"},
        {"s", ";A", "1"},
        {"s", "  ", "1"},
        {"s\n", "A", "1"},
        {"s", "A", "/tmp/x" + nul + "/y"},
        {"s", "A" + nul, "1"},
        {nul + "s", "A", "1"},
    };
    // One object serves every case. Each check compares against the original bytes, so a refused
    // write that left partial output would also fail every later case.
    const IniFile file(path());
    for (const auto& c : cases) {
        SCOPED_TRACE((c.section + '|' + c.key + '|' + c.value).toStdString());
        EXPECT_FALSE(file.write(c.section, c.key, c.value));
        EXPECT_EQ(fileBytes(path()), before);
    }
}

// lstat, unlike stat, does not follow the link, so this reports whether the path itself is a
// symbolic link.
bool isLink(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

// symlink stores the target text as given, so a relative target is resolved from the link's own
// folder when followed, not from the current directory.
bool makeLink(const QString& target, const QString& link) {
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

// After a write through the first link, boot.ini must still be a regular file with mode 0640, and
// every link must still be a link. Replacing a link with a file, or writing a new file with
// default permissions, fails these checks.
TEST_F(IniFileTest, WritesAtTheEndOfAChainOfLinksAndKeepsPermissionBits) {
    // Each case: links as (name, target), written through the first; the chain ends at boot.ini.
    const struct {
        const char* what;
        std::vector<std::pair<QString, QString>> links;
    } cases[] = {
        {"one link", {{"link.ini", "boot.ini"}}},
        {"three links", {{"a.ini", "b.ini"}, {"b.ini", "c.ini"}, {"c.ini", "boot.ini"}}},
        {"relative targets count from each link's folder",
         {{"top.ini", "sub/inner.ini"}, {"sub/inner.ini", "../deeper/../boot.ini"}}},
        {"absolute target", {{"abs.ini", "@/boot.ini"}}},
    };
    // The folders must exist because relative targets such as sub/inner.ini and
    // ../deeper/../boot.ini are resolved through them.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("sub")));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("deeper")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFileBytes(path(), "[s]\r\nA=1\r\n"));
        ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0640), 0);
        for (const auto& [name, target] : c.links) {
            QString to = target;
            // '@' is replaced by the temporary folder's path, which turns that case's target into
            // an absolute one; the other targets stay relative.
            to.replace(QLatin1Char('@'), m_dir.path());
            ASSERT_TRUE(makeLink(to, m_dir.filePath(name)));
        }

        ASSERT_TRUE(IniFile(m_dir.filePath(c.links.front().first)).write("s", "A", "2"));

        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(path()).constData(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits, so exactly 0640 must remain.
        EXPECT_EQ(info.st_mode & 07777, 0640u);
        EXPECT_EQ(fileBytes(path()), "[s]\r\nA=2\r\n");
        for (const auto& link : c.links) {
            EXPECT_TRUE(isLink(m_dir.filePath(link.first))) << link.first.toStdString();
            // Reading through every link in the chain must give the new value, which shows the
            // write reached the shared final file.
            EXPECT_EQ(IniFile(m_dir.filePath(link.first)).read("s", "A"), QStringLiteral("2"));
            // The links are removed after each case so that the next one starts with boot.ini
            // alone, as the listing below, which includes dangling entries through QDir::System,
            // requires.
            QFile::remove(m_dir.filePath(link.first));
        }
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"boot.ini"});
    }
}

// Installs a Qt message handler for the object's lifetime and keeps only warnings. A plain
// function pointer cannot reach instance state, so the texts go into a static list, which is
// cleared on construction. The previous handler is restored on destruction.
struct CapturedWarnings {
    CapturedWarnings() { s_texts.clear(); m_previous = qInstallMessageHandler(&capture); }
    ~CapturedWarnings() { qInstallMessageHandler(m_previous); }
    static void capture(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg)
            s_texts << text;
    }
    static inline QStringList s_texts;
    QtMessageHandler m_previous = nullptr;
};

// boot.ini points into a folder that does not exist, and first.ini points at boot.ini. Writes must
// fail without creating the folder or replacing either link, and the second failure must not warn
// again.
TEST_F(IniFileTest, ADanglingLinkIsReportedOnceAndStaysALink) {
    const QString missing = m_dir.filePath(QStringLiteral("gone/boot.ini"));
    const QString first = m_dir.filePath(QStringLiteral("first.ini"));
    ASSERT_TRUE(makeLink(missing, path()));
    ASSERT_TRUE(makeLink(QStringLiteral("boot.ini"), first));

    CapturedWarnings warnings;
    const IniFile file(first);
    EXPECT_FALSE(file.write("s", "A", "1"));
    EXPECT_FALSE(file.write("s", "B", "2"));
    EXPECT_EQ(file.find("s", "A"), std::nullopt);

    // Exactly one warning across two failed writes and a find, and it names the final missing
    // target rather than a link on the way.
    ASSERT_EQ(warnings.s_texts.size(), 1) << warnings.s_texts.join('\n').toStdString();
    EXPECT_TRUE(warnings.s_texts[0].contains(missing)) << warnings.s_texts[0].toStdString();
    EXPECT_TRUE(isLink(path()));
    EXPECT_TRUE(isLink(first));
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("gone"))));
    // NoSymLinks hides both links, so an empty list proves that no regular file was created in
    // place of either link.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks), QStringList{});

    // Once the file at the end exists again, writes reach it.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("gone")));
    // Once the target exists, even as an empty file, the same IniFile object must reach it, so the
    // earlier failure is not treated as permanent.
    ASSERT_TRUE(writeFileBytes(missing, ""));
    EXPECT_TRUE(file.write("s", "A", "1"));
    EXPECT_EQ(fileBytes(missing), "[s]\r\nA=1\r\n");
    EXPECT_TRUE(isLink(path()));
}

// Two links pointing at each other never resolve. Writes and reads must give up and leave both
// links in place rather than loop or replace one.
TEST_F(IniFileTest, ALoopOfLinksFailsCleanly) {
    const QString other = m_dir.filePath(QStringLiteral("other.ini"));
    ASSERT_TRUE(makeLink(other, path()));
    ASSERT_TRUE(makeLink(path(), other));
    EXPECT_FALSE(IniFile(path()).write("s", "A", "1"));
    EXPECT_EQ(IniFile(path()).find("s", "A"), std::nullopt);
    EXPECT_TRUE(isLink(path()));
    EXPECT_TRUE(isLink(other));
}

// A path whose parent is a regular file, and a path that names a folder, cannot hold the file.
// Both must fail without changing the blocker or adding entries next to it.
TEST_F(IniFileTest, PlacesThatCannotHoldTheFileFailCleanly) {
    // A path under a regular file fails for every user, root included.
    const QString blocker = m_dir.filePath(QStringLiteral("plain"));
    ASSERT_TRUE(writeFileBytes(blocker, "x"));
    EXPECT_FALSE(IniFile(blocker + QStringLiteral("/boot.ini")).write("s", "A", "1"));
    EXPECT_EQ(IniFile(blocker + QStringLiteral("/boot.ini")).find("s", "A"), std::nullopt);
    EXPECT_FALSE(IniFile(m_dir.path()).write("s", "A", "1")) << "a folder is not a settings file";
    EXPECT_EQ(IniFile(m_dir.path()).find("s", "A"), std::nullopt);
    EXPECT_EQ(fileBytes(blocker), "x");
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("plain")});
}

TEST_F(IniFileTest, UnwritableFolderFailsAndLeavesNoTemporaryFile) {
    const QByteArray before = "[s]\r\nA=1\r\n";
    ASSERT_TRUE(writeFileBytes(path(), before));
    // With the folder at 0500, an unprivileged user can neither create nor rename entries in it,
    // so both writes below must be refused.
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0500), 0);
    // runWithoutPrivileges gives nullopt when privileges cannot be dropped. The two results are
    // packed as bits, since << binds tighter than |, so 0 means both writes were refused.
    const std::optional<int> written = runWithoutPrivileges([this] {
        return int(IniFile(path()).write("s", "A", "2"))
            | int(IniFile(m_dir.filePath(QStringLiteral("new.ini"))).write("s", "A", "2")) << 1;
    });
    // The listing is taken while the folder is still locked, so anything left by the refused
    // writes is seen. Permission is restored before any ASSERT can return early, so QTemporaryDir
    // can still remove the folder.
    const QStringList entries = folderEntries();
    ::chmod(QFile::encodeName(m_dir.path()).constData(), 0700);
    ASSERT_TRUE(written) << "cannot run without privileges";
    EXPECT_EQ(*written, 0) << "1: the existing file was written, 2: a new file was created";
    EXPECT_EQ(fileBytes(path()), before);
    EXPECT_EQ(entries, QStringList{QStringLiteral("boot.ini")});
    EXPECT_EQ(IniFile(path()).read("s", "A"), QStringLiteral("1"));
}

TEST_F(IniFileTest, ReadOnlyFileIsLeftAlone) {
    const QByteArray before = "[s]\r\nA=1\r\n";
    ASSERT_TRUE(writeFileBytes(path(), before));
    // The file is read-only but its folder stays writable. Only the file's own mode stands between
    // the write and a file replaced by rename.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0444), 0);
    const std::optional<int> written = runWithoutPrivileges([this] { return int(IniFile(path()).write("s", "A", "2")); });
    ASSERT_TRUE(written) << "cannot run without privileges";
    EXPECT_EQ(*written, 0);
    EXPECT_EQ(fileBytes(path()), before);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("boot.ini")});
}

// Changes the bytes in place, the way an editor that does not replace files saves.
bool overwriteAt(const QString& path, off_t offset, const QByteArray& bytes) {
    // Opens without O_TRUNC or O_CREAT and writes at the offset with pwrite, so the inode and all
    // other bytes stay the same. Offset 7 in "[s]\r\nA=1\r\n" is the value's digit.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::pwrite(fd, bytes.constData(), size_t(bytes.size()), offset) == bytes.size();
    return ::close(fd) == 0 && ok;
}

// Returns nullopt when stat fails, as for a removed file. st_mtim holds the modification time with
// nanoseconds.
std::optional<struct timespec> modified(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info.st_mtim;
}

// Puts the modification time back; the change time cannot be set and moves on.
bool setModified(const QString& path, const std::optional<struct timespec>& when) {
    // UTIME_OMIT in the first entry leaves the access time as it is; the second entry sets the
    // modification time back to the value saved.
    const struct timespec times[2] = {{0, UTIME_OMIT}, *when};
    return when && ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// apply changes the settled file in one way, and expected is what find must give afterwards, with
// nullopt when the key or the file is gone.
struct Change {
    const char* what;
    std::function<bool(const QString& folder)> apply; // the file is folder + "/boot.ini"
    std::optional<QString> expected;
};

TEST_F(IniFileTest, ReadsSeeChangesByOtherProcessesToASettledFile) {
    const auto file = [](const QString& folder) { return folder + QStringLiteral("/boot.ini"); };
    // Each change keeps some cheap signal unchanged. The cases are a rewrite of the same size with
    // the time restored, a new inode of the same size and time, and a link to another such file.
    // The rest are growth, truncation to 5 bytes, which leaves only "[s]\r\n", and removal.
    const Change changes[] = {
        {"rewritten in place, same size, time put back",
         [&](const QString& folder) {
             const auto time = modified(file(folder));
             return overwriteAt(file(folder), 7, "2") && setModified(file(folder), time);
         },
         QStringLiteral("2")},
        {"replaced by rename, same size and time",
         [&](const QString& folder) {
             const QString next = folder + QStringLiteral("/next");
             return writeFileBytes(next, "[s]\r\nA=3\r\n") && setModified(next, modified(file(folder)))
                 && ::rename(QFile::encodeName(next).constData(), QFile::encodeName(file(folder)).constData()) == 0;
         },
         QStringLiteral("3")},
        {"link pointed at another file of the same size and time",
         [&](const QString& folder) {
             const QString other = folder + QStringLiteral("/other.ini");
             const QString link = folder + QStringLiteral("/link");
             return writeFileBytes(other, "[s]\r\nA=4\r\n") && setModified(other, modified(file(folder)))
                 && makeLink(other, link)
                 && ::rename(QFile::encodeName(link).constData(), QFile::encodeName(file(folder)).constData()) == 0;
         },
         QStringLiteral("4")},
        {"grown", [&](const QString& folder) { return overwriteAt(file(folder), 7, "5\r\nB=6\r\n"); }, QStringLiteral("5")},
        {"truncated", [&](const QString& folder) { return ::truncate(QFile::encodeName(file(folder)).constData(), 5) == 0; },
         std::nullopt},
        {"removed", [&](const QString& folder) { return QFile::remove(file(folder)); }, std::nullopt},
    };
    // Each change gets its own folder, so the renames and links of one case cannot touch the file
    // of another.
    QStringList folders;
    for (const Change& change : changes) {
        folders << m_dir.filePath(QString::fromUtf8(change.what));
        ASSERT_TRUE(QDir().mkpath(folders.back()));
        ASSERT_TRUE(writeFileBytes(file(folders.back()), "[s]\r\nA=1\r\n"));
    }
    // Files whose times are this far in the past are what a settled settings file looks like:
    // reading them may be served from memory until they change.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const Change& change = changes[i];
        SCOPED_TRACE(change.what);
        const IniFile ini(file(folders[i]));
        EXPECT_EQ(ini.find("s", "A"), QStringLiteral("1"));
        // The second identical read gives any copy kept from the first a chance to be used, so the
        // read after the change shows whether the change is noticed.
        EXPECT_EQ(ini.find("s", "A"), QStringLiteral("1"));
        ASSERT_TRUE(change.apply(folders[i]));
        EXPECT_EQ(ini.find("s", "A"), change.expected);
    }
}

TEST_F(IniFileTest, ReadsSeeRewritesWithinOneTimestampTick) {
    // Rewrites in place within the same tick of the file system's clock leave size and times
    // exactly as they were.
    ASSERT_TRUE(writeFileBytes(path(), "[s]\r\nA=0\r\n"));
    const IniFile file(path());
    int stale = 0;
    // 500 one-byte rewrites in quick succession, each read right away. For i = 13, '3' is written
    // at offset 7 and the read must return "3"; any other answer counts as stale.
    for (int i = 1; i <= 500; ++i) {
        const char digit = char('0' + i % 10);
        ASSERT_TRUE(overwriteAt(path(), 7, QByteArray(1, digit)));
        stale += file.read("s", "A") != QString(QChar::fromLatin1(digit));
    }
    EXPECT_EQ(stale, 0);
}

// Two threads each write 100 keys with their own prefix through separate IniFile objects, while a
// third thread reads an unrelated key in a loop. The reader must never miss that key, and all 200
// written keys must be present at the end.
TEST_F(IniFileTest, ConcurrentWritersLoseNothingAndReadersNeverSeeHalfAFile) {
    ASSERT_TRUE(writeFileBytes(path(), "[other]\r\nanchor=kept\r\n"));
    std::atomic<bool> done{false};
    std::atomic<int> misses{0};
    std::thread reader([&] {
        const IniFile file(path());
        while (!done.load()) {
            if (file.read("other", "anchor") != QStringLiteral("kept"))
                ++misses;
        }
    });
    auto writer = [this](const QString& prefix) {
        const IniFile file(path());
        for (int i = 0; i < 100; ++i)
            EXPECT_TRUE(file.write(QStringLiteral("设置"), prefix + QString::number(i), QString::number(i * 7)));
    };
    std::thread first(writer, QStringLiteral("甲"));
    std::thread second(writer, QStringLiteral("乙"));
    first.join();
    second.join();
    // done is set only after both writers have joined, so the reader's loop spans the whole
    // writing period.
    done = true;
    reader.join();

    EXPECT_EQ(misses.load(), 0);
    const IniFile file(path());
    int present = 0;
    for (const QString& prefix : {QStringLiteral("甲"), QStringLiteral("乙")}) {
        for (int i = 0; i < 100; ++i)
            present += file.read(QStringLiteral("设置"), prefix + QString::number(i)) == QString::number(i * 7);
    }
    // A key lost when one writer's update overwrote the other's shows up as fewer than 200.
    EXPECT_EQ(present, 200);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("boot.ini")});
}

} // namespace

namespace {

// Setting a list of keys at once must leave the very bytes that setting them one by one leaves.
TEST_F(IniFileTest, KeysSetTogetherLeaveTheBytesOfKeysSetOneByOne) {
    using Entries = std::vector<std::pair<QString, QString>>;
    struct Case { const char* what; std::optional<QByteArray> file; Entries entries; };
    // The cases cover creating the file and a file without a final line end. Others keep spelling
    // and line ends on replaced keys, or give a key twice so that the last value wins. The last
    // two change nothing, or leave a second section of the same name untouched.
    const std::vector<Case> cases = {
        {"no file", std::nullopt, {{"1", "/a"}, {"2", ""}}},
        {"other section, no final line end", QByteArray("[x]\r\nk=v"), {{"1", "/a"}, {"2", ""}}},
        {"replaced in place, spelling and line ends kept", QByteArray("[pics]\nKEY=old\r\n2=b\n\n[x]\nk=v\n"),
         {{"key", "new"}, {"3", "c"}, {"2", "b"}}},
        {"a key given twice: the last wins", QByteArray("[pics]\r\n1=x\r\n"), {{"2", "a"}, {"1", "y"}, {"2", "b"}, {"1", "z"}}},
        {"nothing changes", QByteArray("[pics]\r\n1=x\r\n"), {{"1", "x"}}},
        {"second section of the name left alone", QByteArray("[pics]\r\n1=a\r\n\r\n[pics]\r\n2=b\r\n"), {{"2", "c"}}},
    };
    // Both files start from identical bytes. One gets a single write per entry, in order, and the
    // other gets one writeKeys call; the results must match byte for byte.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString single = m_dir.filePath(QStringLiteral("single.ini"));
        const QString together = m_dir.filePath(QStringLiteral("together.ini"));
        QFile::remove(single);
        QFile::remove(together);
        if (c.file) {
            ASSERT_TRUE(writeFileBytes(single, *c.file));
            ASSERT_TRUE(writeFileBytes(together, *c.file));
        }
        for (const auto& [key, value] : c.entries)
            ASSERT_TRUE(IniFile(single).write(QStringLiteral("pics"), key, value));
        ASSERT_TRUE(IniFile(together).writeKeys(QStringLiteral("pics"), c.entries).ok());
        EXPECT_EQ(fileBytes(together), fileBytes(single));
    }
    // A line break in the second value refuses the whole call. The file is not even created
    // although the first entry was valid, so no entry is applied when any entry is refused.
    const vellumo::Status refused = IniFile(path()).writeKeys(QStringLiteral("pics"), {{"1", "a"}, {"2", "b\nc"}});
    EXPECT_FALSE(refused.ok());
    EXPECT_FALSE(QFile::exists(path())); // nothing touched
}

} // namespace
