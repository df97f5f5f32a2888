/*
 * Runs the modal split-image dialog. It has two toolbars, a tab strip with the main image on tab 0
 * and one tab per part, and a scrolled `SplitBoard` showing the current tab's picture. All picture
 * data lives in `m_parts`; button presses and menu items call into it, failing statuses become
 * error prompts, and `refreshLayout` then redraws the board and resets the scroll bars. Mouse
 * turning is a small state machine: the turn button arms it, a press sets the anchor, moves draw
 * the guide line and show the angle, and the release applies the turn. `endMouseTurn` drops it
 * whenever another action starts.
 */
#include "app/splitwindow.h"

#include "app/splitboard.h"
#include "geometry/cropresult.h"
#include "geometry/mouseturn.h"
#include "platform/prompts.h"
#include "platform/tr.h"
#include "ui/captionroom.h"
#include "ui/cropwindow.h"
#include "ui/splitbuttonaccessibility.h"

#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace vellumo {

namespace {

// Design geometry; the resize rule moves the bars, the corner and the board's viewport.
constexpr QSize kClientSize(770, 717);
// The window opens at this fixed position before any resize.
constexpr QPoint kPosition(50, 50);
constexpr QRect kSplitBar(0, 0, 753, 36);
constexpr QRect kPartBar(0, 60, 753, 57);
constexpr QRect kTabStrip(0, 112, 752, 24);
// The board's top is the bottom of the tab strip: 112 + 24.
constexpr int kBoardTop = 136;
constexpr int kBarThickness = 18;
// Rows the resize rule leaves around the board and the bottom bar.
constexpr int kAboveAndBelowBoard = 174;
constexpr int kBelowHorizontalBar = 38;
constexpr int kStatusHeight = 20;

constexpr ToolbarEntry<SplitButton> kSplitButtons[] = {
    {SplitButton::ManualSplit, QT_TRANSLATE_NOOP("Vellumo", "手动分割")},
    {SplitButton::Halves, QT_TRANSLATE_NOOP("Vellumo", "二等份")},
    {SplitButton::Quarters, QT_TRANSLATE_NOOP("Vellumo", "四等份")},
    {SplitButton::Sixths, QT_TRANSLATE_NOOP("Vellumo", "六等份")},
    {SplitButton::Ninths, QT_TRANSLATE_NOOP("Vellumo", "九等份")},
    kSeparator,
    {SplitButton::SaveCurrent, QT_TRANSLATE_NOOP("Vellumo", "保存当前图片")},
    {SplitButton::SaveAll, QT_TRANSLATE_NOOP("Vellumo", "保存所有图片")},
};

constexpr ToolbarEntry<PartButton> kPartButtons[] = {
    {PartButton::Crop, QT_TRANSLATE_NOOP("Vellumo", "裁剪")},
    kSeparator,
    {PartButton::Clockwise, QT_TRANSLATE_NOOP("Vellumo", "顺时针90°")},
    {PartButton::CounterClockwise, QT_TRANSLATE_NOOP("Vellumo", "逆时针90°")},
    {PartButton::TypedTurn, QT_TRANSLATE_NOOP("Vellumo", "旋转任意角度")},
    {PartButton::MouseTurn, QT_TRANSLATE_NOOP("Vellumo", "手动旋转")},
    {PartButton::Correct, QT_TRANSLATE_NOOP("Vellumo", "自动矫正")},
};

// The two items are not exclusive. Callers tick one and untick the other themselves, and the first
// starts ticked.
QMenu* checkMenu(const QString& title, QWidget* owner, QAction*& first, const QString& firstCaption,
                 QAction*& second, const QString& secondCaption) {
    auto* menu = new QMenu(title, owner);
    first = menu->addAction(firstCaption);
    second = menu->addAction(secondCaption);
    first->setCheckable(true);
    second->setCheckable(true);
    first->setChecked(true);
    return menu;
}

// Attaches the menu to the tool button that shows the given action.
void attachDropDown(QToolBar* bar, QAction* entry, QMenu* menu) {
    vellumo::attachDropDown(qobject_cast<QToolButton*>(bar->widgetForAction(entry)), menu);
}

} // namespace

