/*
 * Declares two plain structs of widget pointers, one for the main window's menu actions and one
 * for its other controls, and the two functions that fill them. Every pointer starts null, so a
 * struct is usable only once its builder has returned. buildMainWindowUi takes a finished
 * MainMenus, so buildMainMenus must run first. Menu handlers and output controls reach widgets
 * through these fields, and some by fixed index into the vectors.
 */
#pragma once

#include <QVector>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollBar;
class QSlider;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QWidget;

namespace vellumo {

/// The main window's check items, plain items and pop-up menus.
struct MainMenus {
    QMenu* fileMenu = nullptr;     // "菜单"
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
    QAction* showScannerDialog = nullptr;
    QAction* customNaming = nullptr;
    QMenu* autoRotateMenu = nullptr; // "自动调整"
    // Index i stands for i × 90 degrees: the menu handler stores QString::number(i * 90), so
    // rotate[3] writes "270". The four items are kept as one exclusive group.
    QAction* rotate[4] = {};         // "0度", "90度", "180度", "270度"
    // The two feeder modes are kept opposite to each other; the stored value is "2" when
    // feederMode2 is ticked and "1" otherwise.
    QAction* feederMode1 = nullptr;
    QAction* feederMode2 = nullptr;
    QAction* shareScanner = nullptr;
    QAction* shareSetup = nullptr;
    QAction* searchShared = nullptr;

    QMenu* aboutMenu = nullptr;    // "关于"
    QAction* vendorNotice = nullptr;
    QAction* manualUpdate = nullptr;
    QAction* ignoreUpdates = nullptr;

    QMenu* splitMenu = nullptr;    // "分割菜单"
    // The six split items form one exclusive group: a click ticks the chosen item and unticks the
    // other five.
    QAction* split[6] = {};        // "两等份(横)", "两等分(竖)", "四等份", "六等份", "九等份", "手动裁减"
    QMenu* idMenu = nullptr;       // "证件复印菜单"
    // Choosing idCopy stores "0" and idScan stores "1" under the ID-mode key, and each choice also
    // recaptions main button 2.
    QAction* idCopy = nullptr;
    QAction* idScan = nullptr;
    QMenu* composeMenu = nullptr;  // "PDF合成菜单"
    QAction* composeLongImage = nullptr;
    QAction* composePdf = nullptr;
};

/// Every control of the main window, placed at its design geometry.
struct MainWindowUi {
    QToolBar* mainToolbar = nullptr;
    // Separators take indices too, so handlers address buttons by position: index 2 carries the ID
    // copy or scan caption and index 8 the long-image or PDF caption.
    QVector<QAction*> mainButtons;     // 15 entries, separators included
    QVector<QToolButton*> mainDropDowns; // buttons 2, 6 and 8 in index order

    QFrame* deviceGroup = nullptr;
    QComboBox* deviceList = nullptr;
    QPushButton* refresh = nullptr;
    QComboBox* colourMode = nullptr;
    QLineEdit* resolution = nullptr;
    QComboBox* paperSize = nullptr;
    QLineEdit* paperWidth = nullptr;
    QLineEdit* paperHeight = nullptr;
    QCheckBox* overlay = nullptr;
    QPushButton* transparentColour = nullptr;
    QLineEdit* background = nullptr;
    QPushButton* backgroundBrowse = nullptr;
    QPushButton* backgroundClear = nullptr;
    QLineEdit* pixelWidth = nullptr;
    QLineEdit* pixelHeight = nullptr;

    QFrame* saveGroup = nullptr;
    QLineEdit* saveFolder = nullptr;
    QPushButton* saveFolderBrowse = nullptr;
    QComboBox* saveFormat = nullptr;
    QSlider* quality = nullptr;
    QLabel* qualityValue = nullptr;
    QPushButton* manualSave = nullptr;
    QPushButton* saveAndOpen = nullptr;

    QLabel* promotionPicture = nullptr;
    QLabel* promotionToggle = nullptr;
    QLabel* updateStatus = nullptr;

    QToolBar* imageToolbar = nullptr;
    QVector<QAction*> imageButtons;    // 10 entries, separators included
    QFrame* previewFrame = nullptr;
    QLabel* board = nullptr;
    QLabel* horizontalRuler = nullptr;
    QLabel* verticalRuler = nullptr;
    QScrollBar* verticalScroll = nullptr;
    QScrollBar* horizontalScroll = nullptr;
    QWidget* cornerCover = nullptr;

    QFrame* brightnessPanel = nullptr;
    QSlider* brightnessSlider = nullptr;
    QLabel* brightnessValue = nullptr;
    QLabel* brightnessBefore = nullptr;
    QLabel* brightnessAfter = nullptr;
    QCheckBox* ignoreWhite = nullptr;
    QLineEdit* allowedDifference = nullptr;
    QPushButton* brightnessDone = nullptr;
    QPushButton* brightnessCancel = nullptr;

    QFrame* progressPanel = nullptr;
    QLabel* progressPercent = nullptr;
    QFrame* waitingPanel = nullptr;
    QLabel* waitingPercent = nullptr;
};

/// Builds every control as a child of `client`.
MainWindowUi buildMainWindowUi(QWidget* client, const MainMenus& menus);
/// Builds the menu bar's menus and the four pop-up menus.
MainMenus buildMainMenus(QMenuBar* bar, QWidget* owner);

} // namespace vellumo
