#include "collection/pendingfile.h"
#include "platform/staletemporaries.h"

#include "support/doubles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <vector>

using namespace vellumo;
using vellumo::test::fileBytes;
using vellumo::test::writeFileBytes;

namespace {

// Lists every entry, hidden ones included, sorted by name, so a leftover temporary would show up
// in the comparisons.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Stand-ins for a file system (FUSE, some network mounts) that has neither.
int noRenameNoReplace(const char*, const char*) {
    // Fails with EINVAL so that PendingFile has to fall back from renaming without replacing.
    errno = EINVAL;
    return -1;
}
int noHardLinks(const char*, const char*) {
    errno = EPERM;
    return -1;
}

TEST(PendingFile, PublishesUnderTheFirstFreeNameWithoutReplacing) {
    struct Case { const char* what; PendingFile::Moves moves; };
    // Each case takes one more move away. The first uses both system calls, the second only the
    // hard link, and the third neither, which leaves exclusive create and copy.
    const std::vector<Case> cases = {
        {"rename without replacing", PendingFile::Moves::system()},
        {"hard link", {noRenameNoReplace, PendingFile::Moves::system().hardLink}},
        {"exclusive create and copy", {noRenameNoReplace, noHardLinks}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(writeFileBytes(dir.filePath("page.jpg"), "earlier page"));
        const QByteArray page(300000, 'p'); // bigger than any copy buffer
        QString first, second;
        // Two reservations are published in turn with base page and suffix .jpg. page.jpg already
        // exists, so the free names are page_2.jpg and then page_3.jpg, and the earlier file keeps
        // its bytes.
        for (QString* published : {&first, &second}) {
            PendingFile pending(dir.path(), c.moves);
            ASSERT_TRUE(pending.isReserved());
            ASSERT_TRUE(writeFileBytes(pending.path(), page));
            *published = pending.publish(QStringLiteral("page"), QStringLiteral(".jpg"));
        }
        EXPECT_EQ(first, dir.filePath("page_2.jpg"));
        EXPECT_EQ(second, dir.filePath("page_3.jpg"));
        EXPECT_EQ(fileBytes(dir.filePath("page.jpg")), QByteArray("earlier page"));
        EXPECT_EQ(fileBytes(first), page);
        EXPECT_EQ(fileBytes(second), page);
        // No hidden file is left behind.
        EXPECT_EQ(entries(dir.path()),
                  (QStringList{QStringLiteral("page.jpg"), QStringLiteral("page_2.jpg"), QStringLiteral("page_3.jpg")}));
    }
}

TEST(PendingFile, AnUnpublishedFileIsRemovedAndABadFolderReservesNothing) {
    QTemporaryDir dir;
    {
        // Even with both moves failing, leaving this scope destroys the unpublished reservation
        // along with its file.
        PendingFile pending(dir.path(), {noRenameNoReplace, noHardLinks});
        ASSERT_TRUE(pending.isReserved());
        ASSERT_TRUE(writeFileBytes(pending.path(), "half a page"));
    }
    EXPECT_TRUE(entries(dir.path()).isEmpty());
    // A folder that does not exist, and one whose path holds a NUL, reserve nothing and publish to
    // an empty path.
    for (const QString& folder : {dir.filePath("absent"), dir.filePath("stray") + QChar(u'\0') + QStringLiteral("/x")}) {
        PendingFile nowhere(folder);
        EXPECT_FALSE(nowhere.isReserved());
        EXPECT_TRUE(nowhere.publish(QStringLiteral("page"), QStringLiteral(".jpg")).isEmpty());
    }
    EXPECT_TRUE(entries(dir.path()).isEmpty()); // nothing at the path a NUL would cut off
}

} // namespace

namespace {

// A sweep of leftovers from killed runs must not take the file of a save under way, however
// long that save takes.
TEST(PendingFile, ASweepLeavesTheFileOfASaveUnderWay) {
    QTemporaryDir dir;
    PendingFile pending(dir.path());
    ASSERT_TRUE(pending.isReserved());
    ASSERT_TRUE(writeFileBytes(pending.path(), "half a page"));
    // A zero age treats any temporary as old enough, yet the live reservation is neither counted
    // nor removed, and publish still succeeds afterwards.
    EXPECT_EQ(removeStaleTemporaries(dir.path(), std::chrono::seconds(0)), 0);
    EXPECT_TRUE(QFile::exists(pending.path()));
    EXPECT_FALSE(pending.publish(QStringLiteral("page"), QStringLiteral(".jpg")).isEmpty());
}

} // namespace
