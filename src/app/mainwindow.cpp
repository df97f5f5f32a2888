#include "app/mainwindow.h"

#include "app/designgeometry.h"
#include "app/menucontrols.h"
#include "app/outputcontrols.h"
#include "app/panelcontrols.h"
#include "app/restoresequence.h"
#include "app/scancontrols.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>

namespace vellumo {

QString MainContext::saveFolder() const {
    return ui.saveFolder->text();
}

MainWindow::MainWindow(const AppServices& services, QWidget* parent)
    : QMainWindow(parent),
      m_context{services, this, {}, {}, {}, DebugLog(services.programDirectory, services.clock)} {
    setWindowTitle(QStringLiteral("Vellumo V4.5"));
    setObjectName(QStringLiteral("mainWindow"));
    move(design::kWindowPosition);
    resize(design::kWindowSize);
    auto* client = new QWidget(this);
    setCentralWidget(client);
    m_context.menus = buildMainMenus(menuBar(), this);
    m_context.ui = buildMainWindowUi(client, m_context.menus);

    restoreMainWindow(m_context);
    connectScanControls(m_context);
    connectOutputControls(m_context);
    connectMenuControls(m_context);
    connectPanelControls(m_context);
    connectToolbars();

    m_scanning = new ScanWorkflow(m_context, this);
    m_procedures.plainScan = [this] { m_scanning->plainScan(); };
    m_procedures.copy = [this] { m_scanning->copy(); };
    m_saving = new SaveWorkflow(m_context, m_scanning->board(), this);
    m_procedures.automaticSave = [this] { m_saving->routine().automaticSave(); };
    m_scanning->pipeline().hooks().automaticSave = m_procedures.automaticSave;
    m_procedures.tickedPaths = [this] { return m_saving->list().tickedPaths(); };
    connect(this, &MainWindow::layoutApplied, m_scanning, [this] {
        m_scanning->preview().drawRulers();
        m_scanning->preview().updateScrollRanges();
    });
}

void MainWindow::connectToolbars() {
    for (int i = 0; i < m_context.ui.mainButtons.size(); ++i) {
        QAction* button = m_context.ui.mainButtons[i];
        if (!button->isSeparator())
            connect(button, &QAction::triggered, this, [this, i] { pressMainButton(i); });
    }
}

void MainWindow::pressMainButton(int index) {
    dispatchMainToolbar(m_context, m_procedures, index);
}

MainLayout MainWindow::currentLayout() const {
    const MainWindowUi& ui = m_context.ui;
    MainLayout layout;
    layout.previewFrame = ui.previewFrame->geometry();
    layout.horizontalRulerWidth = ui.horizontalRuler->width();
    layout.verticalRulerHeight = ui.verticalRuler->height();
    layout.verticalScroll = ui.verticalScroll->geometry();
    layout.horizontalScroll = ui.horizontalScroll->geometry();
    layout.cornerCover = ui.cornerCover->geometry();
    layout.progressPanel = ui.progressPanel->geometry();
    layout.imageToolbar = ui.imageToolbar->geometry();
    layout.updateStatus = ui.updateStatus->geometry();
    return layout;
}

void MainWindow::applyLayout() {
    if (y() < 0)
        move(x(), 0);
    MainWindowUi& ui = m_context.ui;
    const MainLayout next = applyLayoutRule(centralWidget()->size(), currentLayout(), ui.progressPanel->size());
    ui.previewFrame->setGeometry(next.previewFrame);
    ui.horizontalRuler->resize(next.horizontalRulerWidth, ui.horizontalRuler->height());
    ui.verticalRuler->resize(ui.verticalRuler->width(), next.verticalRulerHeight);
    ui.verticalScroll->setGeometry(next.verticalScroll);
    ui.horizontalScroll->setGeometry(next.horizontalScroll);
    ui.cornerCover->setGeometry(next.cornerCover);
    ui.progressPanel->setGeometry(next.progressPanel);
    ui.waitingPanel->move(next.progressPanel.topLeft());
    ui.imageToolbar->setGeometry(next.imageToolbar);
    ui.updateStatus->setGeometry(next.updateStatus);
    if (m_scanning)
        Q_EMIT layoutApplied();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    applyLayout();
}

} // namespace vellumo
