#include "app/maintoolbar.h"

#include "app/designgeometry.h"
#include "app/placement.h"
#include "ui/splitbuttonaccessibility.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace vellumo {

namespace {

constexpr ToolbarEntry<MainButton> kButtons[] = {
    {MainButton::PlainScan, "普通扫描"},
    {MainButton::Copy, "普通复印"},
    {MainButton::IdCard, "证件复印"},
    kSeparator,
    {MainButton::FeederBatch, "自动输稿模式"},
    {MainButton::ContinuousIdCards, "连续扫描证件"},
    {MainButton::Split, "分割保存"},
    {MainButton::OpenSaveFolder, "打开保存目录"},
    {MainButton::Compose, "PDF合成"},
    kSeparator,
    {MainButton::Shop, "自营商城"},
    kSeparator,
    {MainButton::Help, "帮助中心"},
    {MainButton::Support, "联系客服"},
    {MainButton::RecogniseText, "识别图中文字"},
};

QAction* checkItem(QMenu* menu, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setCheckable(true);
    return action;
}

/// The items of "分割菜单" in menu order and the split each one opens with.
struct SplitItem {
    const char* caption;
    SplitOpening opening;
};
const SplitItem kSplitItems[6] = {
    {"两等份(横)", {SplitKind::HorizontalHalves}}, {"两等分(竖)", {SplitKind::VerticalHalves}},
    {"四等份", {SplitKind::Quarters}},             {"六等份", {SplitKind::Sixths}},
    {"九等份", {SplitKind::Ninths}},               {"手动裁减", {std::nullopt, true}},
};

/// Exactly one item of the group is ticked afterwards: the chosen one.
template <typename Items>
void tickOnly(QAction* chosen, const Items& group) {
    for (QAction* item : group)
        item->setChecked(item == chosen);
}

} // namespace

MainToolbar::MainToolbar(QWidget* client)
    : m_bar(placement::place<QToolBar>(client, design::kMainToolbar)),
      m_actions(m_bar, kButtons, [this](MainButton button) { Q_EMIT pressed(button); }),
      m_splitOpening(kSplitItems[0].opening) {
    m_bar->setAccessibleName(QStringLiteral("主工具栏"));
    // Fifteen captions share 919 pixels: keep the buttons' padding tight.
    m_bar->setStyleSheet(QStringLiteral("QToolButton { padding: 1px 2px; }"));
    buildMenus(client);
    for (auto [button, menu] : {std::pair{MainButton::IdCard, m_menus.id}, std::pair{MainButton::Split, m_menus.split},
                                std::pair{MainButton::Compose, m_menus.compose}}) {
        attachDropDown(dropDownOf(button), menu);
    }
}

void MainToolbar::buildMenus(QWidget* owner) {
    m_menus.split = new QMenu(QStringLiteral("分割菜单"), owner);
    for (int i = 0; i < 6; ++i) {
        QAction* part = m_menus.splitParts[i] = checkItem(m_menus.split, QString::fromUtf8(kSplitItems[i].caption));
        connect(part, &QAction::triggered, this, [this, part, opening = kSplitItems[i].opening] {
            m_splitOpening = opening;
            tickOnly(part, m_menus.splitParts);
            Q_EMIT pressed(MainButton::Split);
        });
    }
    m_menus.splitParts[0]->setChecked(true);

    m_menus.id = new QMenu(QStringLiteral("证件复印菜单"), owner);
    m_menus.idCopy = checkItem(m_menus.id, QStringLiteral("证件复印"));
    m_menus.idScan = checkItem(m_menus.id, QStringLiteral("证件扫描"));
    connect(m_menus.idCopy, &QAction::triggered, this, [this] {
        setIdSubMode(IdSubMode::Copy);
        Q_EMIT idSubModeChosen(IdSubMode::Copy);
    });
    connect(m_menus.idScan, &QAction::triggered, this, [this] {
        setIdSubMode(IdSubMode::Scan);
        Q_EMIT idSubModeChosen(IdSubMode::Scan);
    });

    m_menus.compose = new QMenu(QStringLiteral("PDF合成菜单"), owner);
    m_menus.composeLongImage = checkItem(m_menus.compose, QStringLiteral("长图合成"));
    m_menus.composePdf = checkItem(m_menus.compose, QStringLiteral("PDF 合成"));
    m_menus.composePdf->setChecked(true);
    connect(m_menus.composeLongImage, &QAction::triggered, this, [this] { setComposeMode(ComposeMode::LongImage); });
    connect(m_menus.composePdf, &QAction::triggered, this, [this] { setComposeMode(ComposeMode::Pdf); });
}

QToolButton* MainToolbar::dropDownOf(MainButton button) const {
    return qobject_cast<QToolButton*>(m_bar->widgetForAction(action(button)));
}

void MainToolbar::setIdSubMode(IdSubMode mode) {
    m_idSubMode = mode;
    const bool scan = mode == IdSubMode::Scan;
    m_menus.idCopy->setChecked(!scan);
    m_menus.idScan->setChecked(scan);
    action(MainButton::IdCard)->setText(scan ? QStringLiteral("证件扫描") : QStringLiteral("证件复印"));
}

void MainToolbar::setComposeMode(ComposeMode mode) {
    m_composeMode = mode;
    const bool longImage = mode == ComposeMode::LongImage;
    m_menus.composeLongImage->setChecked(longImage);
    m_menus.composePdf->setChecked(!longImage);
    action(MainButton::Compose)->setText(longImage ? QStringLiteral("长图合成") : QStringLiteral("PDF合成"));
}

} // namespace vellumo
