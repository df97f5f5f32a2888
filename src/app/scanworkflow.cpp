#include "app/scanworkflow.h"

#include "app/devicepanel.h"
#include "app/mainmenubar.h"
#include "app/percentpanel.h"
#include "document/pagedocument.h"
#include "platform/prompts.h"
#include "platform/scanner.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

namespace vellumo {

ScanWorkflow::ScanWorkflow(const AppServices& services, PageDocument& document, DevicePanel& devices,
                           MainMenuBar& menus, PercentPanel& progress, QObject* parent)
    : QObject(parent), m_services(services), m_devices(devices), m_menus(menus),
      m_pipeline({services.scanner, services.settings, services.prompts, services.pump, services.printer, document,
                  services.programDirectory},
                 [this] { return pipelineControls(); }),
      m_detection(services.prompts, services.pump, services.shell) {
    PipelineHooks& hooks = m_pipeline.hooks();
    hooks.showProgress = [&progress](bool shown) { progress.setShown(shown); };
    hooks.progress = [&progress](int percent) { progress.setPercent(percent); };

    Scanner& scanner = services.scanner;
    connect(&scanner, &Scanner::imageEvent, this, [this](const QByteArray& bmp) { m_pipeline.onImageEvent(bmp); });
    connect(&scanner, &Scanner::acquisitionFailed, this,
            [this](const QString& message) { m_pipeline.onAcquisitionFailed(message); });
    connect(&scanner, &Scanner::acquisitionFinished, this, [this] { m_pipeline.onAcquisitionFinished(); });
    connect(devices.refresh(), &QPushButton::clicked, this, &ScanWorkflow::refresh);
    connect(menus.items().detect, &QAction::triggered, this, &ScanWorkflow::detectDevices);
}

void ScanWorkflow::refresh() {
    const DeviceRefresh found = refreshLocalDevices(m_services.scanner, m_devices.storedDevice());
    if (!found.status) {
        // Detection would only blame missing drivers for what is the scanner facility's failure.
        m_services.prompts.message(found.status.error(), PromptIcon::Error);
        return;
    }
    m_devices.showDevices(found.entries, found.current);
    if (found.entries.isEmpty())
        detectDevices();
}

void ScanWorkflow::detectDevices() {
    m_detection.run();
}

PipelineControls ScanWorkflow::pipelineControls() const {
    PipelineControls controls;
    controls.autoTurn = m_menus.autoTurn();
    controls.overlay = m_devices.overlay();
    controls.transparentColour = m_devices.transparentColour();
    controls.backgroundPicture = m_devices.backgroundPicture();
    controls.backgroundCorrection = m_menus.backgroundCorrection();
    controls.deviceText = m_devices.deviceText();
    controls.resolution = m_devices.resolution();
    controls.resolutionText = m_devices.resolutionField()->text();
    return controls;
}

bool ScanWorkflow::scan(const ImagePipeline::Purpose& purpose) {
    return m_pipeline.scan(m_devices.scanParameters(), m_menus.showScannerDialog(), m_devices.overlay(), purpose);
}

bool ScanWorkflow::plainScan() {
    return scan({});
}

bool ScanWorkflow::copy() {
    return scan([](ModeFlags& flags) { flags.copyPending = true; });
}

} // namespace vellumo
