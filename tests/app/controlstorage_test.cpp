/*
 * Checks that each main-window control writes its settings key as soon as it changes. Each
 * WriteCase acts on a freshly opened SettledWindow and lists the key/value pairs it expects, which
 * are then read back through Settings. The cases run as one parameterised test named after each
 * case. Separate tests cover a write that fails, the debug log in ts.log, and the compose and
 * split menus of the toolbar.
 */
#include "support/mainwindowfixture.h"
#include "settings/gbk.h"

#include <QFile>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

/// A window past its first run, so only the control under test writes.
struct SettledWindow : MainWindowFixture {
    SettledWindow() {
        home.writeSettings(QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n"));
        open();
    }
    // Keys are written in UTF-8 source text and converted before the lookup.
    QString stored(const char* key) const { return settings.text(QString::fromUtf8(key)); }
};

// setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so the
// signal is emitted by hand to run the handler a real pick would.
void choose(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    Q_EMIT list->activated(index);
}

// The focus-out runs whatever the field does when the user leaves it; setting the text alone would
// not.
void leave(QLineEdit* field, const QString& text) {
    field->setText(text);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(field, &out);
}

struct WriteCase {
    const char* name;
    std::function<void(SettledWindow&)> act;
    std::vector<std::pair<const char*, const char*>> expected;
};

// Lets gtest print a case by its name when a parameterised case fails.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }


class ControlWrites : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ControlWrites, EachControlStoresItsKeyWhenItChanges) {
    SettledWindow w;
    GetParam().act(w);
    for (const auto& [key, value] : GetParam().expected)
        EXPECT_EQ(w.stored(key), QString::fromUtf8(value)) << key;
}

