/*
 * Checks how the main window restores its controls from the settings file at start-up and what it
 * prompts on a first run. Some tests cover first runs, the shortcut offer and its failure. A
 * parameterised suite writes one settings file per case and inspects controls through the fixture.
 * The last tests feed a settings file full of unreadable bytes and one that cannot be written.
 * Apart from the first-run tests, each one seeds the two keys a first run stores, so start-up
 * raises no prompt.
 */
#include "support/mainwindowfixture.h"
#include "settings/gbk.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

TEST(RestoreSequence, FirstRunShowsDefaultsAndOffersEachPromptOnce) {
    MainWindowFixture f;
    // The scripted answer accepts the shortcut offer, so a launcher should be written on the
    // desktop.
    f.prompts.confirmAnswers = {true};
    f.open();

    EXPECT_EQ(f.prompts.count(QStringLiteral("是否为 【Vellumo】 创建桌面快捷方式？")), 1);
    // Three prompts in order: the shortcut offer, the 声明 notice, then the one-time information
    // notice.
    ASSERT_EQ(f.prompts.shown.size(), 3u);
    EXPECT_EQ(f.prompts.shown[1].title, QStringLiteral("声明")); // vendor notice after the offer
    EXPECT_EQ(f.prompts.shown[2].icon, PromptIcon::Information); // the one-time notice
    EXPECT_EQ(f.prompts.beeps, 1);

    QFile launcher(f.home.desktop() + QStringLiteral("/Vellumo.desktop"));
    ASSERT_TRUE(launcher.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(launcher.readAll());
    EXPECT_TRUE(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("Exec=\"")));
    EXPECT_TRUE(QFileInfo(launcher.fileName()).isExecutable());

    // After the first run the shortcut key is stored as 0 and the notice key as 1, the same pair
    // the other tests seed to start quietly.
    EXPECT_EQ(f.settings.text(QStringLiteral("快捷方式")), QStringLiteral("0"));
    EXPECT_EQ(f.settings.text(QStringLiteral("提示信息1")), QStringLiteral("1"));

    EXPECT_TRUE(f.devices().resolutionField()->text().isEmpty());
    EXPECT_EQ(f.devices().colourModeList()->currentText(), QStringLiteral("彩色"));
    EXPECT_EQ(f.savePanel().formatList()->currentText(), QStringLiteral("JPG"));
    EXPECT_EQ(f.devices().paperSizeList()->currentText(), QStringLiteral("A4尺寸"));
    EXPECT_EQ(f.devices().paperWidthField()->text(), QStringLiteral("210"));
    EXPECT_EQ(f.devices().paperHeightField()->text(), QStringLiteral("297"));
    // A4 fixes the paper at 210 by 297, so the width and height fields are locked.
    EXPECT_FALSE(f.devices().paperWidthField()->isEnabled());
    EXPECT_FALSE(f.devices().paperHeightField()->isEnabled());
    EXPECT_TRUE(f.menus().items().rotate[0]->isChecked());
    EXPECT_TRUE(f.menus().items().feederMode1->isChecked());
    EXPECT_FALSE(f.menus().items().feederMode2->isChecked());
    EXPECT_TRUE(f.toolbar().menus().idCopy->isChecked());
    EXPECT_EQ(f.savePanel().qualitySlider()->value(), 10);
    EXPECT_EQ(f.savePanel().qualityValue()->text(), QStringLiteral("10"));
    EXPECT_EQ(f.savePanel().folderField()->text(), f.home.program() + QStringLiteral("/扫描图片"));
    EXPECT_TRUE(QFileInfo(f.savePanel().folderField()->text()).isDir());
    // The default folder under the program directory is created on disk, but the setting stays
    // empty.
    EXPECT_TRUE(f.settings.text(QStringLiteral("保存目录")).isEmpty()); // the default is not written back
    EXPECT_EQ(f.window->windowTitle(), QStringLiteral("Vellumo V4.5 共享未启动"));

    // Reopening on the same settings proves each prompt is offered once: the second start shows
    // none.
    f.window.reset();
    f.prompts.shown.clear();
    f.open();
    EXPECT_TRUE(f.prompts.shown.empty());
}

