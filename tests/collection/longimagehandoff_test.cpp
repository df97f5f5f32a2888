#include "collection/longimagehandoff.h"

#include "settings/gbk.h"
#include "settings/inifile.h"
#include "support/doubles.h"
#include "support/folderevents.h"
#include "support/unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/inotify.h>
#include <vector>

using namespace vellumo;
using vellumo::test::RecordingShell;

namespace {

const QByteArray kComposer("#!/bin/sh\necho composer\n");

struct HandOffFixture {
    QTemporaryDir dir;
    QString program = dir.path() + QStringLiteral("/程序 目录");
    RecordingShell shell;
    HandOffFixture() { QDir().mkpath(program); }

    /// The error text; empty when the composer was started.
    QString handOff(const QStringList& paths) { return LongImageHandOff(program, kComposer, shell).handOff(paths).error(); }
    QString key(int number) const {
        return IniFile(program + QStringLiteral("/hc.ini")).find(QStringLiteral("图片"), QString::number(number))
            .value_or(QStringLiteral("<missing>"));
    }
};

TEST(LongImageHandOff, WritesEveryPathThenAnEmptyKeyAndStartsTheComposerWithTheList) {
    HandOffFixture f;
    f.handOff({QStringLiteral("/扫描/1.jpg"), QStringLiteral("/扫描/2.png")});
    EXPECT_EQ(f.key(1), QStringLiteral("/扫描/1.jpg"));
    EXPECT_EQ(f.key(2), QStringLiteral("/扫描/2.png"));
    EXPECT_EQ(f.key(3), QString());
    EXPECT_EQ(f.key(4), QStringLiteral("<missing>"));
    // The file is GBK text that the composer reads with the same INI rules.
    const QByteArray raw = test::fileBytes(f.program + QStringLiteral("/hc.ini"));
    EXPECT_TRUE(raw.contains(gbk::encode(QStringLiteral("[图片]"))));

    ASSERT_EQ(f.shell.started.size(), 1u);
    // A folder with a blank in it: the list path travels as one argument, not through a shell.
    EXPECT_EQ(f.shell.started[0].program, f.program + QStringLiteral("/Joinaro"));
    EXPECT_EQ(f.shell.started[0].arguments, QStringList{f.program + QStringLiteral("/hc.ini")});
}

TEST(LongImageHandOff, AShorterHandOffEndsTheListBeforeOlderRows) {
    HandOffFixture f;
    f.handOff({"/a1", "/a2", "/a3", "/a4", "/a5"});
    f.handOff({"/b1"});
    EXPECT_EQ(f.key(1), QStringLiteral("/b1"));
    EXPECT_EQ(f.key(2), QString());
    // Left from the longer list; the reader never gets past key 2.
    EXPECT_EQ(f.key(3), QStringLiteral("/a3"));
    EXPECT_EQ(f.key(6), QString());

    f.handOff({});
    EXPECT_EQ(f.key(1), QString());
    EXPECT_EQ(f.shell.started.size(), 3u);
}

TEST(LongImageHandOff, APathWithALineBreakEndsTheListThere) {
    HandOffFixture f;
    f.handOff({"/a1", "/a2", "/a3"});
    f.handOff({"/b1", "/bad\nname", "/b3"});
    EXPECT_EQ(f.key(1), QStringLiteral("/b1"));
    EXPECT_EQ(f.key(2), QString()); // not the stale "/a2"
}

TEST(LongImageHandOff, WritesARunnableComposerOnlyWhenMissing) {
    HandOffFixture f;
    const QString composer = f.program + QStringLiteral("/Joinaro");
    f.handOff({});
    EXPECT_EQ(test::fileBytes(composer), kComposer);
    EXPECT_TRUE(QFile::permissions(composer) & QFileDevice::ExeOwner);
    EXPECT_FALSE(QFile::permissions(composer) & QFileDevice::WriteOther);

    ASSERT_TRUE(test::writeFileBytes(composer, "someone else's composer"));
    f.handOff({});
    EXPECT_EQ(test::fileBytes(composer), QByteArray("someone else's composer"));
    EXPECT_EQ(f.shell.started.size(), 2u);
}

// A composer started on a list that could not be rewritten would show the previous hand-off's
// pictures as the current ones; one that cannot run would leave button 8 doing nothing.
TEST(LongImageHandOff, NothingIsStartedWhenTheListOrTheComposerFailsAndTheTextSaysWhy) {
    struct Case {
        const char* what;
        std::function<void(HandOffFixture&)> spoil;
        QString says;
    };
    const std::vector<Case> cases = {
        {"program directory missing", [](HandOffFixture& f) { f.program = f.dir.path() + QStringLiteral("/missing/folder"); },
         QStringLiteral("无法写入长图合成程序")},
        {"list cannot be replaced", [](HandOffFixture& f) { QDir(f.program).mkdir(QStringLiteral("hc.ini")); },
         QStringLiteral("hc.ini（这是一个文件夹）\n长图合成程序未启动")},
        {"composer without its run bit", [](HandOffFixture& f) {
             test::writeFileBytes(f.program + QStringLiteral("/Joinaro"), "#!/bin/sh\n");
             QFile::setPermissions(f.program + QStringLiteral("/Joinaro"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
         }, QStringLiteral("Joinaro（文件没有运行权限）")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandOffFixture f;
        c.spoil(f);
        const QString error = f.handOff({"/a1"});
        EXPECT_TRUE(error.contains(c.says)) << error.toStdString();
        EXPECT_TRUE(f.shell.started.empty());
    }
}

// A list owned by another user: the composer would open with the previous hand-off's pages.
TEST(LongImageHandOff, AListThatCannotBeRewrittenKeepsTheComposerFromStartingOnOldPages) {
    HandOffFixture f;
    ASSERT_EQ(f.handOff({"/old1", "/old2"}), QString());
    f.shell.started.clear();
    ASSERT_TRUE(QFile::setPermissions(f.program, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const std::optional<int> outcome = test::runWithoutPrivileges([&] {
        const QString error = f.handOff({"/new"});
        return (f.shell.started.size() == 1 ? 1 : 0) + (error.contains(QStringLiteral("hc.ini（没有访问权限）")) ? 2 : 0);
    });
    QFile::setPermissions(f.program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, 2) << "1: started on the old list; 2: the reason told";
    EXPECT_EQ(f.key(1), QStringLiteral("/old1"));
}

// One replacement of the list for the whole hand-off: a rewrite per key made a list of 500
// pages take seconds, with the window frozen meanwhile.
TEST(LongImageHandOff, ALongListIsWrittenInOneReplacement) {
    HandOffFixture f;
    f.handOff({"/old"});
    QStringList paths;
    for (int i = 1; i <= 500; ++i)
        paths << QStringLiteral("/扫描/%1.jpg").arg(i);
    const int renames = test::countFolderEvents(f.program, QStringLiteral("hc.ini"), IN_MOVED_TO, [&] {
        EXPECT_EQ(f.handOff(paths), QString());
    });
    EXPECT_EQ(renames, 1);
    EXPECT_EQ(f.key(1), QStringLiteral("/扫描/1.jpg"));
    EXPECT_EQ(f.key(500), QStringLiteral("/扫描/500.jpg"));
    EXPECT_EQ(f.key(501), QString());
}

} // namespace