const WriteCase kWriteCases[] = {
    {"ResolutionText", [](SettledWindow& w) { w.devices().resolutionField()->setText(QStringLiteral("300")); }, {{"分辨率", "300"}}},
    {"GreyModeZeroesAndLocksResolution", [](SettledWindow& w) {
         // Resolution is 300 before switching to mode 1, and the stored value then becomes 0.
         // Switching back to mode 0 enables the field again but leaves the stored 0.
         w.devices().resolutionField()->setText(QStringLiteral("300"));
         choose(w.devices().colourModeList(), 1);
         EXPECT_FALSE(w.devices().resolutionField()->isEnabled());
         choose(w.devices().colourModeList(), 0);
         EXPECT_TRUE(w.devices().resolutionField()->isEnabled());
     }, {{"色彩模式", "0"}, {"分辨率", "0"}}},
    {"SaveFormatLocksQuality", [](SettledWindow& w) {
         // Format 1 makes the quality slider unusable, so only the format key is checked.
         choose(w.savePanel().formatList(), 1);
         EXPECT_FALSE(w.savePanel().qualitySlider()->isEnabled());
     }, {{"图片格式", "1"}}},
    {"QualitySlider", [](SettledWindow& w) {
         w.savePanel().qualitySlider()->setValue(6);
         EXPECT_EQ(w.savePanel().qualityValue()->text(), QStringLiteral("6"));
     }, {{"JPG质量", "6"}}},
    {"SaveFolderBrowse", [](SettledWindow& w) {
         // The scripted prompts answer the folder dialog. The cancelled case below has no answer
         // and stores an empty folder.
         w.prompts.folderAnswers = {QStringLiteral("/srv/scans")};
         w.savePanel().folderBrowse()->click();
         EXPECT_EQ(w.savePanel().folderField()->text(), QStringLiteral("/srv/scans"));
     }, {{"保存目录", "/srv/scans"}}},
    {"SaveFolderBrowseCancelled", [](SettledWindow& w) { w.savePanel().folderBrowse()->click(); }, {{"保存目录", ""}}},
    {"PixelWidthEmptiesHeight", [](SettledWindow& w) {
         // Leaving the width at 800 clears a height of 600, so only one of the two sizes is kept.
         w.devices().pixelHeightField()->setText(QStringLiteral("600"));
         leave(w.devices().pixelWidthField(), QStringLiteral("800"));
         EXPECT_TRUE(w.devices().pixelHeightField()->text().isEmpty());
     }, {{"保存图片宽度", "800"}, {"保存图片高度", ""}}},
    {"PixelWidthOfOneKeepsHeight", [](SettledWindow& w) {
         w.devices().pixelHeightField()->setText(QStringLiteral("600"));
         // A width of 1 is an exception: the height of 600 stays.
         leave(w.devices().pixelWidthField(), QStringLiteral("1"));
         EXPECT_EQ(w.devices().pixelHeightField()->text(), QStringLiteral("600"));
     }, {{"保存图片宽度", "1"}}},
    {"PixelHeightEmptiesWidth", [](SettledWindow& w) { leave(w.devices().pixelHeightField(), QStringLiteral("1000")); },
     {{"保存图片高度", "1000"}, {"保存图片宽度", ""}}},
    {"DeviceChosen", [](SettledWindow& w) {
         w.devices().addDevices({{QStringLiteral("Noname frontend-tester"), 0}});
         choose(w.devices().deviceList(), 0);
     }, {{"默认机器", "Noname frontend-tester"}}},
    {"OverlayOnEnablesPicker", [](SettledWindow& w) {
         w.devices().overlayBox()->click();
         EXPECT_TRUE(w.devices().transparentColourButton()->isEnabled());
     }, {{"扫描叠加", "1"}}},
    {"TransparentColour", [](SettledWindow& w) {
         w.devices().overlayBox()->click();
         // The colour is stored as a decimal number: 0xFF8040 = 255·65536 + 128·256 + 64 =
         // 16744512.
         w.prompts.colourAnswers = {0x00FF8040u};
         w.devices().transparentColourButton()->click();
     }, {{"白色透明", "16744512"}}},
    {"IgnoreWhiteAndAllowedDifference", [](SettledWindow& w) {
         w.brightness().ignoreWhiteBox()->click();
         leave(w.brightness().allowedDifferenceField(), QStringLiteral("30"));
     }, {{"忽略白色", "1"}, {"亮度色差", "30"}}},
    {"CheckItems", [](SettledWindow& w) {
         const MainMenus& m = w.menus().items();
         // Each item is triggered once, which ticks it and stores 1. autoSave is triggered twice,
         // so it ends at 0.
         for (QAction* item : {m.showScannerDialog, m.autoSave, m.idScanAutoSave, m.idCopyAutoSave,
                               m.backgroundCorrection, m.shareScanner, m.searchShared, m.ignoreUpdates,
                               m.pdfRecognition})
             item->trigger();
         m.autoSave->trigger(); // and off again
     }, {{"提示界面", "1"}, {"自动保存", "0"}, {"证件扫描自动保存", "1"}, {"证件复印自动保存", "1"},
         {"背景矫正模式", "1"}, {"共享", "1"}, {"搜索共享", "1"}, {"关闭更新", "1"}, {"PDF文字识别", "1"}}},
    {"AutoRotateTicksOne", [](SettledWindow& w) {
         // rotate[2] stores "180". Triggering it again does not untick it, because the items act
         // as a group with one tick.
         w.menus().items().rotate[2]->trigger();
         EXPECT_TRUE(w.menus().items().rotate[2]->isChecked());
         EXPECT_FALSE(w.menus().items().rotate[0]->isChecked());
         w.menus().items().rotate[2]->trigger(); // choosing the ticked item keeps it ticked
         EXPECT_TRUE(w.menus().items().rotate[2]->isChecked());
     }, {{"自动旋转", "180"}}},
    {"FeederModeTwoWhileCheckedSwitchesToOne", [](SettledWindow& w) {
         // Choosing mode 2 while it is already ticked switches to mode 1, and 1 is what gets
         // stored.
         w.menus().items().feederMode2->trigger();
         EXPECT_TRUE(w.menus().items().feederMode2->isChecked());
         w.menus().items().feederMode2->trigger();
         EXPECT_TRUE(w.menus().items().feederMode1->isChecked());
         EXPECT_FALSE(w.menus().items().feederMode2->isChecked());
     }, {{"输稿器模式", "1"}}},
    {"IdScanChosen", [](SettledWindow& w) {
         // Choosing ID scan renames toolbar entry 2 and unticks ID copy, its alternative.
         w.toolbar().menus().idScan->trigger();
         EXPECT_EQ(w.toolbar().entries()[2]->text(), QStringLiteral("证件扫描"));
         EXPECT_FALSE(w.toolbar().menus().idCopy->isChecked());
     }, {{"证件模式", "1"}}},
    {"ColourToleranceBox", [](SettledWindow& w) {
         // Only one answer is scripted: the first box stores 15, and the second gets no answer, so
         // it counts as cancelled. The shown title carries the current value after "|": empty
         // before 15 is set, then "15". The background value stays unset.
         w.prompts.numberAnswers = {15};
         w.menus().items().colourTolerance->trigger();
         EXPECT_EQ(w.document().scan().colourTolerance, 15);
         EXPECT_EQ(w.prompts.shown.back().title, QStringLiteral("设置色差值|")); // unset: an empty box
         w.menus().items().colourTolerance->trigger(); // cancelled: nothing changes
         EXPECT_EQ(w.prompts.shown.back().title, QStringLiteral("设置色差值|15"));
         w.menus().items().backgroundTolerance->trigger();
         EXPECT_EQ(w.prompts.shown.back().title, QStringLiteral("设置色差值|"));
     }, {{"色差值", "15"}, {"背景色差值", ""}}},
    {"PromotionToggleOffThenOn", [](SettledWindow& w) {
         // The first click stores 1 and relabels the toggle. The second click stores 0, and the
         // two messages are the ones the user sees.
         QTest::mouseClick(w.promotion().toggle(), Qt::LeftButton);
         EXPECT_EQ(w.promotion().toggle()->text(), QStringLiteral("开启广告"));
         EXPECT_EQ(w.stored("关闭广告"), QStringLiteral("1"));
         QTest::mouseClick(w.promotion().toggle(), Qt::LeftButton);
         EXPECT_EQ(w.promotion().toggle()->text(), QStringLiteral("开启推荐"));
         EXPECT_EQ(w.prompts.texts(), (QStringList{QStringLiteral("广告已关闭"), QStringLiteral("推荐信息将在下次运行开启")}));
     }, {{"关闭广告", "0"}}},
};