TEST(RestoreSequence, ShortcutOfferIsSkippedWhileALauncherExistsAndFailureIsReported) {
    MainWindowFixture f;
    QFile existing(f.home.desktop() + QStringLiteral("/Vellumo.desktop"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    f.settings.write(QStringLiteral("提示信息1"), QStringLiteral("1"));
    f.open();
    EXPECT_TRUE(f.prompts.shown.empty());
    // An existing launcher suppresses the offer, and since nothing was asked, the shortcut key is
    // not written.
    EXPECT_TRUE(f.settings.text(QStringLiteral("快捷方式")).isEmpty());

    MainWindowFixture g;
    g.settings.write(QStringLiteral("提示信息1"), QStringLiteral("1"));
    // A regular file where the desktop folder should be makes the launcher unwritable.
    QDir(g.home.desktop()).removeRecursively();
    QFile blocker(g.home.desktop());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    g.prompts.confirmAnswers = {true};
    g.open();
    // The offer is accepted but the write fails, and this is reported once.
    EXPECT_EQ(g.prompts.count(QStringLiteral("创建桌面快捷方式失败")), 1);
}

struct RestoreCase {
    const char* name;
    const char* ini;
    int screenHeight;
    std::function<void(MainWindowFixture&)> check;
};

// gtest prints a parameter through this overload, so a failure names the case instead of dumping
// its bytes.
void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }


class RestoreFromFile : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(RestoreFromFile, ControlsFollowTheStoredValues) {
    MainWindowFixture f;
    // The case's lines are appended inside the same [设置] section as the quiet-start keys.
    f.home.writeSettings(QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n") + QString::fromUtf8(GetParam().ini));
    f.open(GetParam().screenHeight);
    EXPECT_TRUE(f.prompts.shown.empty());
    GetParam().check(f);
}

// Each case writes its ini text and checks the controls. The two screen cases expect a window 690
// high on an 800-high screen and 900 high on a 1000-high one.
const RestoreCase kRestoreCases[] = {
    {"ChoicesOutOfRangeShowTheFirstEntry", "色彩模式=5\n图片格式=-1\n", 1000, [](MainWindowFixture& f) {
         // 5 lies past the colour choices and -1 before the formats; both show each list's first
         // entry.
         EXPECT_EQ(f.devices().colourModeList()->currentText(), QStringLiteral("彩色"));
         EXPECT_EQ(f.devices().colourMode(), ColourMode::Colour);
         EXPECT_EQ(f.savePanel().formatList()->currentText(), QStringLiteral("JPG"));
     }},
    {"UnknownRotationChecksNone", "自动旋转=45\n", 1000, [](MainWindowFixture& f) {
         // 45 matches none of the rotation items, so all of them stay unchecked.
         for (QAction* item : f.menus().items().rotate)
             EXPECT_FALSE(item->isChecked());
     }},
    {"Rotation270", "自动旋转=270\n", 1000, [](MainWindowFixture& f) {
         // Rotation items go by quarter turns: 270 checks item 3, just as 180 checks item 2 and 90
         // maps to item 1 in the hostile-file test.
         EXPECT_TRUE(f.menus().items().rotate[3]->isChecked());
         EXPECT_FALSE(f.menus().items().rotate[0]->isChecked());
     }},
    {"IdScanMode", "证件模式=1\n", 1000, [](MainWindowFixture& f) {
         EXPECT_EQ(f.toolbar().entries()[2]->text(), QStringLiteral("证件扫描"));
         EXPECT_TRUE(f.toolbar().menus().idScan->isChecked());
         EXPECT_FALSE(f.toolbar().menus().idCopy->isChecked());
         EXPECT_EQ(f.toolbar().idSubMode(), IdSubMode::Scan);
     }},
    {"IdModeZeroIsCopy", "证件模式=0\n", 1000, [](MainWindowFixture& f) {
         EXPECT_EQ(f.toolbar().entries()[2]->text(), QStringLiteral("证件复印"));
         EXPECT_TRUE(f.toolbar().menus().idCopy->isChecked());
     }},
    {"FeederModeThreeIsModeOne", "输稿器模式=3\n", 1000, [](MainWindowFixture& f) {
         // 3 is no known feeder mode and is read as mode one.
         EXPECT_TRUE(f.menus().items().feederMode1->isChecked());
         EXPECT_FALSE(f.menus().items().feederMode2->isChecked());
     }},
    {"FeederModeTwo", "输稿器模式=2\n", 1000, [](MainWindowFixture& f) {
         EXPECT_TRUE(f.menus().items().feederMode2->isChecked());
         EXPECT_FALSE(f.menus().items().feederMode1->isChecked());
     }},
    {"LowScreen", "", 800, [](MainWindowFixture& f) { EXPECT_EQ(f.window->height(), 690); }},
    {"TallScreen", "", 1000, [](MainWindowFixture& f) { EXPECT_EQ(f.window->height(), 900); }},
    {"StoredValues",
     "分辨率=300\n色彩模式=1\n图片格式=2\nJPG质量=7\n保存目录=/tmp/scans\n扫描叠加=1\n白色透明=16777215\n"
     "提示界面=1\n背景矫正模式=1\n忽略白色=1\n亮度色差=30\n保存图片宽度=800\n自动保存=1\n共享=1\n搜索共享=1\n"
     "关闭更新=1\n证件复印自动保存=1\n证件扫描自动保存=1\n色差值=15\n背景色差值=40\n关闭广告=1\n共享名=前台\nPDF文字识别=1\n",
     1000, [](MainWindowFixture& f) {
          // Every stored key is set away from its default, and each one shows up in the matching
          // control or document value below.
          EXPECT_EQ(f.devices().resolutionField()->text(), QStringLiteral("300"));
         EXPECT_EQ(f.devices().colourModeList()->currentText(), QStringLiteral("灰度"));
         EXPECT_EQ(f.savePanel().formatList()->currentText(), QStringLiteral("PNG"));
         EXPECT_FALSE(f.savePanel().qualitySlider()->isEnabled()); // the quality is JPEG's
         EXPECT_EQ(f.savePanel().qualitySlider()->value(), 7);
         EXPECT_EQ(f.savePanel().folderField()->text(), QStringLiteral("/tmp/scans"));
         EXPECT_TRUE(f.devices().overlayBox()->isChecked());
         EXPECT_TRUE(f.devices().transparentColourButton()->isEnabled());
         // The 16777215 read from 白色透明 equals 0xFFFFFF.
         EXPECT_EQ(f.devices().controls().transparentColour, 0xFFFFFFu);
         EXPECT_TRUE(f.brightness().ignoreWhiteBox()->isChecked());
         EXPECT_EQ(f.brightness().allowedDifferenceField()->text(), QStringLiteral("30"));
         EXPECT_EQ(f.devices().pixelWidthField()->text(), QStringLiteral("800"));
         EXPECT_EQ(f.promotion().toggle()->text(), QStringLiteral("开启推荐"));
         const MainMenus& m = f.menus().items();
         for (QAction* item : {m.showScannerDialog, m.backgroundCorrection, m.autoSave, m.shareScanner,
                               m.searchShared, m.ignoreUpdates, m.idCopyAutoSave, m.idScanAutoSave, m.pdfRecognition})
             EXPECT_TRUE(item->isChecked()) << item->text().toStdString();
         EXPECT_EQ(f.document().scan().colourTolerance, 15);
         EXPECT_EQ(f.document().scan().backgroundTolerance, 40);
         EXPECT_EQ(f.window->shareName(), QStringLiteral("前台"));
         // 共享=1 turns the title to its sharing-started form.
         EXPECT_EQ(f.window->windowTitle(), QStringLiteral("Vellumo V4.5 共享已启动"));
     }},
    {"CustomNameWithDailyReset", "自定义名称=ABC\n自定义重置=0\n", 1000, [](MainWindowFixture& f) {
         EXPECT_TRUE(f.menus().items().customNaming->isChecked());
         EXPECT_EQ(f.window->saving().naming().customName, QStringLiteral("ABC"));
         // 自定义重置=0 reads as daily reset on.
         EXPECT_TRUE(f.window->saving().naming().dailyReset);
     }},
    {"GarbageValuesReadAsZero", "色彩模式=abc\n图片格式=\n色差值=x1\nJPG质量=\n", 1000, [](MainWindowFixture& f) {
         // Non-numeric text reads as 0, so the lists fall to their first entry and the colour
         // tolerance to 0.
         EXPECT_EQ(f.devices().colourModeList()->currentText(), QStringLiteral("彩色"));
         EXPECT_EQ(f.savePanel().formatList()->currentText(), QStringLiteral("JPG"));
         EXPECT_EQ(f.document().scan().colourTolerance, 0);
         // Present but empty: no default; the slider's lowest position, and the label says so.
         EXPECT_EQ(f.savePanel().qualitySlider()->value(), 1);
         EXPECT_EQ(f.savePanel().qualityValue()->text(), QStringLiteral("1"));
         // With no 共享名 key, the share name is 匿名.
         EXPECT_EQ(f.window->shareName(), QStringLiteral("匿名"));
     }},
};

// Each instance is named after its case, and the names are identifiers as gtest requires.
INSTANTIATE_TEST_SUITE_P(Fixtures, RestoreFromFile, ::testing::ValuesIn(kRestoreCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

} // namespace
} // namespace vellumo::test

namespace vellumo::test {
namespace {

TEST(RestoreSequence, HostileSettingsFileNeitherStopsStartUpNorLosesOtherBytes) {
    MainWindowFixture f;
    // A 70000-character line and bytes that are not valid text come before the real section, with
    // bare CR line ends throughout.
    QByteArray nasty = QByteArray("\xff\xfe garbage\r") + QByteArray(70000, 'x') + "\r";
    nasty += "orphan=1\r[Other]\rkeep=\x81\x30\r";
    // The real section is encoded in GBK and holds a key the program does not know.
    nasty += gbk::encode(QStringLiteral("[设置]\r快捷方式=0\r提示信息1=1\r自动旋转=180\r未知键=保留\r"));
    ASSERT_TRUE(writeFileBytes(f.home.settingsPath(), nasty));
    f.open();
    EXPECT_TRUE(f.prompts.shown.empty());
    EXPECT_TRUE(f.menus().items().rotate[2]->isChecked());
    // Choosing the 90 item forces a write. Everything before [设置] must come back byte for byte,
    // and the unknown key must survive.
    f.menus().items().rotate[1]->trigger();
    const QByteArray after = fileBytes(f.home.settingsPath());
    EXPECT_TRUE(after.startsWith(nasty.left(nasty.indexOf(gbk::encode(QStringLiteral("[设置]"))))));
    EXPECT_TRUE(after.contains(gbk::encode(QStringLiteral("未知键=保留"))));
    EXPECT_EQ(f.settings.text(QStringLiteral("自动旋转")), QStringLiteral("90"));
}

TEST(RestoreSequence, UnwritableSettingsStillStartAndWork) {
    MainWindowFixture f;
    // A directory at the settings path makes each write fail, while start-up still shows the
    // default controls.
    ASSERT_TRUE(QDir().mkpath(f.home.settingsPath())); // a folder where the file should be
    // The shortcut offer is declined, so the last prompt checked below is the one raised by the
    // failed save.
    f.prompts.confirmAnswers = {false};
    f.open();
    EXPECT_EQ(f.devices().colourModeList()->currentText(), QStringLiteral("彩色"));
    f.devices().resolutionField()->setText(QStringLiteral("300"));
    f.menus().items().autoSave->trigger();
    // The typed resolution is not stored, yet the window keeps running.
    EXPECT_TRUE(f.settings.text(QStringLiteral("分辨率")).isEmpty());
    // A tick that could not be stored is not left standing: it is taken back and said.
    EXPECT_FALSE(f.menus().items().autoSave->isChecked());
    ASSERT_FALSE(f.prompts.shown.empty());
    EXPECT_TRUE(f.prompts.shown.back().text.startsWith(QStringLiteral("设置无法保存：")));
}

} // namespace
} // namespace vellumo::test
