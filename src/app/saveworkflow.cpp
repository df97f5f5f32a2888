#include "app/saveworkflow.h"

#include "app/eventhooks.h"
#include "app/maincontext.h"
#include "app/mainwindow.h"
#include "collection/customnamedialog.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTreeWidget>

namespace vellumo {

SaveWorkflow::SaveWorkflow(MainContext& c, CompositionBoard& board, QObject* parent)
    : QObject(parent),
      m_c(c),
      m_list(c.ui.scanList),
      m_routine({c.services.settings, c.services.clock, c.services.prompts, c.services.pump, c.services.shell,
                 c.debugLog},
                m_list, c.state.scan, board, c.state.naming, c.services.programDirectory,
                [this] { return saveControls(); }) {
    connect(c.ui.manualSave, &QPushButton::clicked, this, [this] { m_routine.manualSave(); });
    connect(c.ui.saveAndOpen, &QPushButton::clicked, this, [this] { m_routine.saveAndOpenFolder(); });
    connect(c.menus.customNaming, &QAction::triggered, this, &SaveWorkflow::openCustomNameDialog);

    QTreeWidget* view = c.ui.scanList;
    connect(view, &QTreeWidget::itemDoubleClicked, this,
            [this] { m_list.openSelected(m_c.services.shell, m_c.services.prompts); });
    connect(view, &QTreeWidget::customContextMenuRequested, this,
            [this, view](const QPoint& at) { m_c.menus.listMenu->popup(view->viewport()->mapToGlobal(at)); });
    connect(c.menus.selectAll, &QAction::triggered, &m_list, &ScanList::selectAll);
    connect(c.menus.invertSelection, &QAction::triggered, &m_list, &ScanList::invertTicks);

    // The preview box follows the list's focus and selection.
    onFocusIn(view, [this] { showPreviewOfSelection(); });
    onFocusOut(view, [this] { hidePreview(); });
    connect(view, &QTreeWidget::itemSelectionChanged, this, &SaveWorkflow::showPreviewOfSelection);
    connect(c.ui.previewBoxClose, &QPushButton::clicked, this, &SaveWorkflow::hidePreview);
}

SaveControls SaveWorkflow::saveControls() const {
    SaveControls controls;
    controls.folder = m_c.ui.saveFolder->text();
    controls.format = m_c.ui.saveFormat->currentIndex();
    controls.qualityPosition = m_c.ui.quality->value();
    controls.pixelWidth = m_c.ui.pixelWidth->text();
    controls.pixelHeight = m_c.ui.pixelHeight->text();
    return controls;
}

void SaveWorkflow::openCustomNameDialog() {
    // Only the dialog's buttons change the check mark, not the click on the item itself.
    CustomNameDialog dialog(m_c.services.settings, m_c.state.naming, m_c.services.prompts, m_c.window);
    dialog.exec();
    m_c.menus.customNaming->setChecked(m_c.state.naming.customNaming);
}

void SaveWorkflow::showPreviewOfSelection() {
    const int selected = m_list.selectedIndex();
    if (selected < 0)
        return;
    const auto picture = previewPicture(m_list.pathAt(selected));
    if (!picture) {
        m_c.ui.previewBox->hide();
        return;
    }
    const QSize room = m_c.ui.previewPicture->size();
    m_c.ui.previewPicture->setPixmap(
        QPixmap::fromImage(picture->scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_c.ui.previewBox->show();
    m_c.ui.previewBox->raise();
}

void SaveWorkflow::hidePreview() {
    m_c.ui.previewBox->hide();
    if (auto* window = qobject_cast<MainWindow*>(m_c.window))
        window->applyLayout();
}

} // namespace vellumo
