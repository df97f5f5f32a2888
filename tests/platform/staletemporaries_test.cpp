/*
 * Exercises the sweep that deletes leftover temporaries from a folder and returns how many it
 * removed. A file is removed only when its name fits one of the recognised temporary patterns, it
 * is a regular file rather than a folder or link, it is old, and no open descriptor holds its
 * lock; HeldLock plays a running instance by taking that lock through holdTemporary. The
 * once-per-folder variant is checked to sweep a given folder only on its first call in a process.
 */
#include "platform/staletemporaries.h"

#include "support/doubles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vellumo;
using vellumo::test::writeFileBytes;

namespace {

// Backdates the file so the sweep treats it as old; a matching file left unaged, like
// photo.tem.abc below, counts as fresh and is kept.
void makeOld(const QString& path) {
    test::ageFile(path, 3600);
}

/// An open file holding the lock on `path`, as a running instance holds its temporary.
struct HeldLock {
    // O_CLOEXEC keeps the descriptor out of child processes. The lock lives as long as fd stays
    // open, so the destructor's close is what releases it, which the released-lock test relies on.
    explicit HeldLock(const QString& path) : fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {
        EXPECT_GE(fd, 0);
        EXPECT_TRUE(holdTemporary(fd));
    }
    ~HeldLock() { ::close(fd); }
    int fd;
};

TEST(StaleTemporaries, OnlyOurOwnOldUnheldTemporariesAreRemoved) {
    QTemporaryDir dir;
    const auto at = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    struct Entry {
        const char* name;
        bool removed;
    };
    // Only the four rows marked true should go, which gives the count of 4 checked below. The rows
    // probe each pattern's edges: the save name wants a dot in front and exactly sixteen hex
    // digits, photo.tem takes one (photo.tem.f) to sixteen hex digits, and boot.ini takes a
    // six-character suffix with nothing after it. A similar name with another stem (trelmo.ini)
    // and an ordinary dated picture must survive.
    const Entry files[] = {
        {".vellumo-save-0123456789abcdef", true},
        {"photo.tem.1a2b3c4d5e6f7a8b", true},
        {"photo.tem.f", true},
        {"boot.ini.Ab12Cd", true},
        {".vellumo-save-0123456789abcde", false},   // one digit short
        {".vellumo-save-0123456789abcdeg", false},  // not hexadecimal
        {"vellumo-save-0123456789abcdef", false},   // not hidden
        {".vellumo-save-0123456789abcdef.pdf", false},
        {"photo.tem", false},
        {"photo.tem.bak", false},
        {"photo.tem.1a2b3c4d5e6f7a8b9", false},     // seventeen digits
        {"boot.ini", false},
        {"boot.ini.Ab12C", false},
        {"boot.ini.Ab12Cd.txt", false},
        {"trelmo.ini.Ab12Cd", false},
        {"20240507090807.jpg", false},
    };
    for (const Entry& e : files) {
        ASSERT_TRUE(writeFileBytes(at(e.name), "partial"));
        makeOld(at(e.name));
    }
    // Our names, but a folder, a link (whose target stays), a fresh file and a held one.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral(".vellumo-save-aaaaaaaaaaaaaaaa")));
    ASSERT_TRUE(writeFileBytes(at("target.jpg"), "page"));
    ASSERT_TRUE(QFile::link(at("target.jpg"), at(".vellumo-save-bbbbbbbbbbbbbbbb")));
    // Ages the link itself. The sweep must still skip it because it is a link, and deleting the
    // link must not reach target.jpg.
    makeOld(at(".vellumo-save-bbbbbbbbbbbbbbbb"));
    ASSERT_TRUE(writeFileBytes(at("photo.tem.abc"), "being written"));
    ASSERT_TRUE(writeFileBytes(at("boot.ini.Zz9Zz9"), "held"));
    makeOld(at("boot.ini.Zz9Zz9"));
    // Taken only after aging, so the file is old and matching and is kept for the single reason
    // that its lock is held.
    const HeldLock held(at("boot.ini.Zz9Zz9"));

    // The folder, link, fresh file and held file all fit the patterns but add nothing, so the
    // total stays at exactly the four true rows.
    EXPECT_EQ(removeStaleTemporaries(dir.path()), 4);
    for (const Entry& e : files)
        EXPECT_EQ(QFileInfo::exists(at(e.name)), !e.removed) << e.name;
    EXPECT_TRUE(QFileInfo(at(".vellumo-save-aaaaaaaaaaaaaaaa")).isDir());
    EXPECT_TRUE(QFileInfo(at(".vellumo-save-bbbbbbbbbbbbbbbb")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(at("target.jpg")));
    EXPECT_TRUE(QFileInfo::exists(at("photo.tem.abc"))) << "a fresh temporary may still be taking its lock";
    EXPECT_TRUE(QFileInfo::exists(at("boot.ini.Zz9Zz9"))) << "a running instance holds it";

    // A missing folder is no error.
    EXPECT_EQ(removeStaleTemporaries(dir.filePath(QStringLiteral("missing"))), 0);
}

// The same old file is kept while the lock is held (count 0). Once the inner scope closes the
// descriptor, the next sweep removes it (count 1).
TEST(StaleTemporaries, ReleasedLockLetsTheNextSweepRemoveIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral(".vellumo-save-00000000000000ff"));
    ASSERT_TRUE(writeFileBytes(path, "partial"));
    makeOld(path);
    {
        const HeldLock held(path);
        EXPECT_EQ(removeStaleTemporaries(dir.path()), 0);
        EXPECT_TRUE(QFileInfo::exists(path));
    }
    EXPECT_EQ(removeStaleTemporaries(dir.path()), 1);
    EXPECT_FALSE(QFileInfo::exists(path));
}

// One-hex-digit photo.tem names both fit the pattern. The second file is old and unheld, so only
// the once-per-folder rule can explain why it stays.
TEST(StaleTemporaries, OncePerFolderInAProcess) {
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("photo.tem.1"));
    const QString second = dir.filePath(QStringLiteral("photo.tem.2"));
    ASSERT_TRUE(writeFileBytes(first, "x"));
    makeOld(first);
    removeStaleTemporariesOnce(dir.path());
    EXPECT_FALSE(QFileInfo::exists(first));
    ASSERT_TRUE(writeFileBytes(second, "x"));
    makeOld(second);
    removeStaleTemporariesOnce(dir.path());
    EXPECT_TRUE(QFileInfo::exists(second)) << "a second sweep of the same folder in one run finds only live files";
}

} // namespace
