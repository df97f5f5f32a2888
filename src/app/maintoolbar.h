#pragma once

#include "app/toolbarentries.h"
#include "geometry/splitlayout.h"
#include "settings/settingkeys.h"

#include <QObject>
#include <QVector>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;
class QWidget;

namespace vellumo {

/// The main toolbar's buttons.
enum class MainButton {
    PlainScan,
    Copy,
    IdCard,
    FeederBatch,
    ContinuousIdCards,
    Split,
    OpenSaveFolder,
    Compose,
    Shop,
    Help,
    Support,
    RecogniseText,
};

/// What button 8 does: "长图合成" or "PDF合成".
enum class ComposeMode { LongImage, Pdf };

/// The drop-down menus of buttons 2, 6 and 8.
struct MainToolbarMenus {
    QMenu* split = nullptr;        // "分割菜单"
    QAction* splitParts[6] = {};   // "两等份(横)", "两等分(竖)", "四等份", "六等份", "九等份", "手动裁减"
    QMenu* id = nullptr;           // "证件复印菜单"
    QAction* idCopy = nullptr;
    QAction* idScan = nullptr;
    QMenu* compose = nullptr;      // "PDF合成菜单"
    QAction* composeLongImage = nullptr;
    QAction* composePdf = nullptr;
};

/// The main toolbar: fifteen entries counting separators, drop-down arrows on buttons 2, 6 and 8.
/// The ID sub-mode, the compose mode and the opening split are values here; the captions and
/// the menu ticks only show them.
class MainToolbar final : public QObject {
    Q_OBJECT
public:
    explicit MainToolbar(QWidget* client);

    QToolBar* bar() const { return m_bar; }
    QAction* action(MainButton button) const { return m_actions.action(button); }
    /// Every entry in order, separators included.
    const QVector<QAction*>& entries() const { return m_actions.entries(); }
    QToolButton* dropDownOf(MainButton button) const;
    const MainToolbarMenus& menus() const { return m_menus; }

    IdSubMode idSubMode() const { return m_idSubMode; }
    /// Ticks the item and sets the caption of button 2.
    void setIdSubMode(IdSubMode mode);
    ComposeMode composeMode() const { return m_composeMode; }
    /// How the split window opens: the item last chosen in "分割菜单", at first "两等份(横)".
    SplitOpening splitOpening() const { return m_splitOpening; }

Q_SIGNALS:
    /// A button was pressed (never a separator).
    void pressed(MainButton button);
    /// The user chose an item of "证件复印菜单".
    void idSubModeChosen(IdSubMode mode);

private:
    void buildMenus(QWidget* owner);
    void setComposeMode(ComposeMode mode);

    QToolBar* m_bar = nullptr;
    ToolbarActions<MainButton> m_actions;
    MainToolbarMenus m_menus;
    IdSubMode m_idSubMode = IdSubMode::Copy;
    ComposeMode m_composeMode = ComposeMode::Pdf;
    SplitOpening m_splitOpening;
};

} // namespace vellumo
