/*
 * Restores the main window's controls, menu checks and in-memory state from Settings in one fixed
 * pass, and makes the first-run offers. restoreMainWindow calls the file-local helpers in order,
 * and each reads through the same Settings into the widgets and state held by MainContext. The
 * only values written are the one-time notice key and, through mkpath, a missing default save
 * folder on disk.
 */
#include "app/restoresequence.h"

#include "app/firstrun.h"
#include "app/maincontext.h"
#include "app/menucontrols.h"
#include "app/outputcontrols.h"
#include "app/scancontrols.h"
#include "settings/settingkeys.h"
#include "settings/settings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMainWindow>
#include <QScreen>
#include <QSlider>
#include <QToolBar>

namespace vellumo {

namespace {

// Adds the captions in the given order with their values as item data, then selects by list
// position, not by data. A position outside 0..count−1 leaves no entry selected. E.g. in the
// colour list, position 0 selects "彩色", whose data is 2.
void fillList(QComboBox* list, const QList<QPair<QString, int>>& items, int position) {
    list->clear();
    for (const auto& [caption, value] : items)
        list->addItem(caption, value);
    list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
}

// A positive services.screenHeight wins. Otherwise the window's screen is used, then the primary
// screen, and 900 when neither exists.
int screenHeight(const MainContext& c) {
    if (c.services.screenHeight > 0)
        return c.services.screenHeight;
    const QScreen* screen = c.window->screen() ? c.window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 900;
}

void restoreScanControls(MainContext& c, const Settings& s) {
    c.ui.resolution->setText(s.text(keys::kResolution));
    c.state.scan.colourTolerance = s.integer(keys::kColourTolerance);
    c.state.scan.backgroundTolerance = s.integer(keys::kBackgroundTolerance);
    // The stored number is a list position, as onColourModeChosen stores currentIndex, so a stored
    // 1 picks "灰度" with data 1.
    fillList(c.ui.colourMode, {{QStringLiteral("彩色"), 2}, {QStringLiteral("灰度"), 1}, {QStringLiteral("黑白"), 0}},
             s.integer(keys::kColourMode));
    fillList(c.ui.saveFormat, {{QStringLiteral("JPG"), 0}, {QStringLiteral("BMP"), 1}, {QStringLiteral("PNG"), 2},
                               {QStringLiteral("PDF"), 3}},
             s.integer(keys::kImageFormat));
}

void restoreSaveFolder(MainContext& c, const Settings& s) {
    const QString stored = s.text(keys::kSaveFolder);
    if (!stored.isEmpty()) {
        c.ui.saveFolder->setText(stored);
        return;
    }
    // An empty stored folder falls back to a folder under the program directory, which is created
    // at once. The fallback is shown but not stored.
    const QString fallback = c.services.programDirectory + QStringLiteral("/扫描图片");
    c.ui.saveFolder->setText(fallback);
    QDir().mkpath(fallback);
}

void restoreChecks(MainContext& c, const Settings& s) {
    const bool overlay = s.flag(keys::kOverlay);
    c.ui.overlay->setChecked(overlay);
    c.ui.transparentColour->setEnabled(overlay);
    c.menus.showScannerDialog->setChecked(s.flag(keys::kShowScannerDialog));
    // Only the exact text "2" ticks mode 2. Empty or any other text ticks mode 1, so exactly one
    // of the two items is checked.
    const bool feeder2 = s.text(keys::kFeederMode) == QLatin1String("2");
    c.menus.feederMode2->setChecked(feeder2);
    c.menus.feederMode1->setChecked(!feeder2);
    c.menus.backgroundCorrection->setChecked(s.flag(keys::kBackgroundCorrection));
    c.ui.ignoreWhite->setChecked(s.flag(keys::kIgnoreWhite));
    const int angle = s.integer(keys::kAutoRotate);
    // Ticks the item whose i*90 equals the stored angle, so 180 ticks rotate[2]. A value such as
    // 45 or 360 ticks none.
    for (int i = 0; i < 4; ++i)
        c.menus.rotate[i]->setChecked(angle == i * 90);
    c.ui.allowedDifference->setText(s.text(keys::kBrightnessDifference));
    c.ui.pixelWidth->setText(s.text(keys::kPixelWidth));
    c.ui.pixelHeight->setText(s.text(keys::kPixelHeight));
    setTransparentColour(c, static_cast<std::uint32_t>(s.integer(keys::kTransparentColour)));
    // An absent quality keeps the label's current text as the default, and the slider is moved to
    // the same number.
    const QString quality = s.text(keys::kJpegQuality, c.ui.qualityValue->text());
    c.ui.qualityValue->setText(quality);
    c.ui.quality->setValue(toInteger(quality));
}

void restoreNamingAndSharing(MainContext& c, const Settings& s) {
    c.menus.autoSave->setChecked(s.flag(keys::kAutoSave));
    c.menus.shareScanner->setChecked(s.flag(keys::kShare));
    c.state.naming = NamingState::fromSettings(s);
    c.menus.customNaming->setChecked(c.state.naming.customNaming);
    c.menus.searchShared->setChecked(s.flag(keys::kSearchShare));
    // The title is changed only while sharing is off; otherwise it is left as it is.
    if (!c.menus.shareScanner->isChecked())
        c.window->setWindowTitle(QStringLiteral("Vellumo V4.5 共享未启动"));
    c.state.shareName = s.text(keys::kShareName);
    // An empty stored name becomes "匿名".
    if (c.state.shareName.isEmpty())
        c.state.shareName = QStringLiteral("匿名");
}

void restoreIdAndUpdates(MainContext& c, const Settings& s) {
    // Two fixed sizes in millimetres sit at positions 0 and 1. Selecting 0 and applying fills in
    // 210 and 297 and disables both fields.
    c.state.paperSizes[0] = {210, 297};
    c.state.paperSizes[1] = {297, 420};
    c.ui.paperSize->setCurrentIndex(0);
    applyPaperSizeChoice(c);
    c.state.scan.hostState = QStringLiteral("0");
    c.menus.ignoreUpdates->setChecked(s.flag(keys::kIgnoreUpdates));
    c.menus.idCopyAutoSave->setChecked(s.flag(keys::kIdCopyAutoSave));
    c.menus.idScanAutoSave->setChecked(s.flag(keys::kIdScanAutoSave));
    // Only "1" selects the scan sub-mode; anything else, including empty, selects copy.
    chooseIdSubMode(c, s.text(keys::kIdMode) == QLatin1String("1") ? IdSubMode::Scan : IdSubMode::Copy);
}

} // namespace

void restoreMainWindow(MainContext& c) {
    const Settings& s = c.services.settings;
    // The themed look of the controls is the application style chosen at start-up.
    if (s.text(keys::kPromotionOff) == QLatin1String("1"))
        c.ui.promotionToggle->setText(QStringLiteral("开启推荐"));
    offerDesktopShortcut(c);
    restoreScanControls(c, s);
    // The key is written before the notice is shown, so the notice appears only on a start where
    // the key is still empty.
    if (s.text(keys::kNoticeShown).isEmpty()) {
        s.write(keys::kNoticeShown, QStringLiteral("1"));
        showOneTimeNotice(c);
    }
    restoreSaveFolder(c, s);
    restoreChecks(c, s);
    // The height follows the screen. A 1080 px screen gives 900, a 768 px screen gives 690, and
    // screenHeight's 900 fallback gives 900.
    c.window->resize(1080, screenHeight(c) > 890 ? 900 : 690);
    restoreNamingAndSharing(c, s);
    // Sharing ports and the update check are started by their own modules once the window stands.
    restoreIdAndUpdates(c, s);
}

} // namespace vellumo
