/*
 * Tests the composer's input lists. readHandOffList parses a GBK file and keeps the values of keys
 * 1, 2, 3 … under the pictures section until the first empty or absent key. ComposerSession fills
 * an InputList from dropped paths, folders and file choices. Rows keep the number they were given,
 * can be moved, checked and removed, and clearing asks for confirmation through the scripted
 * prompts. The parameter helpers clamp typed sizes and scale previews to 192 pixels wide.
 */
#include "composerfixture.h"

#include "collection/longimagehandoff.h"
#include "composer/composerparameters.h"
#include "composer/handofflist.h"
#include "settings/gbk.h"
#include "support/folderevents.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>

using namespace vellumo;
using namespace vellumo::test;

namespace {

// Collects each row's path in list order, for whole-list comparisons.
QStringList paths(const InputList& list) {
    QStringList out;
    for (const InputRow& row : list.rows())
        out << row.path;
    return out;
}

QStringList numbers(const InputList& list) {
    QStringList out;
    for (const InputRow& row : list.rows())
        out << row.number;
    return out;
}

TEST(HandOffList, ReadsKeysUpwardUntilTheFirstEmptyOne) {
    QTemporaryDir dir;
    struct Case { const char* name; QByteArray text; QStringList expected; };
    const std::vector<Case> cases = {
        {"plain", "[图片]\r\n1=/a.jpg\r\n2=/b.png\r\n3=\r\n4=/stale.bmp\r\n", {"/a.jpg", "/b.png"}},
        {"key 1 empty", "[图片]\r\n1=\r\n2=/b.png\r\n", {}},
        {"a gap ends the list", "[图片]\r\n1=/a.jpg\r\n3=/c.jpg\r\n", {"/a.jpg"}},
        {"other sections and garbage", "\x01\xff garbage\r\n[其他]\r\n1=/x.jpg\r\n[图片]\r\nnot a key\r\n1=/a.jpg\r\n", {"/a.jpg"}},
        {"no section", "1=/a.jpg\r\n", {}},
    };
    // In order: key 3 empty ends the first list before the stale key 4; an empty key 1 gives
    // nothing; a missing key 2 hides key 3; other sections and lines that are not keys are
    // skipped; keys outside any section are not read.
    for (const Case& c : cases) {
        const QString file = dir.path() + QStringLiteral("/hc.ini");
        // Each case is written in GBK, which readHandOffList must decode; the same file is
        // overwritten for every case.
        writeFileBytes(file, gbk::encode(QString::fromUtf8(c.text)));
        EXPECT_EQ(readHandOffList(file), c.expected) << c.name;
    }
    // A file that does not exist reads as an empty list.
    EXPECT_TRUE(readHandOffList(dir.path() + QStringLiteral("/missing.ini")).isEmpty());
}

// A list written a moment ago cannot be trusted unchanged between two reads, so reading it key
// by key parsed it once per key: 1,000 rows took over a second.
TEST(HandOffList, AFreshLongListIsReadOnce) {
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/hc.ini");
    QByteArray text = "[图片]\r\n";
    for (int i = 1; i <= 1000; ++i)
        text += QByteArray::number(i) + "=/页/" + QByteArray::number(i) + ".jpg\r\n";
    // Key 1001 is empty, so exactly 1000 paths are expected.
    writeFileBytes(file, gbk::encode(QString::fromUtf8(text + "1001=\r\n")));
    QStringList read;
    // countFolderEvents watches the folder through inotify and counts IN_OPEN events on hc.ini
    // while the read runs. One open means the whole file was parsed once, not once per key.
    const int opens = countFolderEvents(dir.path(), QStringLiteral("hc.ini"), IN_OPEN, [&] { read = readHandOffList(file); });
    EXPECT_EQ(opens, 1);
    ASSERT_EQ(read.size(), 1000);
    EXPECT_EQ(read.back(), QStringLiteral("/页/1000.jpg"));
}

TEST(HandOffList, TheComposerReadsWhatTheHandOffWrote) {
    ComposerFixture f;
    RecordingShell shell;
    LongImageHandOff handOff(f.own, QByteArrayView("x"), shell);
    const QString picture = f.picture("页 1.bmp", solid(30, 20, qRgb(1, 2, 3)));
    const QString missing = f.pictures + QStringLiteral("/不在.jpg");
    // The second, shorter hand-off must replace the first. If keys 3 and 4 of the longer list
    // survived, the reader would return four paths.
    handOff.handOff({"/a", "/b", "/c", "/d"});
    handOff.handOff({picture, missing});

    ComposerSession& session = f.start();
    // The list file is the first argument the hand-off passed when it started a program through
    // the shell.
    session.addHandOffList(shell.started.back().arguments.at(0));
    ASSERT_EQ(session.inputs().count(), 2);
    EXPECT_EQ(paths(session.inputs()), (QStringList{picture, missing}));
    EXPECT_EQ(session.inputs().at(0).size, QSize(30, 20));
    // A missing file stays listed; only its size is left unset.
    EXPECT_FALSE(session.inputs().at(1).size.has_value()); // listed, without a size
}

TEST(InputList, MovesRemovalsAndChecks) {
    ComposerFixture f;
    ComposerSession& session = f.start();
    // Only picture extensions are kept, and the match ignores case (2.PNG): jpg, png, bmp and
    // jpge. The gif and the name without an extension are dropped.
    session.addDropped({"/p/1.jpg", "/p/2.PNG", "/p/3.bmp", "/p/4.jpge", "/p/5.gif", "/p/6"});
    EXPECT_EQ(paths(session.inputs()), (QStringList{"/p/1.jpg", "/p/2.PNG", "/p/3.bmp", "/p/4.jpge"}));

    // Each move returns the row's new index; the top row cannot go up and the bottom row cannot go
    // down. From 1,2,3,4, moving row 0 down gives 2,1,3,4, and moving row 3 up gives 2,1,4,3.
    EXPECT_EQ(session.moveUp(0), 0);
    EXPECT_EQ(session.moveDown(0), 1);
    EXPECT_EQ(session.moveDown(3), 3);
    EXPECT_EQ(session.moveUp(3), 2);
    EXPECT_EQ(paths(session.inputs()), (QStringList{"/p/2.PNG", "/p/1.jpg", "/p/4.jpge", "/p/3.bmp"}));
    EXPECT_EQ(numbers(session.inputs()), (QStringList{"2", "1", "4", "3"})); // never renumbered

    session.setChecked(1, true);
    session.setChecked(3, true);
    session.removeChecked();
    EXPECT_EQ(paths(session.inputs()), (QStringList{"/p/2.PNG", "/p/4.jpge"}));
    session.addDropped({"/p/7.jpg"});
    // With rows 2 and 4 left, the new row gets 3, not 5 past the largest existing number.
    EXPECT_EQ(session.inputs().at(2).number, QStringLiteral("3"));

    session.setChecked(0, true);
    // toggleAllChecks checks every row when any row is unchecked, and unchecks them all when all
    // are checked.
    session.toggleAllChecks(); // one was unchecked: all checked
    for (const InputRow& row : session.inputs().rows())
        EXPECT_TRUE(row.checked);
    session.toggleAllChecks();
    for (const InputRow& row : session.inputs().rows())
        EXPECT_FALSE(row.checked);

    // Scripted answers: the first clear is declined and keeps three rows, the second is accepted.
    // Both ask the same question.
    f.prompts.confirmAnswers = {false, true};
    session.clearInputs();
    EXPECT_EQ(session.inputs().count(), 3);
    session.clearInputs();
    EXPECT_EQ(session.inputs().count(), 0);
    EXPECT_EQ(f.prompts.count(QStringLiteral("是否要清空图片")), 2);
}

TEST(InputList, AddingFoldersWithAndWithoutSubFolders) {
    ComposerFixture f;
    QDir(f.pictures).mkpath(QStringLiteral("b/c"));
    for (const char* name : {"a.jpg", "b/x.jpge", "b/c/y.BMP", "b/z.txt", "d.png", "e.jpge", "f.gif"})
        writeFileBytes(f.pictures + QLatin1Char('/') + QLatin1String(name), "x");
    // A link back up must not make the walk endless.
    QFile::link(f.pictures, f.pictures + QStringLiteral("/b/loop"));
    ComposerSession& session = f.start();

    f.prompts.confirmAnswers = {true};
    f.prompts.folderAnswers = {f.pictures};
    // A yes to the confirm prompt walks subfolders. The b/loop link back to the pictures folder
    // must neither make the walk endless nor repeat files. b/z.txt and f.gif are skipped.
    session.addFolder();
    EXPECT_EQ(f.prompts.shown.back().text, QStringLiteral("请选择文件夹"));
    const QString p = f.pictures + QLatin1Char('/');
    EXPECT_EQ(paths(session.inputs()), (QStringList{p + "a.jpg", p + "b/c/y.BMP", p + "b/x.jpge", p + "d.png",
                                                    p + "e.jpge"}));

    session.inputs().clear();
    // A no lists only the top folder, under a different prompt title.
    f.prompts.confirmAnswers = {false};
    f.prompts.folderAnswers = {f.pictures};
    session.addFolder();
    EXPECT_EQ(f.prompts.shown.back().text, QStringLiteral("选择文件夹"));
    EXPECT_EQ(paths(session.inputs()), (QStringList{p + "a.jpg", p + "d.png"}));

    // Cancelling the folder dialog or the file dialog adds nothing. Only the second addFile, which
    // returns d.png, adds a row, giving three.
    f.prompts.folderAnswers = {std::nullopt};
    session.addFolder();
    f.prompts.fileAnswers = {std::nullopt, p + "d.png"};
    session.addFile();
    session.addFile();
    EXPECT_EQ(session.inputs().count(), 3);
}

TEST(ComposerParameters, BoxesStayWithinOneAndThirtyThousand) {
    struct Case { const char* typed; const char* shown; };
    // Anything below 1, empty or negative shows 1. Anything above 30000, even a number too long
    // for an int, shows 30000.
    for (const Case& c : std::vector<Case>{{"0", "1"}, {"40000", "30000"}, {"30000", "30000"}, {"1", "1"},
                                           {"", "1"}, {"-3", "1"}, {"600", "600"}, {"99999999999", "30000"}})
        EXPECT_EQ(clampedParameterText(QString::fromLatin1(c.typed)), QString::fromLatin1(c.shown)) << c.typed;
}

TEST(ComposerParameters, PreviewIs192WideWithTheHeightInProportion) {
    ComposerFixture f;
    const auto preview = inputPreview(f.picture("p.png", solid(1000, 1414, qRgb(9, 8, 7))));
    ASSERT_TRUE(preview);
    // The width is fixed at 192 and the height scales with it: 1414·192/1000 = 271.5, truncated to
    // 271.
    EXPECT_EQ(preview->size(), QSize(192, 271));
    EXPECT_FALSE(inputPreview(f.pictures + QStringLiteral("/none.png")));
}

} // namespace
