/*
 * Builds the main menu bar's three menus and three popup menus in one pass and returns the filled
 * MainMenus by value. Captions here are literal strings that are not passed through translation.
 * The bar's menus are created by addMenu on the bar, and the popups are parented to owner. Check
 * items come from item with checkable set, and only the first split item and "PDF 合成" start
 * ticked.
 */
#include "app/mainwindowui.h"

#include <QMenu>
#include <QMenuBar>

namespace vellumo {

namespace {

// Items are plain unless checkable is passed.
QAction* item(QMenu* menu, const QString& caption, bool checkable = false) {
    QAction* action = menu->addAction(caption);
    action->setCheckable(checkable);
    return action;
}

void buildOptionsMenu(MainMenus& m, QMenu* menu) {
    m.colourTolerance = item(menu, QStringLiteral("色差值"));
    m.backgroundTolerance = item(menu, QStringLiteral("背景色差值"));
    menu->addSeparator();
    m.getBackground = item(menu, QStringLiteral("获取背景数据"));
    m.backgroundCorrection = item(menu, QStringLiteral("背景矫正模式"), true);
    menu->addSeparator();
    m.autoSave = item(menu, QStringLiteral("普通扫描自动保存"), true);
    m.idScanAutoSave = item(menu, QStringLiteral("证件扫描自动保存"), true);
    m.idCopyAutoSave = item(menu, QStringLiteral("证件复印自动保存"), true);
    menu->addSeparator();
    m.showScannerDialog = item(menu, QStringLiteral("提示界面"), true);
    m.customNaming = item(menu, QStringLiteral("自定义命名"), true);
    // Here the "自动调整" submenu follows "自定义命名" directly, and is followed by a separator and the
    // feeder items.
    m.autoRotateMenu = menu->addMenu(QStringLiteral("自动调整"));
    const QString angles[4] = {QStringLiteral("0度"), QStringLiteral("90度"), QStringLiteral("180度"),
                               QStringLiteral("270度")};
    for (int i = 0; i < 4; ++i)
        m.rotate[i] = item(m.autoRotateMenu, angles[i], true);
    menu->addSeparator();
    m.feederMode1 = item(menu, QStringLiteral("输稿器模式1"), true);
    m.feederMode2 = item(menu, QStringLiteral("输稿器模式2"), true);
    menu->addSeparator();
    m.shareScanner = item(menu, QStringLiteral("共享扫描仪"), true);
    m.shareSetup = item(menu, QStringLiteral("设置共享设备"));
    m.searchShared = item(menu, QStringLiteral("搜索共享扫描仪"), true);
}

void buildPopupMenus(MainMenus& m, QWidget* owner) {
    m.splitMenu = new QMenu(QStringLiteral("分割菜单"), owner);
    const QString parts[6] = {QStringLiteral("两等份(横)"), QStringLiteral("两等分(竖)"), QStringLiteral("四等份"),
                              QStringLiteral("六等份"), QStringLiteral("九等份"), QStringLiteral("手动裁减")};
    // split[i] follows the order of parts.
    for (int i = 0; i < 6; ++i)
        m.split[i] = item(m.splitMenu, parts[i], true);
    // No action group is set here, so whether the split items exclude each other depends on the
    // code handling their triggers; only the first starts ticked.
    m.split[0]->setChecked(true);

    m.idMenu = new QMenu(QStringLiteral("证件复印菜单"), owner);
    m.idCopy = item(m.idMenu, QStringLiteral("证件复印"), true);
    m.idScan = item(m.idMenu, QStringLiteral("证件扫描"), true);

    m.composeMenu = new QMenu(QStringLiteral("PDF合成菜单"), owner);
    m.composeLongImage = item(m.composeMenu, QStringLiteral("长图合成"), true);
    m.composePdf = item(m.composeMenu, QStringLiteral("PDF 合成"), true);
    // The compose pair likewise has no group; "PDF 合成" starts ticked and "长图合成" unticked.
    m.composePdf->setChecked(true);
}

} // namespace

MainMenus buildMainMenus(QMenuBar* bar, QWidget* owner) {
    MainMenus m;
    m.fileMenu = bar->addMenu(QStringLiteral("菜单"));
    m.detect = item(m.fileMenu, QStringLiteral("检测"));
    m.debug = item(m.fileMenu, QStringLiteral("调试"), true);
    m.close = item(m.fileMenu, QStringLiteral("关闭"));

    m.optionsMenu = bar->addMenu(QStringLiteral("选项"));
    buildOptionsMenu(m, m.optionsMenu);

    m.aboutMenu = bar->addMenu(QStringLiteral("关于"));
    m.vendorNotice = item(m.aboutMenu, QStringLiteral("声明"));
    m.aboutMenu->addSeparator();
    m.manualUpdate = item(m.aboutMenu, QStringLiteral("手动更新"));
    m.ignoreUpdates = item(m.aboutMenu, QStringLiteral("忽略更新"), true);

    // The popups are built last and are not attached to the bar; owner's lifetime decides theirs.
    buildPopupMenus(m, owner);
    return m;
}

} // namespace vellumo
