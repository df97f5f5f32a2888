#include "app/feederworkflow.h"

#include "app/devicepanel.h"
#include "app/mainmenubar.h"
#include "app/maintoolbar.h"
#include "app/percentpanel.h"
#include "app/savepanel.h"
#include "app/saveworkflow.h"
#include "app/scanworkflow.h"
#include "app/toolbardispatch.h"
#include "document/pagedocument.h"
#include "platform/pump.h"
#include "ui/feederpromptwindow.h"
#include "ui/feederrunwindow.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace vellumo {

namespace {

constexpr int kPdfFormat = 3;
constexpr int kRunEndStepMs = 100;
constexpr int kRunEndSteps = 300;

} // namespace

FeederWorkflow::FeederWorkflow(const AppServices& services, Panels panels, ToolbarProcedures& procedures)
    : QObject(panels.window), m_services(services), m_p(panels),
      m_idCard({panels.scanning.pipeline(), services.scanner, services.prompts, services.pump, services.printer,
                panels.document, [this] { return idCardControls(); },
                [this] { m_p.saving.routine().automaticSave(); },
                [this](bool shown) { m_p.progress.setShown(shown); },
                [this](const QString& text) { m_p.progress.percentLabel()->setText(text); },
                [this](bool enabled) { m_p.window->setEnabled(enabled); }}),
      m_batch({panels.scanning.pipeline(), services.scanner, services.prompts, services.pump, panels.document,
               panels.saving.list(), services.settings, services.clock, panels.saving.naming(),
               services.programDirectory, [this] { return feederControls(); }, feederSaving()}),
      m_run({panels.scanning.pipeline(), services.scanner, panels.document, [this] { return feederControls(); }}, this),
      m_calibration({services.prompts, services.pump, panels.document.scan(), services.programDirectory,
                     [this] { return m_p.devices.deviceText(); },
                     [this] { return m_p.devices.resolutionField()->text(); },
                     [this] {
                         return m_p.scanning.pipeline().acquire(m_p.devices.scanParameters(), {}, [](ModeFlags& flags) {
                             flags.backgroundCapturePending = true;
                         });
                     },
                     [this](bool shown) { m_p.progress.setShown(shown); }}) {
    PipelineHooks& hooks = panels.scanning.pipeline().hooks();
    hooks.secondSide = [this](bool received) { m_idCard.secondSide(received); };
    hooks.backgroundCorrection = [this](const QImage& page, const ProgressReport& progress) {
        return m_calibration.correct(page, progress);
    };
    procedures.idCard = [this] { m_idCard.twoSided(); };
    procedures.continuousIdCards = [this] { m_idCard.continuous(); };
    procedures.feederBatch = [this] { runFeederBatch(); };
    connect(panels.menus.items().getBackground, &QAction::triggered, this,
            [this] { m_calibration.getBackgroundData(); });
}

IdCardControls FeederWorkflow::idCardControls() const {
    IdCardControls controls;
    controls.parameters = m_p.devices.scanParameters();
    controls.showScannerDialog = m_p.menus.showScannerDialog();
    controls.overlay = m_p.devices.overlay();
    controls.use = m_p.toolbar.idSubMode() == IdSubMode::Scan ? IdCardUse::Scan : IdCardUse::Copy;
    controls.copyAutoSave = m_p.menus.items().idCopyAutoSave->isChecked();
    controls.scanAutoSave = m_p.menus.items().idScanAutoSave->isChecked();
    return controls;
}

FeederControls FeederWorkflow::feederControls() const {
    return {m_p.devices.scanParameters(), m_p.menus.showScannerDialog()};
}

FeederSaving FeederWorkflow::feederSaving() const {
    SavePanel& panel = m_p.savePanel;
    SaveRoutine& routine = m_p.saving.routine();
    return {[&panel] { return panel.format() == kPdfFormat; }, [&panel] { panel.chooseFormat(0); },
            [&panel] { return panel.folder(); }, [&routine] { routine.waitForSheets(); }};
}

void FeederWorkflow::runFeederBatch() {
    if (m_p.menus.feederMode() == FeederMode::Two) {
        runFeederMode2();
        return;
    }
    if (m_batch.start()) {
        FeederPromptWindow window(m_p.window);
        connect(&window, &FeederPromptWindow::composeRequested, this, [this] { m_batch.composePdf(); });
        window.exec();
    }
    m_batch.finish();
}

void FeederWorkflow::runFeederMode2() {
    ModeFlags& flags = m_p.document.scan().flags;
    beginFeederBatch(flags, feederSaving(), m_p.saving.list());
    {
        FeederRunWindow window(m_run, m_p.window);
        window.exec();
    }
    // The window has asked the run to stop; the sheet under way is still saved.
    m_services.pump.waitWhile([this] { return m_run.isActive(); }, kRunEndStepMs, kRunEndSteps);
    endFeederBatch(flags, m_services.scanner, m_services.pump, feederSaving());
}

} // namespace vellumo
