/*
 * Builds the main toolbar from a fixed entry table and adds drop-down menus to three of its
 * buttons: the ID-card button, the split button and the compose button. The split menu only
 * records which split the split window opens with and then presses the split button. The ID and
 * compose menus switch a mode that this class keeps. Changing a mode re-ticks the menu items and
 * renames the button. The constructor fills each menu before attaching it, and every menu item
 * reports back through this object's signals.
 */
#include "app/maintoolbar.h"

#include "app/designgeometry.h"
#include "app/placement.h"
#include "platform/tr.h"
#include "ui/splitbuttonaccessibility.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace vellumo {

namespace {

// Fifteen entries, three of them separators. Counting from zero with separators included, the
// ID-card, split and compose buttons sit at indexes 2, 6 and 8. The captions are only marked for
// translation here; they are translated where the buttons are built.
constexpr ToolbarEntry<MainButton> kButtons[] = {
    {MainButton::PlainScan, QT_TRANSLATE_NOOP("Vellumo", "普通扫描")},
    {MainButton::Copy, QT_TRANSLATE_NOOP("Vellumo", "普通复印")},
    {MainButton::IdCard, QT_TRANSLATE_NOOP("Vellumo", "证件复印")},
    kSeparator,
    {MainButton::FeederBatch, QT_TRANSLATE_NOOP("Vellumo", "自动输稿模式")},
    {MainButton::ContinuousIdCards, QT_TRANSLATE_NOOP("Vellumo", "连续扫描证件")},
    {MainButton::Split, QT_TRANSLATE_NOOP("Vellumo", "分割保存")},
    {MainButton::OpenSaveFolder, QT_TRANSLATE_NOOP("Vellumo", "打开保存目录")},
    {MainButton::Compose, QT_TRANSLATE_NOOP("Vellumo", "PDF合成")},
    kSeparator,
    {MainButton::Shop, QT_TRANSLATE_NOOP("Vellumo", "自营商城")},
    kSeparator,
    {MainButton::Help, QT_TRANSLATE_NOOP("Vellumo", "帮助中心")},
    {MainButton::Support, QT_TRANSLATE_NOOP("Vellumo", "联系客服")},
    {MainButton::RecogniseText, QT_TRANSLATE_NOOP("Vellumo", "识别图中文字")},
};

// A checkable item that is not ticked yet; callers decide which one starts ticked.
QAction* checkItem(QMenu* menu, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setCheckable(true);
    return action;
}

/// The items of "分割菜单" in menu order and the split each one opens with.
struct SplitItem {
    // Marked for translation but untranslated; the menu builder passes it through Tr::tr.
    const char* caption;
    SplitOpening opening;
};
// The index order here must match splitParts, since buildMenus pairs them by index. The last item
// carries no split kind.
const SplitItem kSplitItems[6] = {
    {QT_TRANSLATE_NOOP("Vellumo", "两等份(横)"), {SplitKind::HorizontalHalves}}, {QT_TRANSLATE_NOOP("Vellumo", "两等分(竖)"), {SplitKind::VerticalHalves}},
    {QT_TRANSLATE_NOOP("Vellumo", "四等份"), {SplitKind::Quarters}},             {QT_TRANSLATE_NOOP("Vellumo", "六等份"), {SplitKind::Sixths}},
    {QT_TRANSLATE_NOOP("Vellumo", "九等份"), {SplitKind::Ninths}},               {QT_TRANSLATE_NOOP("Vellumo", "手动裁减"), {std::nullopt, true}},
};

/// Exactly one item of the group is ticked afterwards: the chosen one.
template <typename Items>
void tickOnly(QAction* chosen, const Items& group) {
    // Works like a radio group without a QActionGroup: the loop sets every item, unticking the
    // others as well.
    for (QAction* item : group)
        item->setChecked(item == chosen);
}

} // namespace

