#pragma once

#include "scanning/imagepipeline.h"
#include "scanning/pagewait.h"

#include <QObject>
#include <functional>

namespace vellumo {

/// What button 2 does with a finished two-sided card.
enum class IdCardUse { Copy, Scan };

/// The controls the ID-card procedures read when they start.
struct IdCardControls {
    ScanParameters parameters;
    bool showScannerDialog = false; ///< "提示界面", for the first side only
    IdCardUse use = IdCardUse::Copy;
    bool copyAutoSave = false;      ///< "证件复印自动保存"
    bool scanAutoSave = false;      ///< "证件扫描自动保存"
};

/// ID cards scanned one side at a time on the flatbed and laid over each other with white as
/// transparent: the two-sided card of button 2 (printed and/or saved) and the continuous cards
/// of button 5 (saved card after card until the user says stop).
///
/// Each is a job with states, driven by the pipeline's signals and a one-second step timer; it
/// holds the page from its start to its end, so nothing else changes the card meanwhile.
class IdCard final : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        ImagePipeline& pipeline;
        Scanner& scanner;
        Prompts& prompts;
        Pump& pump;
        Printer& printer;
        PageDocument& document;
        std::function<IdCardControls()> controls;
        /// Saves the page on the board; `quiet` keeps the success message back.
        std::function<void(bool quiet)> automaticSave;
        /// The progress panel: shown or hidden, and its label.
        std::function<void(bool shown)> showProgress;
        std::function<void(const QString& text)> progressText;
        /// The main window, disabled while a continuous card is captured.
        std::function<void(bool enabled)> enableWindow;
    };

    enum class State { Idle, SideOne, SideTwo, CardSideOne, CardSideTwo };

    explicit IdCard(Collaborators collaborators, QObject* parent = nullptr);

    State state() const { return m_state; }
    /// One-second steps the sides of the current (or last) continuous card have waited.
    int stepsUsed() const { return m_stepsUsed; }

    /// Button 2: scans side one; once it is in, asks for side two, scans it within 100 steps
    /// and prints and/or saves the card. False when side one did not start.
    bool twoSided();
    /// Button 5: card after card, each saved, until "是否继续扫描" is cancelled.
    void continuous();

Q_SIGNALS:
    /// The job has ended (a card finished, failed, or the user said stop).
    void finished();

private:
    void onWaitFinished(PageWait::Outcome outcome, const QImage& page);
    void requestSideTwo();
    void finishCard(bool received);
    void askForCard();
    bool capture(State side);
    void onCapture(State side, PageWait::Outcome outcome, const QImage& page);
    void endCard();
    void drawSideTwo(QImage side);
    void setProgress(bool shown);
    void setState(State state);

    Collaborators m_c;
    PageWait m_wait;
    State m_state = State::Idle;
    IdCardControls m_controls;
    bool m_continuous = false;
    /// One-second steps both sides of a continuous card have used.
    int m_stepsUsed = 0;
};

} // namespace vellumo
