#include "app/scanworkflow.h"

#include "app/maincontext.h"
#include "platform/prompts.h"
#include "platform/scanner.h"
#include "settings/settingkeys.h"
#include "settings/settings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vellumo {

ScanWorkflow::ScanWorkflow(MainContext& c, QObject* parent)
    : QObject(parent),
      m_c(c),
      m_preview(m_board, {c.ui.previewFrame, c.ui.board, c.ui.horizontalRuler, c.ui.verticalRuler,
                          c.ui.verticalScroll, c.ui.horizontalScroll}),
      m_pipeline({c.services.scanner, c.services.settings, c.services.prompts, c.services.pump, c.services.printer,
                  c.debugLog, c.state.scan, m_board, c.services.programDirectory},
                 [this] { return pipelineControls(); }),
      m_detection(c.services.prompts, c.services.pump, c.services.shell) {
    PipelineHooks& hooks = m_pipeline.hooks();
    hooks.showProgress = [this](bool shown) { showProgress(shown); };
    hooks.progress = [this](int percent) { m_c.ui.progressPercent->setText(QString::number(percent) + QStringLiteral("%")); };

    Scanner& scanner = c.services.scanner;
    connect(&scanner, &Scanner::imageEvent, this, [this](const QByteArray& bmp) { m_pipeline.onImageEvent(bmp); });
    connect(&scanner, &Scanner::acquisitionFailed, this,
            [this](const QString& message) { m_pipeline.onAcquisitionFailed(message); });
    connect(c.ui.refresh, &QPushButton::clicked, this, &ScanWorkflow::refresh);
    connect(c.menus.detect, &QAction::triggered, this, &ScanWorkflow::detectDevices);
    m_preview.viewReset();
}

void ScanWorkflow::showProgress(bool shown) {
    m_c.ui.progressPercent->setText(QStringLiteral("0%"));
    m_c.ui.progressPanel->setVisible(shown);
    if (shown)
        m_c.ui.progressPanel->raise();
}

void ScanWorkflow::refresh() {
    const DeviceRefresh found =
        refreshLocalDevices(m_c.services.scanner, m_c.services.settings.text(keys::kDefaultDevice));
    if (!found.status) {
        // Detection would only blame missing drivers for what is the scanner facility's failure.
        m_c.services.prompts.message(found.status.error(), PromptIcon::Error);
        return;
    }
    QComboBox* list = m_c.ui.deviceList;
    list->clear();
    for (const DeviceEntry& entry : found.entries)
        list->addItem(entry.text, entry.value);
    list->setCurrentIndex(found.current);
    if (list->count() == 0)
        detectDevices();
}

void ScanWorkflow::detectDevices() {
    m_detection.run();
}

ScanParameters ScanWorkflow::scanParameters() const {
    const MainWindowUi& ui = m_c.ui;
    ScanParameters p;
    p.entryValue = ui.deviceList->currentIndex() < 0 ? -1 : ui.deviceList->currentData().toInt();
    p.resolutionText = ui.resolution->text();
    p.paperChoice = ui.paperSize->currentIndex();
    p.customWidthText = ui.paperWidth->text();
    p.customHeightText = ui.paperHeight->text();
    p.pixelType = ui.colourMode->currentData().toInt();
    p.paperSizes[0] = m_c.state.paperSizes[0];
    p.paperSizes[1] = m_c.state.paperSizes[1];
    return p;
}

PipelineControls ScanWorkflow::pipelineControls() const {
    PipelineControls controls;
    for (int i = 0; i < 4; ++i) {
        if (m_c.menus.rotate[i]->isChecked())
            controls.autoTurn = i * 90;
    }
    controls.overlay = m_c.ui.overlay->isChecked();
    controls.transparentColour = m_c.state.transparentColour;
    controls.backgroundPicture = m_c.ui.background->text();
    controls.feederMode1 = m_c.menus.feederMode1->isChecked();
    controls.backgroundCorrection = m_c.menus.backgroundCorrection->isChecked();
    controls.deviceText = m_c.ui.deviceList->currentText();
    controls.resolutionText = m_c.ui.resolution->text();
    return controls;
}

void ScanWorkflow::plainScan() {
    m_pipeline.scan(scanParameters(), m_c.menus.showScannerDialog->isChecked(), m_c.ui.overlay->isChecked());
}

void ScanWorkflow::copy() {
    m_c.state.scan.flags.copyPending = true;
    plainScan();
}

} // namespace vellumo
