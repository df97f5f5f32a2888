/*
 * Runs the same whole-or-nothing checks against writeFileAtomically and writeWorkingFile through a
 * shared function-pointer type. Each run replaces an existing file and creates a large new one. It
 * then tries three paths that must be refused. Finally it lists the folder to show that no
 * temporary or stray file was left behind.
 */
#include "platform/atomicfile.h"

#include "support/doubles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

using namespace vellumo;
using vellumo::test::fileBytes;
using vellumo::test::writeFileBytes;

namespace {

using Writer = Status (*)(const QString&, const QByteArray&);

void expectWholeOrNothing(Writer write) {
    QTemporaryDir dir;
    const QString existing = dir.filePath("existing.txt");
    ASSERT_TRUE(writeFileBytes(existing, "old"));
    // The permissions are narrowed first, so the comparison after the rewrite shows that they
    // carry over to the replaced file.
    ASSERT_TRUE(QFile::setPermissions(existing, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QFile::Permissions before = QFile::permissions(existing);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));

    ASSERT_TRUE(write(existing, "new content"));
    EXPECT_EQ(fileBytes(existing), QByteArray("new content"));
    EXPECT_EQ(QFile::permissions(existing), before);
    ASSERT_TRUE(write(dir.filePath("fresh.bin"), QByteArray(100000, 'x')));
    // The size check shows that the whole 100000-byte buffer reached the new file.
    EXPECT_EQ(fileBytes(dir.filePath("fresh.bin")).size(), 100000);

    // The NUL comes after a name that does not exist, so a writer that cut the path there would
    // create a file called stray, and the folder listing at the end would catch it.
    struct Case { const char* what; QString path; QString says; };
    const std::vector<Case> refused = {
        {"missing folder", dir.filePath("absent/file.txt"), QStringLiteral("无法写入文件")},
        {"target is a folder", dir.filePath("folder"), QStringLiteral("无法写入文件")},
        {"path with a NUL", dir.filePath("stray") + QChar(u'\0') + QStringLiteral("/file.txt"), QStringLiteral("空字符")},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        const Status written = write(c.path, "bytes");
        ASSERT_FALSE(written);
        // Only the expected phrase is matched, so the rest of each message may vary.
        EXPECT_TRUE(written.error().contains(c.says)) << written.error().toStdString();
    }
    // Nothing besides the two written files and the folder: no temporary file, no stray file at
    // the path the NUL would have cut off.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("existing.txt"), QStringLiteral("folder"), QStringLiteral("fresh.bin")}));
}

// The working-file writer leaves out only the wait for the disk, which no test can see.
TEST(WriteFileAtomically, BothWritersReplaceWholeOrLeaveTheTargetAsItWas) {
    for (const auto& [name, write] : {std::pair<const char*, Writer>{"synced", writeFileAtomically},
                                      std::pair<const char*, Writer>{"working file", writeWorkingFile}}) {
        SCOPED_TRACE(name);
        expectWholeOrNothing(write);
    }
}

} // namespace
