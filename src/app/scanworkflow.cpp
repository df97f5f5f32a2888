/*
 * Drives scanning: the scanner's events are forwarded to the ImagePipeline, whose progress hooks
 * feed the percent panel, and pages it handles for a copy are printed. A plain scan can arm a
 * PageWait that either saves the next page through automaticSave or reports a timeout. Scan
 * parameters come from the device panel and the menus, read when a scan starts.
 */
#include "app/scanworkflow.h"

#include "app/devicepanel.h"
#include "app/mainmenubar.h"
#include "app/percentpanel.h"
#include "document/pagedocument.h"
#include "platform/printer.h"
#include "platform/prompts.h"
#include "platform/scanner.h"
#include "platform/tr.h"

#include <QAction>

namespace vellumo {

namespace {
// This is how many steps the auto-save wait may take before it reports a timeout.
constexpr int kAutoSaveSteps = 100;
// The text is only marked for translation here; Tr::tr translates it where it becomes the
// document's holder text.
constexpr const char* kAutoSaveJob = QT_TRANSLATE_NOOP("Vellumo", "扫描后自动保存");
} // namespace

ScanWorkflow::ScanWorkflow(const AppServices& services, PageDocument& document, DevicePanel& devices,
                           MainMenuBar& menus, PercentPanel& progress, QObject* parent)
    : QObject(parent), m_services(services), m_document(document), m_devices(devices), m_menus(menus),
      m_pipeline({services.scanner, services.settings, services.prompts, services.pump, services.printer, document,
                  services.programDirectory},
                 [this] { return pipelineControls(); }),
      m_detection(services.prompts, services.pump, services.shell), m_autoSaveWait(m_pipeline) {
    PipelineHooks& hooks = m_pipeline.hooks();
    // The hooks hold the progress panel by reference, so it must outlive the pipeline.
    hooks.showProgress = [&progress](bool shown) { progress.setShown(shown); };
    hooks.progress = [&progress](int percent) { progress.setPercent(percent); };

    Scanner& scanner = services.scanner;
    connect(&scanner, &Scanner::imageEvent, this, [this](const QByteArray& bmp) { m_pipeline.onImageEvent(bmp); });
    connect(&scanner, &Scanner::acquisitionFailed, this,
            [this](const QString& message) { m_pipeline.onAcquisitionFailed(message); });
    connect(&scanner, &Scanner::acquisitionFinished, this, [this] { m_pipeline.onAcquisitionFinished(); });
    connect(&m_pipeline, &ImagePipeline::pageHandled, this, &ScanWorkflow::onPageHandled);
    connect(&m_autoSaveWait, &PageWait::finished, this,
            [this](PageWait::Outcome outcome, const QImage&) { onAutoSaveWait(outcome); });
    connect(&devices, &DevicePanel::refreshRequested, this, &ScanWorkflow::refresh);
    connect(menus.items().detect, &QAction::triggered, this, &ScanWorkflow::detectDevices);
}

void ScanWorkflow::refresh() {
    const DeviceRefresh found = refreshLocalDevices(m_services.scanner, m_devices.storedDevice());
    // On failure the device list is left as it was.
    if (!found.status) {
        // Detection would only blame missing drivers for what is the scanner facility's failure.
        m_services.prompts.message(found.status.error(), PromptIcon::Error);
        return;
    }
    m_devices.showDevices(found.entries, found.current);
    // A refresh that succeeds but finds no device falls through to detection.
    if (found.entries.isEmpty())
        detectDevices();
}

void ScanWorkflow::detectDevices() {
    m_detection.run();
}

PipelineControls ScanWorkflow::pipelineControls() const {
    const ScanControls scan = m_devices.controls();
    PipelineControls controls;
    controls.autoTurn = m_menus.autoTurn();
    controls.overlay = scan.overlay;
    controls.transparentColour = scan.transparentColour;
    controls.backgroundPicture = scan.backgroundPicture;
    controls.backgroundCorrection = m_menus.backgroundCorrection();
    controls.deviceText = scan.deviceText;
    controls.resolution = scan.parameters.resolution;
    controls.resolutionText = scan.resolutionText;
    return controls;
}

bool ScanWorkflow::plainScan(bool autoSave) {
    if (autoSave) {
        // The wait is armed before scan() with the pipeline's next serial, so it is already
        // watching when the acquisition begins.
        m_autoSaveWait.watch(m_pipeline.nextSerial(), kAutoSaveSteps);
        m_document.setHolder(Tr::tr(kAutoSaveJob));
    }
    const bool started = m_pipeline.scan(m_devices.controls().parameters, m_menus.showScannerDialog(), Purpose::Plain)
                             .has_value();
    // A refused or cancelled scan has nothing to save; its refusal has been said already.
    if (autoSave && !started) {
        m_autoSaveWait.stop();
        m_document.setHolder(QString());
    } else if (autoSave) {
        // After a start the steps begin again, so the limit counts from after scan() returned.
        m_autoSaveWait.restartSteps();
    }
    return started;
}

void ScanWorkflow::onAutoSaveWait(PageWait::Outcome outcome) {
    // The holder text is cleared for every outcome.
    m_document.setHolder(QString());
    switch (outcome) {
    case PageWait::Outcome::Page:
        // With no automaticSave set, a received page is not saved.
        if (automaticSave)
            automaticSave(m_document.board().image());
        break;
    case PageWait::Outcome::TimedOut:
        m_services.prompts.message(Tr::tr("未收到扫描仪响应，保存文件失败"), PromptIcon::Error);
        break;
    // The board still shows the previous page; saving it would pass it off as the new scan.
    case PageWait::Outcome::NoPage: break;
    }
}

bool ScanWorkflow::copy() {
    // This is the same scan as plainScan with Purpose::Copy and no wait; printing follows in
    // onPageHandled.
    return m_pipeline.scan(m_devices.controls().parameters, m_menus.showScannerDialog(), Purpose::Copy).has_value();
}

void ScanWorkflow::onPageHandled(const Acquisition& acquisition, const QImage& page) {
    // Pages of any other purpose are not printed.
    if (acquisition.purpose != Purpose::Copy)
        return;
    if (const Status printed = m_services.printer.printPage(page); !printed)
        m_services.prompts.message(printed.error(), PromptIcon::Error);
}

} // namespace vellumo