SplitWindow::SplitWindow(const QImage& page, SplitOpening opening, Services services, QWidget* parent)
    : QDialog(parent), m_services(std::move(services)), m_page(page), m_manual(opening.manual) {
    setWindowTitle(Tr::tr("分割图片"));
    setAccessibleName(Tr::tr("分割图片"));
    setModal(true);
    // The menus need the toolbar actions, so the toolbars are built first.
    buildToolbars();
    buildMenus();

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(Tr::tr("高级选择夹1"));
    m_tabs->setAccessibleName(Tr::tr("高级选择夹1"));
    m_tabs->setGeometry(kTabStrip);
    m_tabs->setExpanding(false);
    m_tabs->addTab(Tr::tr("主图"));

    m_viewport = new QWidget(this);
    // The board is a child of the viewport; moving it to negative offsets is what scrolls it.
    m_board = new SplitBoard({[this](QPoint at) { mouseTurnPressed(at); }, [this](QPoint at) { mouseTurnMoved(at); },
                              [this](QPoint at) { mouseTurnReleased(at); }},
                             m_viewport);
    m_vertical = new QScrollBar(Qt::Vertical, this);
    m_vertical->setAccessibleName(Tr::tr("垂直滚动条"));
    m_horizontal = new QScrollBar(Qt::Horizontal, this);
    m_horizontal->setAccessibleName(Tr::tr("水平滚动条"));
    m_corner = new QWidget(this);
    m_corner->setObjectName(Tr::tr("遮挡"));
    m_corner->setAccessibleName(Tr::tr("遮挡"));
    m_status = new QStatusBar(this);
    m_status->setAccessibleName(Tr::tr("状态栏"));
    m_status->setSizeGripEnabled(false);
    m_pane = new QLabel(m_status);
    m_status->addWidget(m_pane, 1);
    // The part bar reaches down to y 117 and overlaps the tab strip from y 112, so the strip is
    // raised above it.
    m_tabs->raise();

    // Switching tabs cancels any mouse turn in progress before showing the new tab's picture.
    connect(m_tabs, &QTabBar::currentChanged, this, [this] {
        endMouseTurn();
        refreshLayout();
    });
    connect(m_vertical, &QScrollBar::valueChanged, this, &SplitWindow::scrollTo);
    connect(m_horizontal, &QScrollBar::valueChanged, this, &SplitWindow::scrollTo);

    move(kPosition);
    resize(kClientSize);
    // A preset kind splits at once; otherwise manual mode starts with the whole page, and in both
    // cases the tabs are rebuilt from `m_parts`.
    if (opening.kind)
        split(*opening.kind);
    else if (m_manual)
        m_parts.startManual(m_page);
    rebuildTabs();
    giveCaptionsRoom(this);
}

SplitWindow::~SplitWindow() = default;

void SplitWindow::buildToolbars() {
    m_splitBar = new QToolBar(this);
    m_splitBar->setAccessibleName(Tr::tr("分割工具栏"));
    m_splitBar->setGeometry(kSplitBar);
    m_splitActions.emplace(m_splitBar, kSplitButtons, [this](SplitButton button) { press(button); });
    m_partBar = new QToolBar(this);
    m_partBar->setAccessibleName(Tr::tr("图片工具栏"));
    m_partBar->setGeometry(kPartBar);
    m_partActions.emplace(m_partBar, kPartButtons, [this](PartButton button) { press(button); });
}

void SplitWindow::buildMenus() {
    m_halvesMenu = checkMenu(Tr::tr("二等份菜单"), this, m_overEachOther, Tr::tr("横向分割"),
                             m_sideBySideItem, Tr::tr("竖向分割"));
    connect(m_overEachOther, &QAction::triggered, this, [this] { chooseHalves(false); });
    connect(m_sideBySideItem, &QAction::triggered, this, [this] { chooseHalves(true); });
    attachDropDown(m_splitBar, action(SplitButton::Halves), m_halvesMenu);

    m_correctionMenu = checkMenu(Tr::tr("矫正菜单"), this, m_correctOne, Tr::tr("单张"), m_correctEvery,
                                 Tr::tr("全部"));
    connect(m_correctOne, &QAction::triggered, this, [this] { chooseCorrection(false); });
    connect(m_correctEvery, &QAction::triggered, this, [this] { chooseCorrection(true); });
    attachDropDown(m_partBar, action(PartButton::Correct), m_correctionMenu);
}

QString SplitWindow::statusText() const {
    return m_pane->text();
}

void SplitWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int cw = event->size().width();
    const int ch = event->size().height();
    m_tabs->resize(cw, m_tabs->height());
    m_partBar->resize(cw, m_partBar->height());
    m_viewport->setGeometry(0, kBoardTop, cw - kBarThickness, ch - kAboveAndBelowBoard);
    m_vertical->setGeometry(cw - kBarThickness, kBoardTop, kBarThickness, ch - kAboveAndBelowBoard);
    m_horizontal->setGeometry(0, ch - kBelowHorizontalBar, cw - kBarThickness, kBarThickness);
    m_corner->setGeometry(cw - kBarThickness, ch - kBelowHorizontalBar, kBarThickness, kBarThickness);
    // The status bar keeps to the bottom edge so a taller window does not cover it.
    m_status->setGeometry(0, ch - kStatusHeight, cw, kStatusHeight);
    refreshLayout();
}

