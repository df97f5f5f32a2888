/*
 * Checks the main window's layout and its main toolbar. applyLayoutRule is tested alone, as a
 * function from client size, design layout and progress-panel size to the regions on the right,
 * and then in a live window after a resize. The toolbar tests count entries, separators and
 * drop-down menus, and press buttons through pressMainButton with the scan procedure replaced by a
 * counter, so prompts, beeps and opened URLs show which buttons need a chosen device.
 */
#include "app/designgeometry.h"
#include "app/layoutrule.h"
#include "app/toolbardispatch.h"
#include "support/mainwindowfixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

TEST(LayoutRule, RightHandRegionsFollowTheClientSize) {
    const MainLayout l = applyLayoutRule(QSize(1200, 800), designLayout(), QSize(220, 64));
    // The preview takes everything right of x 304 and below y 104: 1200 − 304 = 896 wide, 800 −
    // 104 = 696 high.
    EXPECT_EQ(l.previewFrame, QRect(304, 104, 896, 696));
    EXPECT_EQ(l.horizontalRulerWidth, 896);
    EXPECT_EQ(l.verticalRulerHeight, 696);
    // Scroll bars are 18 thick along the right and bottom edges: 1200 − 18 = 1182 and 800 − 18 =
    // 782; the corner cover fills the square where they meet.
    EXPECT_EQ(l.verticalScroll, QRect(1182, 129, 18, 800 - 129 - 18));
    EXPECT_EQ(l.horizontalScroll, QRect(329, 782, 1200 - 329 - 18, 18));
    EXPECT_EQ(l.cornerCover, QRect(1182, 782, 18, 18));
    // The 220 × 64 panel is centred: (1200 − 220) / 2 = 490 and (800 − 64) / 2 = 368.
    EXPECT_EQ(l.progressPanel, QRect(490, 368, 220, 64));
    EXPECT_EQ(l.imageToolbar, QRect(304, 60, 896, 42));
    // The status strip spans the 304-wide left column, 24 high at the bottom: 800 − 24 = 776.
    EXPECT_EQ(l.updateStatus, QRect(0, 776, 304, 24));
}

TEST(LayoutRule, WindowAppliesItOnResizeAndKeepsTheLeftColumn) {
    MainWindowFixture f;
    f.open();
    f.window->show();
    f.window->resize(1000, 700);
    QApplication::processEvents();
    const QSize client = f.window->centralWidget()->size();
    EXPECT_EQ(f.preview().frame()->geometry(), QRect(304, 104, client.width() - 304, client.height() - 104));
    EXPECT_EQ(f.preview().verticalScroll()->geometry().left(), client.width() - 18);
    EXPECT_EQ(f.window->updateStatus()->geometry().top(), client.height() - 24);
    // The left column keeps its design geometry whatever the window size.
    EXPECT_EQ(f.devices().group()->geometry(), design::kDeviceGroup);
    EXPECT_EQ(f.window->saving().listPanel().view()->geometry(), design::kScanList);
}

TEST(MainToolbar, HasFifteenButtonsWithArrowsOnTwoSixAndEight) {
    MainWindowFixture f;
    f.open();
    ASSERT_EQ(f.toolbar().entries().size(), 15);
    // Entries 3, 9 and 11 are separators, so the 15 entries hold 12 buttons.
    for (int i : {3, 9, 11})
        EXPECT_TRUE(f.toolbar().entries()[i]->isSeparator());
    EXPECT_EQ(f.toolbar().entries()[14]->text(), QStringLiteral("识别图中文字"));
    EXPECT_EQ(f.toolbar().dropDownOf(MainButton::IdCard)->menu(), f.toolbar().menus().id);
    EXPECT_EQ(f.toolbar().dropDownOf(MainButton::Split)->menu(), f.toolbar().menus().split);
    EXPECT_EQ(f.toolbar().dropDownOf(MainButton::Compose)->menu(), f.toolbar().menus().compose);
    ASSERT_EQ(f.imageTools().entries().size(), 12);
    EXPECT_EQ(f.imageTools().entries()[9]->toolTip(), QStringLiteral("调节亮度"));
}

TEST(MainToolbar, ScanButtonsNeedAChosenDeviceOthersDoNot) {
    MainWindowFixture f;
    f.home.writeSettings(QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n"));
    f.open();
    int scans = 0;
    QStringList split;
    // With the procedure replaced no real scan starts; only the counter shows that a press got
    // through.
    f.window->procedures().plainScan = [&](bool) { ++scans; return true; };
    f.window->procedures().splitWindow = [&] { split << QStringLiteral("opened"); };

    for (MainButton scanning : {MainButton::PlainScan, MainButton::Copy, MainButton::IdCard, MainButton::FeederBatch,
                                MainButton::ContinuousIdCards})
        f.window->pressMainButton(scanning);
    EXPECT_EQ(scans, 0);
    // Each of the five scanning buttons is refused on its own, with an error prompt and no beep.
    EXPECT_EQ(f.prompts.count(QStringLiteral("请先 【刷新】 设备，并选择设备")), 5);
    EXPECT_EQ(f.prompts.shown.front().icon, PromptIcon::Error);
    EXPECT_EQ(f.prompts.beeps, 0);

    f.window->pressMainButton(MainButton::Split);
    f.window->pressMainButton(MainButton::OpenSaveFolder);
    f.window->pressMainButton(MainButton::Help);
    EXPECT_EQ(split.size(), 1);
    ASSERT_EQ(f.shell.opened.size(), 2u);
    EXPECT_EQ(f.shell.opened[0].toLocalFile(), f.savePanel().folderField()->text());
    EXPECT_EQ(f.shell.opened[1], QUrl(ToolbarDispatch::webPageFor(MainButton::Help)));

    f.window->pressMainButton(MainButton::Compose);
    EXPECT_EQ(f.prompts.count(QStringLiteral("没有选择合成图片，请在左侧勾选要合成的图片")), 1);

    f.devices().addDevices({{QStringLiteral("demo"), 0}});
    f.window->pressMainButton(MainButton::PlainScan);
    f.window->pressMainButton(MainButton::Copy);
    // Copy does not go through the plainScan procedure, so the count stays at 1, yet it beeps
    // once.
    EXPECT_EQ(scans, 1);
    EXPECT_EQ(f.prompts.beeps, 1); // copy beeps, a plain scan does not
}

TEST(MainToolbar, PlainScanAsksForTheAutomaticSaveAsTheMenuSays) {
    MainWindowFixture f;
    f.home.writeSettings(QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n自动保存=1\n"));
    f.open();
    f.devices().addDevices({{QStringLiteral("demo"), 0}});
    std::vector<bool> asked;
    f.window->procedures().plainScan = [&](bool autoSave) {
        asked.push_back(autoSave);
        return true;
    };
    f.window->pressMainButton(MainButton::PlainScan);
    // Triggering the menu item turns the automatic save off, so the second press asks with false.
    f.window->menus().items().autoSave->trigger();
    f.window->pressMainButton(MainButton::PlainScan);
    EXPECT_EQ(asked, (std::vector<bool>{true, false}));
}

} // namespace
} // namespace vellumo::test