INSTANTIATE_TEST_SUITE_P(Controls, ControlWrites, ::testing::ValuesIn(kWriteCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// A tick the settings file did not take is taken back, with a message, instead of staying on
// until the next start shows it off.
TEST(ControlWrites, ACheckThatCannotBeStoredIsUntickedAndSaidSo) {
    SettledWindow w;
    const QString file = w.home.program() + QStringLiteral("/boot.ini");
    ASSERT_TRUE(QFile::remove(file));
    // A link to nowhere: every write fails, also for root.
    ASSERT_TRUE(QFile::link(w.home.program() + QStringLiteral("/missing/boot.ini"), file));
    QAction* autoSave = w.menus().items().autoSave;
    ASSERT_FALSE(autoSave->isChecked());
    // The write through the dangling link fails, so the tick is taken back at once and one error
    // prompt starting "设置无法保存：" is shown.
    autoSave->trigger();
    EXPECT_FALSE(autoSave->isChecked());
    ASSERT_EQ(w.prompts.shown.size(), 1u);
    EXPECT_TRUE(w.prompts.shown[0].text.startsWith(QStringLiteral("设置无法保存："))) << w.prompts.shown[0].text.toStdString();
    EXPECT_EQ(w.prompts.shown[0].icon, PromptIcon::Error);
}

TEST(ControlWrites, DebugLogWritesOnlyWhileChecked) {
    SettledWindow w;
    w.devices().addDevices({{QStringLiteral("demo"), 0}});
    // Only the press made while debug is on is logged: one CRLF-ended line ending in button 0. The
    // Copy press after debug is turned off adds nothing.
    w.menus().items().debug->trigger();
    w.window->pressMainButton(MainButton::PlainScan);
    w.menus().items().debug->trigger();
    w.window->pressMainButton(MainButton::Copy);
    QFile log(w.home.program() + QStringLiteral("/ts.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_EQ(text.count("\r\n"), 1);
    EXPECT_TRUE(text.endsWith(gbk::encode(QStringLiteral("   操作按键 【 0 】\r\n"))));
    EXPECT_TRUE(text.startsWith("2024-05-07 09:08:07"));
}

TEST(ControlWrites, DebugLogNumbersEachScanButtonByItsFixedNumber) {
    SettledWindow w;
    w.devices().addDevices({{QStringLiteral("demo"), 0}});
    w.window->procedures() = {}; // the presses only log
    w.menus().items().debug->trigger();
    for (MainButton button : {MainButton::PlainScan, MainButton::Copy, MainButton::IdCard, MainButton::FeederBatch,
                              MainButton::ContinuousIdCards})
        w.window->pressMainButton(button);
    QFile log(w.home.program() + QStringLiteral("/ts.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = gbk::decode(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    // Each button logs its own fixed number, not its position: the fourth press logs 4 and the
    // fifth 5, so 3 is logged by none of these buttons.
    const int numbers[] = {0, 1, 2, 4, 5};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(lines[i].endsWith(QStringLiteral("   操作按键 【 %1 】").arg(numbers[i]))) << lines[i].toStdString();
}

TEST(ControlWrites, ComposeMenuSwitchesTheCaptionOfButtonEight) {
    SettledWindow w;
    // The two compose items tick each other off, and the caption of toolbar entry 8 follows the
    // one chosen.
    w.toolbar().menus().composeLongImage->trigger();
    EXPECT_EQ(w.toolbar().entries()[8]->text(), QStringLiteral("长图合成"));
    EXPECT_FALSE(w.toolbar().menus().composePdf->isChecked());
    w.toolbar().menus().composePdf->trigger();
    EXPECT_EQ(w.toolbar().entries()[8]->text(), QStringLiteral("PDF合成"));
    EXPECT_TRUE(w.toolbar().menus().composePdf->isChecked());
    EXPECT_FALSE(w.toolbar().menus().composeLongImage->isChecked());

    int opened = 0;
    w.window->procedures().splitWindow = [&opened] { ++opened; };
    // A split choice opens the split window at once, and it becomes the only ticked split item.
    w.toolbar().menus().splitParts[4]->trigger();
    EXPECT_EQ(opened, 1) << "choosing a split opens the split window";
    int ticked = 0;
    for (QAction* item : w.toolbar().menus().splitParts)
        ticked += item->isChecked();
    EXPECT_EQ(ticked, 1);
    EXPECT_TRUE(w.toolbar().menus().splitParts[4]->isChecked());
}

} // namespace
} // namespace vellumo::test
