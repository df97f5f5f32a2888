/*
 * Runs feeder mode 2 as a state machine over single-sheet acquisitions. toggle() and stop() move
 * the run between its states, and takeNextSheet() asks the pipeline for one sheet and keeps its
 * serial in m_sheet. The pipeline's acquisitionEnded signal brings control back through
 * onSheetEnded(), which queues advance(). advance() then takes another sheet, pauses or goes idle,
 * depending on the state and the count. A pause or stop takes effect only between sheets, because
 * m_sheet stays set while a sheet is under way.
 */
#include "scanning/feederrun.h"

namespace vellumo {

FeederRun::FeederRun(Collaborators collaborators, QObject* parent) : QObject(parent), m_c(std::move(collaborators)) {
    connect(&m_c.pipeline, &ImagePipeline::acquisitionEnded, this, &FeederRun::onSheetEnded);
}

void FeederRun::toggle(int count) {
    switch (m_state) {
    case FeederRunState::Idle:
        // A negative count becomes 0, which means until the feeder is empty. A resume from Paused
        // skips this reset, so m_taken keeps counting across pauses.
        m_count = std::max(0, count);
        m_taken = 0;
        [[fallthrough]];
    case FeederRunState::Paused:
        m_firstSheet = true;
        setState(FeederRunState::Running);
        takeNextSheet();
        break;
    case FeederRunState::Running: setState(FeederRunState::Pausing); break;
    // Pressing again before the current sheet is in cancels the pause.
    case FeederRunState::Pausing: setState(FeederRunState::Running); break;
    case FeederRunState::Stopping: break;
    }
}

void FeederRun::stop() {
    // With no sheet under way, nothing would end the run later, so it goes straight to Idle.
    if (m_state == FeederRunState::Running || m_state == FeederRunState::Pausing)
        setState(m_sheet ? FeederRunState::Stopping : FeederRunState::Idle);
    else if (m_state == FeederRunState::Paused)
        setState(FeederRunState::Idle);
}

void FeederRun::onSheetEnded(const Acquisition& acquisition, bool pageArrived) {
    // Ends of acquisitions that this run did not start are ignored.
    if (acquisition.serial != m_sheet)
        return;
    m_sheet.reset();
    // No page means the sheet failed or the feeder was empty; either way the run ends.
    if (!pageArrived) {
        setState(FeederRunState::Idle);
        return;
    }
    ++m_taken;
    // The next sheet starts from the event loop, once the pipeline has finished this one.
    QMetaObject::invokeMethod(this, &FeederRun::advance, Qt::QueuedConnection);
}

void FeederRun::advance() {
    if (m_sheet)
        return;
    switch (m_state) {
    case FeederRunState::Running:
        // With count 3, the third sheet makes m_taken 3, and the run goes Idle. With count 0 this
        // never ends the run; a sheet that ends without a page does.
        if (m_count > 0 && m_taken >= m_count)
            setState(FeederRunState::Idle);
        else
            takeNextSheet();
        break;
    case FeederRunState::Pausing: setState(FeederRunState::Paused); break;
    case FeederRunState::Stopping: setState(FeederRunState::Idle); break;
    default: break;
    }
}

void FeederRun::takeNextSheet() {
    const FeederControls controls = m_c.controls();
    // The scanner's own dialog once per start or resume, not before every sheet.
    // A feeder empty from the start is worth saying; one emptied by the run is its end.
    const ImagePipeline::StartOptions how{true, controls.showScannerDialog && m_firstSheet, false, true, m_taken > 0};
    m_firstSheet = false;
    m_sheet = m_c.pipeline.acquire(controls.parameters, how, Purpose::FeederSheet);
    // The pipeline has already reported a busy scanner or a failed start. No acquisitionEnded will
    // follow, so the run ends here.
    if (!m_sheet)
        setState(FeederRunState::Idle);
}

void FeederRun::setState(FeederRunState state) {
    // Signals only real changes, so setting Idle twice emits once.
    const bool changed = state != m_state;
    m_state = state;
    if (changed)
        Q_EMIT stateChanged(state);
}

} // namespace vellumo
