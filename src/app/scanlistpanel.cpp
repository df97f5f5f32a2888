/*
 * Shows a ScanList as a check-box tree and keeps the two in step. List signals add rows and ticks,
 * while the user's box clicks and menu items go back to the list. A preview box shows the
 * highlighted entry's picture. Row i stands for list entry i, so every index passed between them
 * relies on rows being added only by showEntry, in list order.
 */
#include "app/scanlistpanel.h"

#include "app/designgeometry.h"
#include "app/placement.h"
#include "collection/scanlist.h"
#include "platform/tr.h"
#include "ui/eventhooks.h"

#include <QAction>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>

namespace vellumo {

using namespace placement;

ScanListPanel::ScanListPanel(QWidget* client, ScanList& list, Shell& shell, Prompts& prompts)
    : m_list(list), m_shell(shell), m_prompts(prompts) {
    m_view = place<QTreeWidget>(client, design::kScanList);
    m_view->setAccessibleName(Tr::tr("扫描列表"));
    m_view->setRootIsDecorated(false);
    m_view->setHeaderLabels({Tr::tr("序号"), Tr::tr("地址")});
    m_view->setColumnWidth(0, 50);
    m_view->setColumnWidth(1, 250);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    buildPreviewBox(client);

    connect(&list, &ScanList::appended, this, &ScanListPanel::showEntry);
    connect(&list, &ScanList::tickChanged, this, &ScanListPanel::showTick);
    // The user's click on a box ticks the entry itself.
    connect(m_view, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        // Only column 0 holds the check box, and the row's position is taken as the list index.
        if (column == 0)
            m_list.setTicked(m_view->indexOfTopLevelItem(item), item->checkState(0) == Qt::Checked);
    });
    connect(m_view, &QTreeWidget::itemDoubleClicked, this, &ScanListPanel::openSelected);
    m_menu = new QMenu(Tr::tr("超级列表框菜单"), client);
    m_selectAll = m_menu->addAction(Tr::tr("全选"));
    m_invert = m_menu->addAction(Tr::tr("反选"));
    connect(m_view, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_menu->popup(m_view->viewport()->mapToGlobal(at)); });
    connect(m_selectAll, &QAction::triggered, &list, &ScanList::selectAll);
    connect(m_invert, &QAction::triggered, &list, &ScanList::invertTicks);

    // The preview box follows the list's focus and selection.
    onFocusIn(m_view, [this] { showPreviewOfSelection(); });
    onFocusOut(m_view, [this] { hidePreview(); });
    connect(m_view, &QTreeWidget::itemSelectionChanged, this, &ScanListPanel::showPreviewOfSelection);
    connect(m_previewClose, &QPushButton::clicked, this, &ScanListPanel::hidePreview);
}

void ScanListPanel::buildPreviewBox(QWidget* client) {
    m_previewBox = boxPanel(client, design::kPreviewBox, Tr::tr("图片预览"));
    // The picture is inset by 2 px on every side, so it is 4 px smaller than the box in each
    // dimension.
    m_previewPicture = place<QLabel>(m_previewBox, QRect(2, 2, design::kPreviewBox.width() - 4,
                                                         design::kPreviewBox.height() - 4));
    m_previewPicture->setAlignment(Qt::AlignCenter);
    m_previewClose = place<QPushButton>(m_previewBox, design::kPreviewBoxClose, QStringLiteral("×"));
    m_previewClose->setAccessibleName(Tr::tr("关闭预览"));
    // The box starts hidden; only a selection with a loadable picture shows it.
    m_previewBox->hide();
}

int ScanListPanel::selectedIndex() const {
    const QList<QTreeWidgetItem*> selected = m_view->selectedItems();
    // With several rows selected, the first item of selectedItems is used.
    return selected.isEmpty() ? -1 : m_view->indexOfTopLevelItem(selected.front());
}

void ScanListPanel::openSelected() {
    const int index = selectedIndex();
    if (index >= 0)
        openListedFile(m_list.pathAt(index), m_shell, m_prompts);
}

void ScanListPanel::showEntry(int index) {
    auto* item = new QTreeWidgetItem(m_view);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, m_list.isTicked(index) ? Qt::Checked : Qt::Unchecked);
    // The number column is 1-based, so index 0 shows "1".
    item->setText(0, QString::number(index + 1));
    item->setText(1, m_list.pathAt(index));
}

void ScanListPanel::showTick(int index, bool ticked) {
    // An index with no row is ignored.
    if (QTreeWidgetItem* item = m_view->topLevelItem(index))
        item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

void ScanListPanel::showPreviewOfSelection() {
    const int selected = selectedIndex();
    if (selected < 0)
        return;
    const auto picture = previewPicture(m_list.pathAt(selected));
    // A path without a picture hides the box rather than leave an earlier picture showing.
    if (!picture) {
        m_previewBox->hide();
        return;
    }
    const QSize room = m_previewPicture->size();
    // The picture is scaled to the label's size keeping its aspect ratio, so a 2000×3000 page in a
    // 300×300 label becomes 200×300.
    m_previewPicture->setPixmap(
        QPixmap::fromImage(picture->scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_previewBox->show();
    // raise keeps the box above the sibling widgets it overlaps.
    m_previewBox->raise();
}

void ScanListPanel::hidePreview() {
    m_previewBox->hide();
    // This is emitted on every call, including when focus leaves the list and when the box was
    // already hidden.
    Q_EMIT previewHidden();
}

} // namespace vellumo
