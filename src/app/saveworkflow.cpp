#include "app/saveworkflow.h"

#include "app/maincontext.h"
#include "app/mainwindow.h"
#include "ui/customnamedialog.h"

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
      m_listPanel(c.window->centralWidget(), m_list, c.services.shell, c.services.prompts),
      m_routine({c.services.settings, c.services.clock, c.services.prompts, c.services.pump, c.services.shell,
                 c.debugLog},
                m_list, c.state.scan, board, c.state.naming, c.services.programDirectory,
                [this] { return saveControls(); }) {
    connect(c.ui.manualSave, &QPushButton::clicked, this, [this] { m_routine.manualSave(); });
    connect(c.ui.saveAndOpen, &QPushButton::clicked, this, [this] { m_routine.saveAndOpenFolder(); });
    connect(c.menus.customNaming, &QAction::triggered, this, &SaveWorkflow::openCustomNameDialog);

    connect(&m_listPanel, &ScanListPanel::previewHidden, this, [this] {
        if (auto* window = qobject_cast<MainWindow*>(m_c.window))
            window->applyLayout();
    });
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

} // namespace vellumo
