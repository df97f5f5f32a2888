#include "scanning/feederrun.h"

#include "document/pagedocument.h"
#include "platform/scanner.h"

namespace vellumo {

namespace {

constexpr int kTickMs = 20;

} // namespace

FeederRun::FeederRun(Collaborators collaborators, QObject* parent) : QObject(parent), m_c(std::move(collaborators)) {
    m_tick.setInterval(kTickMs);
    connect(&m_tick, &QTimer::timeout, this, &FeederRun::advance);
}

void FeederRun::toggle(int count) {
    switch (m_state) {
    case FeederRunState::Idle:
        m_count = std::max(0, count);
        m_taken = 0;
        [[fallthrough]];
    case FeederRunState::Paused:
        m_firstSheet = true;
        setState(FeederRunState::Running);
        takeNextSheet();
        break;
    case FeederRunState::Running: setState(FeederRunState::Pausing); break;
    case FeederRunState::Pausing: setState(FeederRunState::Running); break;
    case FeederRunState::Stopping: break;
    }
}

void FeederRun::stop() {
    if (m_state == FeederRunState::Running || m_state == FeederRunState::Pausing)
        setState(m_sheet ? FeederRunState::Stopping : FeederRunState::Idle);
    else if (m_state == FeederRunState::Paused)
        setState(FeederRunState::Idle);
}

void FeederRun::advance() {
    if (m_sheet) {
        const ScanState& scan = m_c.document.scan();
        if (scan.flags.feederPage || m_c.scanner.isBusy())
            return;
        const bool failed = scan.failed(*m_sheet);
        m_sheet.reset();
        if (failed) {
            setState(FeederRunState::Idle);
            return;
        }
        ++m_taken;
    }
    switch (m_state) {
    case FeederRunState::Running:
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
    const ImagePipeline::Acquisition how{true, controls.showScannerDialog && m_firstSheet, false, true, m_taken > 0};
    m_firstSheet = false;
    if (!m_c.pipeline.acquire(controls.parameters, how, [](ModeFlags& flags) { flags.feederPage = true; })) {
        setState(FeederRunState::Idle);
        return;
    }
    m_sheet = m_c.document.scan().acquisition;
}

void FeederRun::setState(FeederRunState state) {
    const bool changed = state != m_state;
    m_state = state;
    if (!isActive())
        m_tick.stop();
    else if (!m_tick.isActive())
        m_tick.start();
    if (changed)
        Q_EMIT stateChanged(state);
}

} // namespace vellumo
