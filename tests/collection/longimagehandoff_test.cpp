#include "collection/longimagehandoff.h"

#include "settings/gbk.h"
#include "settings/inifile.h"
#include "support/doubles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vellumo;
using vellumo::test::RecordingShell;

namespace {

const QByteArray kComposer("#!/bin/sh\necho composer\n");

struct HandOffFixture {
    QTemporaryDir dir;
    QString program = dir.path() + QStringLiteral("/程序 目录");
    RecordingShell shell;
    HandOffFixture() { QDir().mkpath(program); }

    void handOff(const QStringList& paths) { LongImageHandOff(program, kComposer, shell).handOff(paths); }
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

TEST(LongImageHandOff, AnUnwritableProgramDirectoryStillStartsSilently) {
    HandOffFixture f;
    f.program = f.dir.path() + QStringLiteral("/missing/folder");
    f.handOff({"/a1"});
    EXPECT_FALSE(QFile::exists(f.program + QStringLiteral("/Joinaro")));
    EXPECT_EQ(f.shell.started.size(), 1u);
}

} // namespace
