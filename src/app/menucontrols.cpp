/*
 * Connects the main window's menu items to settings, prompts and window state. connectMenuControls
 * wires the debug, close and notice items, then the option items and the pop-up items. Each
 * exclusive group (rotation, feeder mode, ID mode, compose, split) is kept by re-ticking the
 * chosen item and unticking the rest after a click. Every handler captures the MainContext by
 * reference and uses c.window as connection context, so the context must live at least as long as
 * the window.
 */
#include "app/menucontrols.h"

#include "app/maincontext.h"
#include "platform/prompts.h"
#include "settings/settingkeys.h"
#include "settings/settings.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>

namespace vellumo {

namespace {

// Body text of the "声明" message box shown by showVendorNotice.
const QString kVendorNotice = QStringLiteral(
    "Vellumo 仅通过官方网站及授权经销商发布与销售，请认准正版渠道。\n\n"
    "本公司的技术支持范围仅限于本软件本身，不包括扫描仪、打印机等硬件设备及其驱动程序的安装与维修；"
    "硬件问题请联系设备厂商。");

/// A check item that stores "1" when it becomes checked and "0" otherwise.
void bindCheckItem(MainContext& c, QAction* item, const QString& key) {
    // The key is captured by value so the handler does not depend on the caller's QString. The new
    // checked state of the item is passed straight to writeFlag.
    QObject::connect(item, &QAction::triggered, c.window,
                     [&c, key](bool checked) { c.services.settings.writeFlag(key, checked); });
}

/// Exactly one item of the group is ticked afterwards: the chosen one.
void tickOnly(QAction* chosen, std::initializer_list<QAction*> group) {
    // Works for any group size. If chosen is not in the group, every item ends up unticked.
    for (QAction* item : group)
        item->setChecked(item == chosen);
}

// Offers the stored text as the default answer. Cancelling, which yields an empty optional, leaves
// both the setting and the tolerance unchanged. Otherwise the raw text is stored and its integer
// value goes into tolerance, a reference into the live scan state, so scanning uses the new value
// without a restart.
void askTolerance(MainContext& c, const QString& key, int& tolerance) {
    const auto text = c.services.prompts.input(QStringLiteral("请输入图像处理的允许色差值"),
                                               QStringLiteral("设置色差值"), c.services.settings.text(key));
    if (!text)
        return;
    c.services.settings.write(key, *text);
    tolerance = toInteger(*text);
}

void onFeederModeChosen(MainContext& c, QAction* chosen, QAction* other) {
    // The click has already inverted the chosen item; the other item takes the opposite state.
    other->setChecked(!chosen->isChecked());
    // Example: feederMode1 is ticked and is clicked again. The click unticks it, so feederMode2
    // gets ticked and "2" is stored.
    c.services.settings.write(keys::kFeederMode,
                              c.menus.feederMode2->isChecked() ? QStringLiteral("2") : QStringLiteral("1"));
}

void connectOptionItems(MainContext& c) {
    MainMenus& m = c.menus;
    QObject::connect(m.colourTolerance, &QAction::triggered, c.window,
                     [&c] { askTolerance(c, keys::kColourTolerance, c.state.scan.colourTolerance); });
    QObject::connect(m.backgroundTolerance, &QAction::triggered, c.window,
                     [&c] { askTolerance(c, keys::kBackgroundTolerance, c.state.scan.backgroundTolerance); });
    bindCheckItem(c, m.backgroundCorrection, keys::kBackgroundCorrection);
    bindCheckItem(c, m.autoSave, keys::kAutoSave);
    bindCheckItem(c, m.idScanAutoSave, keys::kIdScanAutoSave);
    bindCheckItem(c, m.idCopyAutoSave, keys::kIdCopyAutoSave);
    bindCheckItem(c, m.showScannerDialog, keys::kShowScannerDialog);
    bindCheckItem(c, m.shareScanner, keys::kShare);
    bindCheckItem(c, m.searchShared, keys::kSearchShare);
    bindCheckItem(c, m.ignoreUpdates, keys::kIgnoreUpdates);
    // Example: i = 2 stores "180" and leaves only rotate[2] ticked.
    for (int i = 0; i < 4; ++i) {
        QObject::connect(m.rotate[i], &QAction::triggered, c.window, [&c, i] {
            c.services.settings.write(keys::kAutoRotate, QString::number(i * 90));
            // If the click just unticked an item that was already chosen, this ticks it again, so
            // the group never ends up empty.
            tickOnly(c.menus.rotate[i], {c.menus.rotate[0], c.menus.rotate[1], c.menus.rotate[2], c.menus.rotate[3]});
        });
    }
    QObject::connect(m.feederMode1, &QAction::triggered, c.window,
                     [&c] { onFeederModeChosen(c, c.menus.feederMode1, c.menus.feederMode2); });
    QObject::connect(m.feederMode2, &QAction::triggered, c.window,
                     [&c] { onFeederModeChosen(c, c.menus.feederMode2, c.menus.feederMode1); });
}

void connectPopupItems(MainContext& c) {
    MainMenus& m = c.menus;
    QObject::connect(m.idCopy, &QAction::triggered, c.window, [&c] {
        chooseIdSubMode(c, IdSubMode::Copy);
        // Sub-mode and toolbar caption are set first, then the choice is stored: "0" for copy
        // here, "1" for scan below.
        c.services.settings.write(keys::kIdMode, QStringLiteral("0"));
    });
    QObject::connect(m.idScan, &QAction::triggered, c.window, [&c] {
        chooseIdSubMode(c, IdSubMode::Scan);
        c.services.settings.write(keys::kIdMode, QStringLiteral("1"));
    });
    QObject::connect(m.composeLongImage, &QAction::triggered, c.window, [&c] {
        // The compose choice only changes the caption of button 8 and the ticks; no setting is
        // written for it here.
        c.ui.mainButtons[8]->setText(QStringLiteral("长图合成"));
        tickOnly(c.menus.composeLongImage, {c.menus.composeLongImage, c.menus.composePdf});
    });
    QObject::connect(m.composePdf, &QAction::triggered, c.window, [&c] {
        c.ui.mainButtons[8]->setText(QStringLiteral("PDF合成"));
        tickOnly(c.menus.composePdf, {c.menus.composeLongImage, c.menus.composePdf});
    });
    // Each handler captures its own item pointer, so one loop serves all six split items. A click
    // only moves the tick.
    for (QAction* part : m.split) {
        QObject::connect(part, &QAction::triggered, c.window, [&c, part] {
            tickOnly(part, {c.menus.split[0], c.menus.split[1], c.menus.split[2], c.menus.split[3], c.menus.split[4],
                            c.menus.split[5]});
        });
    }
}

} // namespace

// Writes no setting. The menu handlers store the ID-mode key themselves after calling this, so
// other callers can apply a mode without storing it.
void chooseIdSubMode(MainContext& c, IdSubMode mode) {
    const bool scan = mode == IdSubMode::Scan;
    c.menus.idCopy->setChecked(!scan);
    c.menus.idScan->setChecked(scan);
    c.ui.mainButtons[2]->setText(scan ? QStringLiteral("证件扫描") : QStringLiteral("证件复印"));
    c.state.idSubMode = mode;
}

void showVendorNotice(MainContext& c) {
    c.services.prompts.message(kVendorNotice, PromptIcon::Information, QStringLiteral("声明"));
}

void connectMenuControls(MainContext& c) {
    // The item's new checked state switches debug logging on or off.
    QObject::connect(c.menus.debug, &QAction::triggered, c.window, [&c](bool on) { c.debugLog.setEnabled(on); });
    // Connecting to the member slot &QMainWindow::close only compiles if c.window is a
    // QMainWindow.
    QObject::connect(c.menus.close, &QAction::triggered, c.window, &QMainWindow::close);
    QObject::connect(c.menus.vendorNotice, &QAction::triggered, c.window, [&c] { showVendorNotice(c); });
    connectOptionItems(c);
    connectPopupItems(c);
}

} // namespace vellumo