void SplitWindow::press(SplitButton button) {
    switch (button) {
    case SplitButton::ManualSplit:
        m_manual = true;
        m_parts.startManual(m_page);
        rebuildTabs();
        break;
    // The side-by-side choice picks vertical halves; the default picks horizontal halves.
    case SplitButton::Halves: split(m_sideBySide ? SplitKind::VerticalHalves : SplitKind::HorizontalHalves); break;
    case SplitButton::Quarters: split(SplitKind::Quarters); break;
    case SplitButton::Sixths: split(SplitKind::Sixths); break;
    case SplitButton::Ninths: split(SplitKind::Ninths); break;
    case SplitButton::SaveCurrent:
        // The current tab is saved only when `m_parts` returns pictures for it and a save service
        // exists; the result is not used.
        if (const std::vector<QImage> part = m_parts.toSave(m_tabs->currentIndex()); !part.empty() && m_services.save)
            m_services.save(part, [](PicturesSaved) {}); // a failure has said why
        break;
    case SplitButton::SaveAll: saveAll(); break;
    }
}

void SplitWindow::chooseHalves(bool sideBySide) {
    m_sideBySide = sideBySide;
    m_overEachOther->setChecked(!sideBySide);
    m_sideBySideItem->setChecked(sideBySide);
    press(SplitButton::Halves);
}

void SplitWindow::split(SplitKind kind) {
    report(m_parts.split(m_page, kind));
    rebuildTabs();
}

void SplitWindow::rebuildTabs() {
    // Selecting tab 0 first keeps the current index valid while the part tabs are removed.
    m_tabs->setCurrentIndex(0);
    while (m_tabs->count() > 1)
        m_tabs->removeTab(m_tabs->count() - 1);
    for (int part = 1; part <= m_parts.partCount(); ++part)
        addPartTab();
    refreshLayout();
}

void SplitWindow::addPartTab() {
    // The number is the tab count before adding, so the first part tab is "图片1" next to "主图".
    m_tabs->addTab(Tr::tr("图片") + QString::number(m_tabs->count()));
}

void SplitWindow::refreshLayout() {
    // Guards calls that arrive before the board has been created.
    if (!m_board)
        return;
    const QImage shown = m_parts.shown(m_tabs->currentIndex());
    m_board->setPicture(shown);
    m_board->setVisible(!shown.isNull());
    // Signals are blocked while the values are reset, and `scrollTo` is called once at the end
    // instead.
    const QSignalBlocker vertical(m_vertical);
    const QSignalBlocker horizontal(m_horizontal);
    m_vertical->setValue(0);
    m_horizontal->setValue(0);
    // Example: a picture 1000 pixels tall with a 543-pixel bar gives a maximum of 457; a shorter
    // picture gives 0.
    m_vertical->setMaximum(std::max(0, shown.height() - m_vertical->height()));
    m_horizontal->setMaximum(std::max(0, shown.width() - m_horizontal->width()));
    m_vertical->setPageStep(m_vertical->height());
    m_horizontal->setPageStep(m_horizontal->width());
    scrollTo();
}

void SplitWindow::scrollTo() {
    // Moving the board by the negated scroll values shows the scrolled region in the viewport.
    m_board->move(-m_horizontal->value(), -m_vertical->value());
}

void SplitWindow::saveAll() {
    // With no parts or no save service, nothing happens and no message is shown.
    if (m_parts.partCount() == 0 || !m_services.save)
        return;
    const int count = m_parts.partCount();
    // Each failed part has already said why; the closing word must not claim success.
    m_services.save(m_parts.allToSave(), [prompts = &m_services.prompts, count](PicturesSaved saved) {
        if (saved.cancelled)
            return;
        // Example: with 9 parts and 2 failures, the error names 9 and 2; a cancelled save shows
        // nothing.
        if (saved.failed > 0)
            prompts->message(Tr::tr("%1 张图片中有 %2 张未能保存").arg(count).arg(saved.failed), PromptIcon::Error);
        else
            prompts->message(Tr::tr("图片保存成功"), PromptIcon::Information);
    });
}

void SplitWindow::report(const Status& status) {
    if (!status)
        m_services.prompts.message(status.error(), PromptIcon::Error);
}

void SplitWindow::press(PartButton button) {
    // Any part button ends a pending or running mouse turn first.
    endMouseTurn();
    const int tab = m_tabs->currentIndex();
    if (button == PartButton::Crop) {
        crop();
        refreshLayout();
        return;
    }
    // Crop was handled above because tab 0 can crop in manual mode; turns and corrections need a
    // part tab.
    if (!m_parts.isPart(tab))
        return;
    switch (button) {
    // Part turns count counter-clockwise, as the free-angle turn does.
    case PartButton::Clockwise: turnBy(270); break;
    case PartButton::CounterClockwise: turnBy(90); break;
    case PartButton::TypedTurn: turnByTypedAngle(); break;
    case PartButton::MouseTurn:
        // Arming returns without a refresh; the turn waits for a press on the board.
        m_mouseTurnArmed = true;
        m_board->setCursor(Qt::CrossCursor);
        return;
    case PartButton::Correct: correct(m_correctAll); break;
    case PartButton::Crop: break;
    }
    refreshLayout();
}

