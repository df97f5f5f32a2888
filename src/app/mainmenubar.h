#pragma once

#include "settings/setting.h"
#include "settings/settingkeys.h"

#include <QObject>
#include <optional>

class QAction;
class QMenu;
class QMenuBar;

namespace vellumo {

class Prompts;
struct ScanState;

/// The items of the menu bar's three menus, by name; each member is the id its item is declared
/// under (mainmenubar.cpp) and reached by.
struct MainMenus {
    QMenu* fileMenu = nullptr;     // "菜单"
    QAction* importPictures = nullptr;
    QAction* detect = nullptr;
    QAction* debug = nullptr;
    QAction* close = nullptr;

    QMenu* optionsMenu = nullptr;  // "选项"
    QAction* colourTolerance = nullptr;
    QAction* backgroundTolerance = nullptr;
    QAction* getBackground = nullptr;
    QAction* backgroundCorrection = nullptr;
    QAction* autoSave = nullptr;
    QAction* idScanAutoSave = nullptr;
    QAction* idCopyAutoSave = nullptr;
    QAction* autoCropAfterScan = nullptr;
    QAction* showScannerDialog = nullptr;
    QAction* customNaming = nullptr;
    QAction* pdfRecognition = nullptr;
    QAction* recogniseText = nullptr;
    QMenu* autoRotateMenu = nullptr; // "自动调整"
    QAction* rotate[4] = {};         // "0度", "90度", "180度", "270度"
    QAction* feederMode1 = nullptr;
    QAction* feederMode2 = nullptr;
    QAction* shareScanner = nullptr;
    QAction* shareSetup = nullptr;
    QAction* searchShared = nullptr;

    QMenu* aboutMenu = nullptr;    // "关于"
    QAction* vendorNotice = nullptr;
    QAction* manualUpdate = nullptr;
    QAction* ignoreUpdates = nullptr;
};

/// The menu bar: "菜单", "选项" and "关于". Its check items are stored options; this class
/// restores them, stores every change and offers their values typed. The tolerances asked
/// for by "色差值" and "背景色差值" go to the scan state as well.
class MainMenuBar final : public QObject {
    Q_OBJECT
public:
    MainMenuBar(QMenuBar* bar, Settings& settings, Prompts& prompts, ScanState& scan);

    const MainMenus& items() const { return m_items; }

    /// Ticks every stored check item from the settings file and reads the tolerances.
    void restore();
    /// From now on every change of a check item is stored.
    void connectStorage();

    /// The ticked "自动调整" angle (clockwise); nothing when no item is ticked.
    std::optional<int> autoTurn() const;
    FeederMode feederMode() const;
    bool autoSave() const;
    bool autoCropAfterScan() const;
    bool showScannerDialog() const;
    bool backgroundCorrection() const;
    bool shareScanner() const;

    /// The vendor's notice of "声明".
    void showVendorNotice();

private:
    void build(QMenuBar* bar);
    void askTolerance(IntSetting& stored, int& tolerance);
    void chooseFeederMode(QAction* chosen, QAction* other);

    Settings& m_settings;
    Prompts& m_prompts;
    ScanState& m_scan;
    MainMenus m_items;
    IntSetting m_colourTolerance;
    IntSetting m_backgroundTolerance;
    IntSetting m_autoRotate;
    Setting<FeederMode> m_feederMode;
};

} // namespace vellumo
