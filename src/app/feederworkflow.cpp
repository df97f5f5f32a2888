/*
 * Connects the ID-card, feeder-batch, feeder-run and background-calibration procedures to the main
 * window's panels. Each procedure gets its services and callbacks that read the panels when
 * called, so controls are read at the moment of use. The constructor also installs calibration as
 * the pipeline's background-correction hook, saves handled feeder sheets, and registers the
 * toolbar procedures and the background menu item. Feeder mode 2 marks the document as held by the
 * feeder job until the run is idle and the pending sheet saves have finished.
 */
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
#include "platform/tr.h"
#include "ui/feederpromptwindow.h"
#include "ui/feederrunwindow.h"
#include "ui/textlayerreading.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace vellumo {

namespace {

// The save format that feederSaving treats as PDF.
constexpr int kPdfFormat = 3;

} // namespace

// The callbacks capture this and read m_p only when called. This works because m_p is declared,
// and so initialised, before the procedures.
FeederWorkflow::FeederWorkflow(const AppServices& services, Panels panels, ToolbarProcedures& procedures)
    : QObject(panels.window), m_services(services), m_p(panels),
      m_idCard({panels.scanning.pipeline(), services.scanner, services.prompts, services.pump, services.printer,
                panels.document, [this] { return idCardControls(); },
                [this](bool quiet) { m_p.saving.routine().automaticSave(m_p.document.board().image(), quiet); },
                [this](bool shown) { m_p.progress.setShown(shown); },
                [this](const QString& text) { m_p.progress.percentLabel()->setText(text); },
                [this](bool enabled) { m_p.window->setEnabled(enabled); }},
               this),
      m_batch({panels.scanning.pipeline(), services.prompts, panels.document, panels.saving.list(), services.settings,
               services.clock, panels.saving.naming(), services.programDirectory, [this] { return feederControls(); },
               feederSaving()},
              this),
      m_run({panels.scanning.pipeline(), [this] { return feederControls(); }}, this),
      m_calibration({services.prompts, services.pump, panels.scanning.pipeline(), panels.document,
                     services.programDirectory, [this] { return m_p.devices.controls().parameters; },
                     [this](bool shown) { m_p.progress.setShown(shown); }},
                    this) {
    ImagePipeline& pipeline = panels.scanning.pipeline();
    // Assigning the hook replaces any correction set earlier on the same pipeline.
    pipeline.hooks().backgroundCorrection = [this](const QImage& page, const PipelineControls& controls,
                                                   const ProgressReport& progress) {
        return m_calibration.correct(page, controls, progress);
    };
    // Every sheet of either feeder mode is saved as soon as it has been handled.
    // An overlay sheet is drawn over the board, not a page of its own: it is not saved.
    connect(&pipeline, &ImagePipeline::pageHandled, this, [this](const Acquisition& acquisition, const QImage&) {
        if (acquisition.purpose == Purpose::FeederSheet && !acquisition.controls.overlay)
            m_p.saving.routine().saveSheet(m_p.document.board().image());
    });
    connect(&m_run, &FeederRun::stateChanged, this, [this](FeederRunState state) {
        // Ends only a hold this job set, so a hold by another operation stays.
        if (state == FeederRunState::Idle && m_p.document.holder() == Tr::tr(kFeederJob))
            endFeederMode2();
    });
    procedures.idCard = [this] { m_idCard.twoSided(); };
    procedures.continuousIdCards = [this] { m_idCard.continuous(); };
    procedures.feederBatch = [this] { runFeederBatch(); };
    connect(panels.menus.items().getBackground, &QAction::triggered, this,
            [this] { m_calibration.getBackgroundData(); });
}

IdCardControls FeederWorkflow::idCardControls() const {
    IdCardControls controls;
    controls.parameters = m_p.devices.controls().parameters;
    controls.showScannerDialog = m_p.menus.showScannerDialog();
    controls.use = m_p.toolbar.idSubMode() == IdSubMode::Scan ? IdCardUse::Scan : IdCardUse::Copy;
    controls.copyAutoSave = m_p.menus.items().idCopyAutoSave->isChecked();
    controls.scanAutoSave = m_p.menus.items().idScanAutoSave->isChecked();
    return controls;
}

FeederControls FeederWorkflow::feederControls() const {
    return {m_p.devices.controls().parameters, m_p.menus.showScannerDialog()};
}

FeederSaving FeederWorkflow::feederSaving() const {
    SavePanel& panel = m_p.savePanel;
    SaveRoutine& routine = m_p.saving.routine();
    // In order: whether PDF is chosen, falling back to format 0, the target folder, and deferring
    // work until the sheets being saved are done.
    return {[&panel] { return panel.format() == kPdfFormat; }, [&panel] { panel.chooseFormat(0); },
            [&panel] { return panel.folder(); },
            [&routine](std::function<void()> then) { routine.afterSheets(std::move(then)); }};
}

void FeederWorkflow::runFeederBatch() {
    // Mode Two goes to FeederRun; any other mode goes to FeederBatch.
    if (m_p.menus.feederMode() == FeederMode::Two) {
        runFeederMode2();
        return;
    }
    if (m_batch.start()) {
        FeederPromptWindow window(m_p.window);
        // The window is captured by reference. Only the guarded QPointer is used once the PDF
        // callback may outlive exec.
        connect(&window, &FeederPromptWindow::composeRequested, this, [this, &window] {
            // The PDF waits for the sheets still being saved; the window may be closed by then.
            m_batch.composePdf([this, shown = QPointer<QWidget>(&window)](std::vector<RecognitionWorkers::Load> pages,
                                                                       std::function<void(PdfTextLayers)> done) {
                readTextLayers(shown ? shown.data() : m_p.window, m_services.settings, std::move(pages),
                               std::move(done));
            });
        });
        window.exec();
    }
    // finish runs whether or not start succeeded.
    m_batch.finish();
}

void FeederWorkflow::runFeederMode2() {
    beginFeederBatch(feederSaving(), m_p.saving.list());
    {
        FeederRunWindow window(m_run, m_p.window);
        window.exec();
    }
    // The window has asked the run to stop; the sheet under way is still saved, and the batch
    // holds the page until then.
    m_p.document.setHolder(Tr::tr(kFeederJob));
    // A run that has already stopped sends no further Idle change, so the hold is ended here;
    // otherwise stateChanged ends it.
    if (!m_run.isActive())
        endFeederMode2();
}

void FeederWorkflow::endFeederMode2() {
    // The holder is checked again after the pending saves, because another operation may have
    // taken the document meanwhile.
    m_p.saving.routine().afterSheets([this] {
        if (m_p.document.holder() == Tr::tr(kFeederJob))
            m_p.document.setHolder(QString());
    });
}

} // namespace vellumo
