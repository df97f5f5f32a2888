#include "scanning/idcard.h"

#include "document/pagedocument.h"
#include "platform/printer.h"
#include "platform/prompts.h"
#include "platform/pump.h"
#include "platform/scanner.h"
#include "platform/tr.h"

#include <QTimer>

namespace vellumo {

namespace {

constexpr quint32 kWhite = 0xFFFFFF;
constexpr int kSteps = 100;
/// The colour tolerance after a continuous card, kept until the program ends or "色差值" is set.
constexpr int kContinuousTolerance = 20;

constexpr const char* kTurnCard = QT_TRANSLATE_NOOP("Vellumo", "准备好复印第二面后请点击【确定】");
constexpr const char* kSideTwoFailed = QT_TRANSLATE_NOOP("Vellumo", "扫描第二面失败");
constexpr const char* kContinue = QT_TRANSLATE_NOOP("Vellumo", "是否继续扫描");
constexpr const char* kTwoSidedJob = QT_TRANSLATE_NOOP("Vellumo", "证件复印");
constexpr const char* kContinuousJob = QT_TRANSLATE_NOOP("Vellumo", "连续扫描证件");

const ImagePipeline::StartOptions kWithoutFrame{false, false, false};

} // namespace

IdCard::IdCard(Collaborators collaborators, QObject* parent)
    : QObject(parent), m_c(std::move(collaborators)), m_wait(m_c.pipeline) {
    connect(&m_wait, &PageWait::finished, this, &IdCard::onWaitFinished);
}

void IdCard::setState(State state) {
    m_state = state;
    if (state == State::Idle) {
        m_c.document.setHolder(QString());
        Q_EMIT finished();
    }
}

bool IdCard::twoSided() {
    m_controls = m_c.controls();
    m_continuous = false;
    m_wait.watch(m_c.pipeline.nextSerial());
    m_c.document.setHolder(Tr::tr(kTwoSidedJob));
    m_state = State::SideOne;
    if (m_c.pipeline.scan(m_controls.parameters, m_controls.showScannerDialog, Purpose::IdSideOne))
        return true;
    m_wait.stop();
    setState(State::Idle);
    return false;
}

void IdCard::onWaitFinished(PageWait::Outcome outcome, const QImage& page) {
    switch (m_state) {
    case State::SideOne:
        if (outcome == PageWait::Outcome::Page)
            requestSideTwo();
        else
            setState(State::Idle);
        return;
    case State::SideTwo:
        if (outcome == PageWait::Outcome::Page) {
            finishCard(m_controls.parameters.remote());
        } else if (outcome == PageWait::Outcome::TimedOut) {
            // A side that came later would be drawn over a card that is no longer waited for.
            m_c.scanner.cancel();
            m_c.prompts.message(Tr::tr(kSideTwoFailed), PromptIcon::Error);
        } else if (m_controls.parameters.remote()) {
            // A shared scanner's host ends a scan it could not finish without a message of its own.
            m_c.prompts.message(Tr::tr(kSideTwoFailed), PromptIcon::Error);
        }
        setState(State::Idle);
        return;
    case State::CardSideOne:
    case State::CardSideTwo: onCapture(m_state, outcome, page); return;
    case State::Idle: return;
    }
}

/// Side one is on the board: side two is scanned on the same device, without frame and dialog.
void IdCard::requestSideTwo() {
    m_c.prompts.beep();
    m_c.prompts.message(Tr::tr(kTurnCard), PromptIcon::None);
    m_state = State::SideTwo;
    m_wait.watch(m_c.pipeline.nextSerial(), kSteps);
    if (!m_c.pipeline.acquire(m_controls.parameters, kWithoutFrame, Purpose::IdSideTwo)) {
        m_wait.stop();
        setState(State::Idle);
    }
}

void IdCard::finishCard(bool received) {
    // A card from a shared scanner is printed in either sub-mode and never saved automatically.
    if (received || m_controls.use == IdCardUse::Copy) {
        if (const Status printed = m_c.printer.printPage(m_c.document.board().image()); !printed)
            m_c.prompts.message(printed.error(), PromptIcon::Error);
    }
    const bool save = m_controls.use == IdCardUse::Copy ? m_controls.copyAutoSave : m_controls.scanAutoSave;
    if (!received && save && m_c.automaticSave)
        m_c.automaticSave(false);
}

void IdCard::continuous() {
    m_continuous = true;
    askForCard();
}

/// "是否继续扫描": OK captures the next card, Cancel ends the job.
void IdCard::askForCard() {
    if (!m_c.prompts.confirm(Tr::tr(kContinue), PromptIcon::Information)) {
        m_continuous = false;
        setState(State::Idle);
        return;
    }
    if (m_c.enableWindow)
        m_c.enableWindow(false);
    m_c.document.setHolder(Tr::tr(kContinuousJob));
    m_controls = m_c.controls();
    m_stepsUsed = 0;
    if (!capture(State::CardSideOne))
        endCard();
}

/// One capture-only scan, on the shared scanner of a remote entry or the local one, waited for
/// within the steps the card has left.
bool IdCard::capture(State side) {
    m_state = side;
    m_wait.watch(m_c.pipeline.nextSerial(), kSteps - m_stepsUsed);
    if (m_c.pipeline.acquire(m_controls.parameters, kWithoutFrame, Purpose::CardCapture))
        return true;
    m_wait.stop();
    return false;
}

void IdCard::onCapture(State side, PageWait::Outcome outcome, const QImage& page) {
    m_stepsUsed += m_wait.stepsTaken();
    if (outcome != PageWait::Outcome::Page) {
        if (outcome == PageWait::Outcome::TimedOut && !m_controls.parameters.remote())
            m_c.scanner.cancel();
        // The card ends as it stands, silently.
        setProgress(false);
        endCard();
        return;
    }
    if (side == State::CardSideOne) {
        m_c.document.drawOnBoard(page);
        m_c.document.takeBoardAsPage();
        m_c.prompts.beep();
        m_c.prompts.message(Tr::tr(kTurnCard), PromptIcon::None);
        m_c.document.scan().colourTolerance = kContinuousTolerance;
        if (!capture(State::CardSideTwo)) {
            setProgress(false);
            endCard();
        }
        return;
    }
    drawSideTwo(page);
    endCard();
}

/// The card as it stands is saved; then the next one is offered, from the event loop.
void IdCard::endCard() {
    m_state = State::Idle;
    if (m_c.automaticSave)
        m_c.automaticSave(true);
    if (m_c.enableWindow)
        m_c.enableWindow(true);
    QTimer::singleShot(0, this, [this] {
        if (m_continuous)
            askForCard();
    });
}

void IdCard::drawSideTwo(QImage side) {
    side = side.convertToFormat(QImage::Format_RGB32);
    setProgress(true);
    snapNearColours(side, kWhite, m_c.document.scan().colourTolerance, [this](int percent) {
        if (m_c.progressText)
            m_c.progressText(QString::number(percent) + QStringLiteral("%"));
        m_c.pump.dispatch();
    });
    if (m_c.progressText)
        m_c.progressText(Tr::tr("正在画入图片"));
    m_c.document.drawOnBoard(side, kWhite);
    m_c.document.takeBoardAsPage();
    setProgress(false);
}

void IdCard::setProgress(bool shown) {
    if (m_c.showProgress)
        m_c.showProgress(shown);
}

} // namespace vellumo
