/*
 * Drives the main window's long-image hand-off. Pages are put on the save list, the long-image
 * entry of the toolbar menu is chosen, and the Compose button is pressed. Success is read from
 * three places: the recording shell, the hc.ini file written in the program directory, and the
 * copied composer binary. Failure is read from the scripted prompts.
 */
#include "support/mainwindowfixture.h"

#include "app/saveworkflow.h"
#include "collection/scanlist.h"
#include "settings/inifile.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace vellumo;
using namespace vellumo::test;

namespace {

TEST(LongImageHandOff, ButtonEightHandsEveryListedPageToTheCarriedComposer) {
    MainWindowFixture f;
    // Seeding these two keys keeps the start-up offer and notices away, so the prompt checks at
    // the end see only what Compose itself raised.
    f.home.writeSettings(QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n"));
    f.open();
    ScanList& list = f.window->saving().list();
    const QStringList pages = {f.home.root() + "/1.jpg", f.home.root() + "/2.jpg", f.home.root() + "/3.jpg"};
    for (const QString& page : pages)
        list.append(page);
    // Only the second page is ticked, yet all three must reach the hand-off file, keyed 1 to 3
    // under 图片.
    list.setTicked(1, true);

    f.toolbar().menus().composeLongImage->trigger();
    f.window->pressMainButton(MainButton::Compose);

    const QString program = f.home.program();
    ASSERT_EQ(f.shell.started.size(), 1u);
    EXPECT_EQ(f.shell.started[0].program, program + QStringLiteral("/Joinaro"));
    EXPECT_EQ(f.shell.started[0].arguments, QStringList{program + QStringLiteral("/hc.ini")});
    const IniFile handOff(program + QStringLiteral("/hc.ini"));
    for (int i = 0; i < 3; ++i) // ticked or not
        EXPECT_EQ(handOff.read(QStringLiteral("图片"), QString::number(i + 1)), pages[i]);
    // An empty answer for key 4 shows that nothing beyond the three pages was written.
    EXPECT_EQ(handOff.find(QStringLiteral("图片"), QStringLiteral("4")), QString());
    // The program carries the composer built beside it, byte for byte.
    const QByteArray built = fileBytes(QStringLiteral(VELLUMO_BINARY_DIR "/bin/Joinaro"));
    ASSERT_FALSE(built.isEmpty());
    EXPECT_TRUE(fileBytes(program + QStringLiteral("/Joinaro")) == built);
    EXPECT_TRUE(QFile::permissions(program + QStringLiteral("/Joinaro")) & QFileDevice::ExeOwner);
    EXPECT_TRUE(f.prompts.shown.empty());
}

TEST(LongImageHandOff, ButtonEightSaysWhyWhenTheListCannotBeWrittenAndStartsNothing) {
    MainWindowFixture f;
    f.home.writeSettings(QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n"));
    f.open();
    f.window->saving().list().append(f.home.root() + "/1.jpg");
    // With a directory named hc.ini in its place, the hand-off list cannot be written, so Compose
    // must report that and start no program.
    ASSERT_TRUE(QDir(f.home.program()).mkdir(QStringLiteral("hc.ini"))); // cannot be replaced

    f.toolbar().menus().composeLongImage->trigger();
    f.window->pressMainButton(MainButton::Compose);

    EXPECT_TRUE(f.shell.started.empty());
    ASSERT_EQ(f.prompts.shown.size(), 1u);
    EXPECT_TRUE(f.prompts.shown[0].text.contains(QStringLiteral("长图合成程序未启动"))) << f.prompts.shown[0].text.toStdString();
    EXPECT_EQ(f.prompts.shown[0].icon, PromptIcon::Error);
}

} // namespace