void SplitWindow::chooseCorrection(bool all) {
    endMouseTurn();
    m_correctAll = all;
    m_correctOne->setChecked(!all);
    m_correctEvery->setChecked(all);
    correct(all);
    refreshLayout();
}

// Correcting all parts reports no status; correcting one reports its failure.
void SplitWindow::correct(bool all) {
    if (all)
        m_parts.correctAll();
    else
        report(m_parts.correct(m_tabs->currentIndex()));
}

void SplitWindow::turnBy(float degrees) {
    report(m_parts.turn(m_tabs->currentIndex(), degrees));
}

void SplitWindow::turnByTypedAngle() {
    // The prompt offers "1" as the default. Cancelling, or text that `typedTurnAngle` rejects,
    // leaves the part unchanged.
    const std::optional<QString> typed =
        m_services.prompts.inputText(Tr::tr("请输入需要调整角度"), Tr::tr("自由旋转"), QStringLiteral("1"));
    if (!typed)
        return;
    if (const std::optional<float> turn = typedTurnAngle(*typed))
        turnBy(*turn);
}

void SplitWindow::crop() {
    const int tab = m_tabs->currentIndex();
    // On the main tab, cropping works only in manual mode, where it cuts parts from the main
    // image.
    if (tab == 0) {
        if (m_manual)
            cutParts(m_parts.mainImage());
        return;
    }
    if (!m_parts.isPart(tab))
        return;
    // In manual mode a part tab also cuts new parts. Otherwise the crop dialog's result replaces
    // that part.
    if (m_manual) {
        cutParts(m_parts.shown(tab));
        return;
    }
    if (const std::optional<QImage> cropped = cropPage(m_parts.shown(tab), m_services.prompts, this))
        report(m_parts.replace(tab, *cropped));
}

// Manual-crop mode: the crop window stays open and every "裁减" adds a part cut out of the
// picture, on a new current tab.
void SplitWindow::cutParts(const QImage& picture) {
    // The page is checked before the crop window opens, and an unusable page is reported instead.
    if (picture.isNull())
        return;
    if (const Status usable = checkCropPage(picture); !usable) {
        report(usable);
        return;
    }
    CropWindow window(picture, this);
    window.setClosesOnCrop(false);
    // The lambda holds `picture` by reference; that is valid only while `exec()` below runs.
    connect(&window, &CropWindow::cropped, this, [this, &picture](const CropResult& result) {
        const Result<QImage> cut = cropPicture(picture, result);
        if (!cut) {
            report(Status::failure(cut.error()));
            return;
        }
        const Status added = m_parts.addCut(*cut);
        report(added);
        if (!added)
            return;
        addPartTab();
        // Selecting the new tab emits `currentChanged`, which ends any mouse turn and shows the
        // new part.
        m_tabs->setCurrentIndex(m_tabs->count() - 1);
    });
    window.exec();
}

void SplitWindow::mouseTurnPressed(QPoint at) {
    if (!m_mouseTurnArmed)
        return;
    m_dragging = true;
    m_anchor = at;
    // Resetting to -1 makes the first move update the pane unless that angle is itself -1.
    m_lastShownAngle = -1;
}

void SplitWindow::mouseTurnMoved(QPoint at) {
    if (!m_dragging)
        return;
    m_board->drawLine(m_anchor, at);
    const float angle = shownTurnAngle(m_anchor, at);
    // An unchanged angle skips the status text update; the guide line is still redrawn.
    if (angle == m_lastShownAngle)
        return;
    m_lastShownAngle = angle;
    m_pane->setText(shownAngleText(angle));
}

void SplitWindow::mouseTurnReleased(QPoint at) {
    if (!m_dragging)
        return;
    // The turn is disarmed before it is applied, so each mouse turn needs the button pressed
    // again.
    endMouseTurn();
    const std::optional<float> turn = releaseTurnAngle(m_anchor, at);
    // When no angle can be taken from the drag, the pane says so and the part is left unchanged.
    if (!turn) {
        m_pane->setText(noTurnAngleText());
        return;
    }
    turnBy(*turn);
    refreshLayout();
    // The angle text is cleared once the turn has been applied.
    m_pane->clear();
}

void SplitWindow::endMouseTurn() {
    m_mouseTurnArmed = false;
    m_dragging = false;
    m_board->hideLines();
    m_board->unsetCursor();
}

} // namespace vellumo
