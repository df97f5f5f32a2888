/*
 * Builds the three menus from constant tables. Each table row names the MainMenus member that
 * receives the new action, so build fills m_items while it adds the items. restore ticks the
 * stored check items, the feeder pair and the rotation angles from the settings and copies both
 * tolerances into the scan state. connectStorage wires each item's trigger to write its setting.
 * The typed getters read the tick states directly, so they reflect the menu rather than the file.
 */
#include "app/mainmenubar.h"

#include "document/scanstate.h"
#include "platform/prompts.h"
#include "platform/tr.h"
#include "settings/settingkeys.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <span>

namespace vellumo {

namespace {

// Only marked for translation here; showVendorNotice translates it when it is shown.
constexpr const char* kVendorNotice = QT_TRANSLATE_NOOP("Vellumo",
    "Vellumo 仅通过官方网站及授权经销商发布与销售，请认准正版渠道。\n\n"
    "本公司的技术支持范围仅限于本软件本身，不包括扫描仪、打印机等硬件设备及其驱动程序的安装与维修；"
    "硬件问题请联系设备厂商。");

/// One entry of a menu's declaration: the member of `MainMenus` that keeps the item, its caption
/// and whether it is a check item; a separator keeps nothing.
struct MenuEntry {
    QAction* MainMenus::*kept = nullptr;
    const char* caption = nullptr;
    bool checkable = false;
};
// All members are default, so kept is null, and addEntries adds a separator for it.
constexpr MenuEntry kMenuSeparator{};
constexpr bool kCheck = true;

// Row order is the menu order; rows without kCheck make plain items.
constexpr MenuEntry kFileItems[] = {
    {&MainMenus::importPictures, QT_TRANSLATE_NOOP("Vellumo", "导入图片")},
    {&MainMenus::detect, QT_TRANSLATE_NOOP("Vellumo", "检测")},
    {&MainMenus::debug, QT_TRANSLATE_NOOP("Vellumo", "调试"), kCheck},
    {&MainMenus::close, QT_TRANSLATE_NOOP("Vellumo", "关闭")},
};
/// "选项" up to its submenu "自动调整".
constexpr MenuEntry kOptionItems[] = {
    {&MainMenus::colourTolerance, QT_TRANSLATE_NOOP("Vellumo", "色差值")},
    {&MainMenus::backgroundTolerance, QT_TRANSLATE_NOOP("Vellumo", "背景色差值")},
    kMenuSeparator,
    {&MainMenus::getBackground, QT_TRANSLATE_NOOP("Vellumo", "获取背景数据")},
    {&MainMenus::backgroundCorrection, QT_TRANSLATE_NOOP("Vellumo", "背景矫正模式"), kCheck},
    kMenuSeparator,
    {&MainMenus::autoSave, QT_TRANSLATE_NOOP("Vellumo", "普通扫描自动保存"), kCheck},
    {&MainMenus::idScanAutoSave, QT_TRANSLATE_NOOP("Vellumo", "证件扫描自动保存"), kCheck},
    {&MainMenus::idCopyAutoSave, QT_TRANSLATE_NOOP("Vellumo", "证件复印自动保存"), kCheck},
    {&MainMenus::autoCropAfterScan, QT_TRANSLATE_NOOP("Vellumo", "扫描后自动裁切"), kCheck},
    kMenuSeparator,
    {&MainMenus::showScannerDialog, QT_TRANSLATE_NOOP("Vellumo", "提示界面"), kCheck},
    {&MainMenus::customNaming, QT_TRANSLATE_NOOP("Vellumo", "自定义命名"), kCheck},
    kMenuSeparator,
    {&MainMenus::pdfRecognition, QT_TRANSLATE_NOOP("Vellumo", "PDF文字识别"), kCheck},
    {&MainMenus::recogniseText, QT_TRANSLATE_NOOP("Vellumo", "识别文字")},
};
/// "选项" after "自动调整".
constexpr MenuEntry kMoreOptionItems[] = {
    kMenuSeparator,
    {&MainMenus::feederMode1, QT_TRANSLATE_NOOP("Vellumo", "输稿器模式1"), kCheck},
    {&MainMenus::feederMode2, QT_TRANSLATE_NOOP("Vellumo", "输稿器模式2"), kCheck},
    kMenuSeparator,
    {&MainMenus::shareScanner, QT_TRANSLATE_NOOP("Vellumo", "共享扫描仪"), kCheck},
    {&MainMenus::shareSetup, QT_TRANSLATE_NOOP("Vellumo", "设置共享设备")},
    {&MainMenus::searchShared, QT_TRANSLATE_NOOP("Vellumo", "搜索共享扫描仪"), kCheck},
};
constexpr MenuEntry kAboutItems[] = {
    {&MainMenus::vendorNotice, QT_TRANSLATE_NOOP("Vellumo", "声明")},
    kMenuSeparator,
    {&MainMenus::manualUpdate, QT_TRANSLATE_NOOP("Vellumo", "手动更新")},
    {&MainMenus::ignoreUpdates, QT_TRANSLATE_NOOP("Vellumo", "忽略更新"), kCheck},
};

QAction* item(QMenu* menu, const QString& caption, bool checkable) {
    QAction* action = menu->addAction(caption);
    action->setCheckable(checkable);
    return action;
}

void addEntries(QMenu* menu, std::span<const MenuEntry> entries, MainMenus& kept) {
    for (const MenuEntry& entry : entries) {
        // Assigns the new action into the MainMenus member that the entry points to.
        if (entry.kept)
            kept.*entry.kept = item(menu, Tr::tr(entry.caption), entry.checkable);
        else
            menu->addSeparator();
    }
}

/// The stored check items and their keys.
std::vector<std::pair<QAction*, const SettingKey<bool>*>> storedChecks(const MainMenus& m) {
    // These ten items are stored as flags. The feeder pair, the angles, debug and customNaming are
    // not in this list; the first two are handled separately below.
    return {{m.backgroundCorrection, &keys::kBackgroundCorrection}, {m.autoSave, &keys::kAutoSave},
            {m.idScanAutoSave, &keys::kIdScanAutoSave},             {m.idCopyAutoSave, &keys::kIdCopyAutoSave},
            {m.showScannerDialog, &keys::kShowScannerDialog},       {m.shareScanner, &keys::kShare},
            {m.searchShared, &keys::kSearchShare},                  {m.ignoreUpdates, &keys::kIgnoreUpdates},
            {m.autoCropAfterScan, &keys::kAutoCropAfterScan},       {m.pdfRecognition, &keys::kPdfRecognition}};
}

} // namespace

MainMenuBar::MainMenuBar(QMenuBar* bar, Settings& settings, Prompts& prompts, ScanState& scan)
    : QObject(bar), m_settings(settings), m_prompts(prompts), m_scan(scan),
      m_colourTolerance(settings, keys::kColourTolerance), m_backgroundTolerance(settings, keys::kBackgroundTolerance),
      m_autoRotate(settings, keys::kAutoRotate),
      m_feederMode(settings, keys::kFeederMode) {
    build(bar);
    connect(m_items.vendorNotice, &QAction::triggered, this, &MainMenuBar::showVendorNotice);
}

// The "自动调整" submenu is added between the two option tables, so it follows "识别文字" and comes before
// the feeder items.
void MainMenuBar::build(QMenuBar* bar) {
    MainMenus& m = m_items;
    m.fileMenu = bar->addMenu(Tr::tr("菜单"));
    addEntries(m.fileMenu, kFileItems, m);

    m.optionsMenu = bar->addMenu(Tr::tr("选项"));
    addEntries(m.optionsMenu, kOptionItems, m);
    m.autoRotateMenu = m.optionsMenu->addMenu(Tr::tr("自动调整"));
    const QString angles[4] = {Tr::tr("0度"), Tr::tr("90度"), Tr::tr("180度"),
                               Tr::tr("270度")};
    // rotate[i] stands for i × 90 degrees.
    for (int i = 0; i < 4; ++i)
        m.rotate[i] = item(m.autoRotateMenu, angles[i], true);
    addEntries(m.optionsMenu, kMoreOptionItems, m);

    m.aboutMenu = bar->addMenu(Tr::tr("关于"));
    addEntries(m.aboutMenu, kAboutItems, m);
}

void MainMenuBar::restore() {
    for (const auto& [check, key] : storedChecks(m_items))
        check->setChecked(FlagSetting(m_settings, *key).value());
    // Any stored mode other than Two ticks mode 1.
    const bool two = m_feederMode.value() == FeederMode::Two;
    m_items.feederMode2->setChecked(two);
    m_items.feederMode1->setChecked(!two);
    // The angle ticks the item whose index × 90 matches; for example 180 ticks rotate[2], and a
    // value such as 45 ticks none, after which autoTurn returns nothing.
    const int angle = m_autoRotate.value();
    for (int i = 0; i < 4; ++i)
        m_items.rotate[i]->setChecked(angle == i * 90);
    // The tolerances go to the scan state here and in askTolerance, not through any tick.
    m_scan.colourTolerance = m_colourTolerance.value();
    m_scan.backgroundTolerance = m_backgroundTolerance.value();
}

void MainMenuBar::connectStorage() {
    for (const auto& [check, key] : storedChecks(m_items))
        connect(check, &QAction::triggered, this, [this, key = key, check = check](bool checked) {
            // A tick that was not stored would come back unticked at the next start: say so now.
            if (!FlagSetting(m_settings, *key).set(checked)) {
                // setChecked does not emit triggered, so undoing the tick does not start this
                // handler again.
                check->setChecked(!checked);
                m_prompts.message(Tr::tr("设置无法保存：%1").arg(m_settings.file().path()), PromptIcon::Error);
            }
        });
    for (int i = 0; i < 4; ++i) {
        connect(m_items.rotate[i], &QAction::triggered, this, [this, i] {
            // The write's result is not checked. Ticking only item i keeps exactly one angle
            // ticked, even when the already ticked item is clicked and the click has just unticked
            // it.
            m_autoRotate.set(i * 90);
            for (int k = 0; k < 4; ++k)
                m_items.rotate[k]->setChecked(k == i);
        });
    }
    // The two feeder items act as a pair: each handler passes itself as chosen and the other as
    // other.
    connect(m_items.feederMode1, &QAction::triggered, this,
            [this] { chooseFeederMode(m_items.feederMode1, m_items.feederMode2); });
    connect(m_items.feederMode2, &QAction::triggered, this,
            [this] { chooseFeederMode(m_items.feederMode2, m_items.feederMode1); });
    connect(m_items.colourTolerance, &QAction::triggered, this,
            [this] { askTolerance(m_colourTolerance, m_scan.colourTolerance); });
    connect(m_items.backgroundTolerance, &QAction::triggered, this,
            [this] { askTolerance(m_backgroundTolerance, m_scan.backgroundTolerance); });
}

void MainMenuBar::askTolerance(IntSetting& stored, int& tolerance) {
    // An unset tolerance opens an empty box, not a "0" the user never chose.
    const bool unset = m_settings.find(stored.key()).value_or(QString()).trimmed().isEmpty();
    // Both tolerance items use the same prompt texts.
    const auto number = m_prompts.inputNumber(Tr::tr("请输入图像处理的允许色差值"), Tr::tr("设置色差值"),
                                              unset ? std::nullopt : std::optional(stored.value()));
    // Cancelling leaves the stored value and the scan state unchanged.
    if (!number)
        return;
    stored.set(*number);
    tolerance = *number;
}

void MainMenuBar::chooseFeederMode(QAction* chosen, QAction* other) {
    // The click has already inverted the chosen item; the other item takes the opposite state.
    other->setChecked(!chosen->isChecked());
    // The stored mode is read back from the ticks. For example, with mode 2 ticked, a click on
    // mode 1 ticks it and unticks mode 2, so One is stored. A second click on a ticked mode 2
    // unticks it and ticks mode 1, which also stores One.
    m_feederMode.set(feederMode());
}

std::optional<int> MainMenuBar::autoTurn() const {
    // The lowest ticked index wins if more than one item is ticked.
    for (int i = 0; i < 4; ++i)
        if (m_items.rotate[i]->isChecked())
            return i * 90;
    return std::nullopt;
}

FeederMode MainMenuBar::feederMode() const {
    // Anything other than a ticked mode 2 means One.
    return m_items.feederMode2->isChecked() ? FeederMode::Two : FeederMode::One;
}

bool MainMenuBar::autoSave() const {
    return m_items.autoSave->isChecked();
}

bool MainMenuBar::autoCropAfterScan() const {
    return m_items.autoCropAfterScan->isChecked();
}

bool MainMenuBar::showScannerDialog() const {
    return m_items.showScannerDialog->isChecked();
}

bool MainMenuBar::backgroundCorrection() const {
    return m_items.backgroundCorrection->isChecked();
}

bool MainMenuBar::shareScanner() const {
    return m_items.shareScanner->isChecked();
}

void MainMenuBar::showVendorNotice() {
    m_prompts.message(Tr::tr(kVendorNotice), PromptIcon::Information, Tr::tr("声明"));
}

} // namespace vellumo