// m_bar is declared before m_actions, so the toolbar exists by the time the actions are added to
// it. m_splitOpening starts at item 0, which matches the tick that buildMenus puts on item 0.
MainToolbar::MainToolbar(QWidget* client)
    : m_bar(placement::place<QToolBar>(client, design::kMainToolbar)),
      m_actions(m_bar, kButtons, [this](MainButton button) { Q_EMIT pressed(button); }),
      m_splitOpening(kSplitItems[0].opening) {
    m_bar->setAccessibleName(Tr::tr("主工具栏"));
    // Fifteen captions share 919 pixels: keep the buttons' padding tight.
    m_bar->setStyleSheet(QStringLiteral("QToolButton { padding: 1px 2px; }"));
    // The menus have to exist before the loop below attaches them to their buttons.
    buildMenus(client);
    for (auto [button, menu] : {std::pair{MainButton::IdCard, m_menus.id}, std::pair{MainButton::Split, m_menus.split},
                                std::pair{MainButton::Compose, m_menus.compose}}) {
        attachDropDown(dropDownOf(button), menu);
    }
}

void MainToolbar::buildMenus(QWidget* owner) {
    m_menus.split = new QMenu(Tr::tr("分割菜单"), owner);
    for (int i = 0; i < 6; ++i) {
        // The caption is translated here, at build time, from the marked table entry.
        QAction* part = m_menus.splitParts[i] = checkItem(m_menus.split, Tr::tr(kSplitItems[i].caption));
        // The opening is captured by value for each item, so every menu item keeps its own split.
        connect(part, &QAction::triggered, this, [this, part, opening = kSplitItems[i].opening] {
            m_splitOpening = opening;
            tickOnly(part, m_menus.splitParts);
            // Choosing a split item also presses the split button, so one choice both records the
            // opening and opens the window.
            Q_EMIT pressed(MainButton::Split);
        });
    }
    // Keeps the tick in line with m_splitOpening's initial value.
    m_menus.splitParts[0]->setChecked(true);

    // Neither ID item is ticked yet; the ticks appear only once setIdSubMode runs.
    m_menus.id = new QMenu(Tr::tr("证件复印菜单"), owner);
    m_menus.idCopy = checkItem(m_menus.id, Tr::tr("证件复印"));
    m_menus.idScan = checkItem(m_menus.id, Tr::tr("证件扫描"));
    // Only a user's choice emits idSubModeChosen; setIdSubMode alone emits nothing, so setting the
    // mode from code never echoes back to a listener.
    connect(m_menus.idCopy, &QAction::triggered, this, [this] {
        setIdSubMode(IdSubMode::Copy);
        Q_EMIT idSubModeChosen(IdSubMode::Copy);
    });
    connect(m_menus.idScan, &QAction::triggered, this, [this] {
        setIdSubMode(IdSubMode::Scan);
        Q_EMIT idSubModeChosen(IdSubMode::Scan);
    });

    m_menus.compose = new QMenu(Tr::tr("PDF合成菜单"), owner);
    m_menus.composeLongImage = checkItem(m_menus.compose, Tr::tr("长图合成"));
    m_menus.composePdf = checkItem(m_menus.compose, Tr::tr("PDF 合成"));
    // Matches m_composeMode's default of Pdf.
    m_menus.composePdf->setChecked(true);
    connect(m_menus.composeLongImage, &QAction::triggered, this, [this] { setComposeMode(ComposeMode::LongImage); });
    connect(m_menus.composePdf, &QAction::triggered, this, [this] { setComposeMode(ComposeMode::Pdf); });
}

QToolButton* MainToolbar::dropDownOf(MainButton button) const {
    // widgetForAction gives the widget the toolbar made for the action; qobject_cast yields null
    // if that widget is not a tool button.
    return qobject_cast<QToolButton*>(m_bar->widgetForAction(action(button)));
}

void MainToolbar::setIdSubMode(IdSubMode mode) {
    m_idSubMode = mode;
    const bool scan = mode == IdSubMode::Scan;
    m_menus.idCopy->setChecked(!scan);
    m_menus.idScan->setChecked(scan);
    // The caption follows the mode. With Scan, the items become copy unticked, scan ticked, and
    // the button reads "证件扫描".
    action(MainButton::IdCard)->setText(scan ? Tr::tr("证件扫描") : Tr::tr("证件复印"));
}

void MainToolbar::setComposeMode(ComposeMode mode) {
    m_composeMode = mode;
    const bool longImage = mode == ComposeMode::LongImage;
    m_menus.composeLongImage->setChecked(longImage);
    m_menus.composePdf->setChecked(!longImage);
    // The caption follows the compose mode, so the button reads "长图合成" or "PDF合成".
    action(MainButton::Compose)->setText(longImage ? Tr::tr("长图合成") : Tr::tr("PDF合成"));
}

} // namespace vellumo
