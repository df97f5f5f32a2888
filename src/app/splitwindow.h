#pragma once

#include "app/toolbarentries.h"
#include "collection/saveroutine.h"
#include "geometry/splitlayout.h"
#include "geometry/splitparts.h"

#include <QDialog>
#include <QImage>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QScrollBar;
class QStatusBar;
class QTabBar;
class QToolBar;

namespace vellumo {

class Prompts;
class SplitBoard;

/// Tool bar 1 of the split-image window.
enum class SplitButton {
    ManualSplit, ///< "手动分割"
    Halves,      ///< "二等份", with the drop-down "二等份菜单"
    Quarters,
    Sixths,
    Ninths,
    SaveCurrent, ///< "保存当前图片"
    SaveAll,     ///< "保存所有图片"
};

/// Tool bar 2: crop, turns and correction of the part on the current tab.
enum class PartButton {
    Crop,             ///< "裁剪"
    Clockwise,        ///< "顺时针90°"
    CounterClockwise, ///< "逆时针90°"
    TypedTurn,        ///< "旋转任意角度"
    MouseTurn,        ///< "手动旋转"
    Correct,          ///< "自动矫正", with the drop-down "矫正菜单"
};

/// The window "分割图片": cuts a copy of the page into equal parts or, in manual-crop mode, lets
/// the user cut parts out of it; each part has its tab "图片N" after "主图" and can be cropped,
/// turned, straightened and saved. The parts live in `SplitParts`; this class shows them and
/// forwards the controls. What it produces leaves it only through `save`.
class SplitWindow final : public QDialog {
    Q_OBJECT
public:
    struct Services {
        Prompts& prompts;
        /// Saves pictures as the main save does (name, format, folder, scan list); `done` gets
        /// what came of it, maybe later from the event loop.
        std::function<void(std::vector<QImage> pictures, std::function<void(PicturesSaved)> done)> save;
    };

    SplitWindow(const QImage& page, SplitOpening opening, Services services, QWidget* parent = nullptr);
    ~SplitWindow() override;

    void press(SplitButton button);
    void press(PartButton button);
    /// The items of "二等份菜单" and "矫正菜单": tick the item, then act as the button does.
    void chooseHalves(bool sideBySide);
    void chooseCorrection(bool all);

    QAction* action(SplitButton button) const { return m_splitActions->action(button); }
    QAction* action(PartButton button) const { return m_partActions->action(button); }
    QMenu* halvesMenu() const { return m_halvesMenu; }
    QMenu* correctionMenu() const { return m_correctionMenu; }
    QTabBar* tabs() const { return m_tabs; }
    SplitBoard* board() const { return m_board; }
    QScrollBar* verticalScroll() const { return m_vertical; }
    QScrollBar* horizontalScroll() const { return m_horizontal; }
    /// Pane 1 of the status bar: the mouse-rotation messages.
    QString statusText() const;
    const SplitParts& parts() const { return m_parts; }
    bool manualCrop() const { return m_manual; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildToolbars();
    void buildMenus();
    void split(SplitKind kind);
    void rebuildTabs();
    void addPartTab();
    void refreshLayout();
    void scrollTo();
    void crop();
    void cutParts(const QImage& picture);
    void turnBy(float degrees);
    void turnByTypedAngle();
    void correct(bool all);
    void saveAll();
    void report(const Status& status);

    void mouseTurnPressed(QPoint at);
    void mouseTurnMoved(QPoint at);
    void mouseTurnReleased(QPoint at);
    void endMouseTurn();

    Services m_services;
    QImage m_page;
    SplitParts m_parts;
    bool m_manual = false;
    bool m_sideBySide = false;
    bool m_correctAll = false;

    QToolBar* m_splitBar = nullptr;
    QToolBar* m_partBar = nullptr;
    std::optional<ToolbarActions<SplitButton>> m_splitActions;
    std::optional<ToolbarActions<PartButton>> m_partActions;
    QMenu* m_halvesMenu = nullptr;
    QAction* m_overEachOther = nullptr;
    QAction* m_sideBySideItem = nullptr;
    QMenu* m_correctionMenu = nullptr;
    QAction* m_correctOne = nullptr;
    QAction* m_correctEvery = nullptr;
    QTabBar* m_tabs = nullptr;
    QWidget* m_viewport = nullptr;
    SplitBoard* m_board = nullptr;
    QScrollBar* m_vertical = nullptr;
    QScrollBar* m_horizontal = nullptr;
    QWidget* m_corner = nullptr;
    QStatusBar* m_status = nullptr;
    QLabel* m_pane = nullptr;

    bool m_mouseTurnArmed = false;
    bool m_dragging = false;
    QPoint m_anchor;
    float m_lastShownAngle = -1;
};

} // namespace vellumo
