/*
 * Exercises BrightnessPanel on a shown 1200×800 window. The page is 600×900 and filled with grey
 * 100, with one white pixel at (5,5). The tests check that opening resets the slider, that each
 * release adjusts from the snapshot taken at open, that "完成" emits the whole page adjusted, that
 * cancel puts things back, and that a missing page is refused.
 */
#include "app/brightnesspanel.h"
#include "settings/settings.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

/// The panel on a plain window, with a grey page larger than its pictures and one white pixel.
struct PanelFixture : ::testing::Test {
    // Members are built in declaration order, so home must exist before settings reads its path,
    // and client and settings before the panel is built on them.
    QTemporaryDir home;
    Settings settings{home.path()};
    QWidget client;
    BrightnessPanel panel{&client, settings};
    QImage page{600, 900, QImage::Format_RGB32};

    PanelFixture() {
        page.fill(qRgb(100, 100, 100));
        page.setPixel(5, 5, qRgb(255, 255, 255));
        client.resize(1200, 800);
        client.show();
    }

    // Sets the value while the slider is held down and only then lets go, the way a drag ends, so
    // whatever the panel does on release runs after the new value is set.
    void release(int position) {
        panel.slider()->setSliderDown(true);
        panel.slider()->setValue(position);
        panel.slider()->setSliderDown(false);
    }

    // The centre pixel lies far from the white pixel at (5,5), so it shows the grey after any
    // adjustment.
    static QRgb middleOf(const QLabel* picture) {
        const QImage shown = picture->pixmap().toImage();
        return shown.pixel(shown.width() / 2, shown.height() / 2);
    }
};

TEST_F(PanelFixture, OpenShowsThePageInBothPicturesWithTheSliderAt100) {
    // Moving the slider away from 100 first shows that open really resets it.
    panel.slider()->setValue(170);
    panel.open(page);
    EXPECT_TRUE(panel.panel()->isVisible());
    EXPECT_EQ(panel.slider()->value(), 100);
    EXPECT_EQ(middleOf(panel.beforePicture()), qRgb(100, 100, 100));
    EXPECT_EQ(middleOf(panel.afterPicture()), qRgb(100, 100, 100));
}

TEST_F(PanelFixture, ReleaseAdjustsTheSnapshotSoOffsetsDoNotAccumulate) {
    panel.open(page);
    // 150 is an offset of +50 on the snapshot, so grey 100 becomes 150.
    release(150);
    EXPECT_EQ(panel.valueLabel()->text(), QStringLiteral("50"));
    EXPECT_EQ(middleOf(panel.afterPicture()), qRgb(150, 150, 150));
    // 80 is applied to the snapshot, not on top of the last result: offset -20 gives 80, not 150 -
    // 20 = 130.
    release(80);
    EXPECT_EQ(panel.valueLabel()->text(), QStringLiteral("-20"));
    EXPECT_EQ(middleOf(panel.afterPicture()), qRgb(80, 80, 80));
    EXPECT_EQ(middleOf(panel.beforePicture()), qRgb(100, 100, 100));
    // The pictures show a reduced copy; the full page is only touched by "完成".
    EXPECT_LE(panel.afterPicture()->pixmap().width(), 2 * panel.afterPicture()->width());
}

TEST_F(PanelFixture, DoneEmitsTheWholePageAdjustedAndCloses) {
    // With white ignored and an allowed difference of 30, the white pixel stays 255 while the grey
    // goes from 100 to 150.
    panel.ignoreWhiteBox()->setChecked(true);
    panel.allowedDifferenceField()->setText(QStringLiteral("30"));
    QSignalSpy applied(&panel, &BrightnessPanel::applied);
    panel.open(page);
    release(150);
    panel.doneButton()->click();

    EXPECT_FALSE(panel.panel()->isVisible());
    ASSERT_EQ(applied.size(), 1);
    const QImage adjusted = applied.at(0).at(0).value<QImage>();
    EXPECT_EQ(adjusted.size(), page.size());
    EXPECT_EQ(adjusted.pixel(300, 450), qRgb(150, 150, 150));
    EXPECT_EQ(adjusted.pixel(5, 5), qRgb(255, 255, 255));
}

TEST_F(PanelFixture, CancelClosesWithoutApplyingAndPutsTheSliderBack) {
    QSignalSpy applied(&panel, &BrightnessPanel::applied);
    QSignalSpy refused(&panel, &BrightnessPanel::refused);
    panel.open(page);
    release(160);
    panel.cancelButton()->click();
    EXPECT_FALSE(panel.panel()->isVisible());
    EXPECT_EQ(panel.slider()->value(), 100);
    EXPECT_EQ(applied.size(), 0);
    EXPECT_EQ(refused.size(), 0);
}

TEST_F(PanelFixture, DoneWithoutAPageRefusesWithAMessage) {
    QSignalSpy applied(&panel, &BrightnessPanel::applied);
    QSignalSpy refused(&panel, &BrightnessPanel::refused);
    // A null image is opened, so "完成" has nothing to adjust.
    panel.open(QImage());
    release(150);
    panel.doneButton()->click();
    EXPECT_FALSE(panel.panel()->isVisible());
    EXPECT_EQ(applied.size(), 0);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused.at(0).at(0).toString().contains(QStringLiteral("无法调节亮度")));
}

} // namespace
} // namespace vellumo::test
