#pragma once

#include "scanning/feederbatch.h"

#include <QObject>
#include <cstdint>
#include <optional>

namespace vellumo {

enum class FeederRunState {
    Idle,     ///< no run: "开始" starts one
    Running,  ///< taking sheet after sheet
    Pausing,  ///< "暂停" pressed: pauses once the current sheet is in
    Paused,   ///< "开始" resumes
    Stopping, ///< "终止" pressed or the window closed: ends once the current sheet is in
};

/// Feeder mode 2: takes the feeder's sheets one acquisition each, so that the run can pause,
/// resume and stop between sheets. A sheet counts once its acquisition has ended with its page
/// (saved and listed as a feeder sheet). A run of n sheets ends after n; a run of 0 ends when the feeder is empty. A failed
/// sheet ends the run (the failure is reported once, by the pipeline); the sheets before it
/// stay saved. Everything runs from the event loop: nothing here blocks or waits.
class FeederRun final : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        ImagePipeline& pipeline;
        std::function<FeederControls()> controls;
    };

    explicit FeederRun(Collaborators collaborators, QObject* parent = nullptr);

    FeederRunState state() const { return m_state; }
    /// Sheets taken since the run started.
    int sheetsTaken() const { return m_taken; }
    /// A sheet may still be under way: not idle and not paused.
    bool isActive() const { return m_state != FeederRunState::Idle && m_state != FeederRunState::Paused; }

    /// "开始" / "暂停": starts a run of `count` sheets (0: until the feeder is empty), pauses it
    /// after the current sheet, or resumes it.
    void toggle(int count);
    /// "终止": ends the run after the current sheet.
    void stop();

Q_SIGNALS:
    void stateChanged(FeederRunState state);

private:
    void onSheetEnded(const Acquisition& acquisition, bool pageArrived);
    void advance();
    void takeNextSheet();
    void setState(FeederRunState state);

    Collaborators m_c;
    FeederRunState m_state = FeederRunState::Idle;
    std::optional<std::uint64_t> m_sheet;
    int m_count = 0;
    int m_taken = 0;
    bool m_firstSheet = true;
};

} // namespace vellumo
