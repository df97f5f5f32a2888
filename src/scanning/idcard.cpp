#include "scanning/idcard.h"

#include "document/pagedocument.h"
#include "imaging/picture.h"
#include "platform/printer.h"
#include "platform/prompts.h"
#include "platform/pump.h"
#include "platform/scanner.h"

namespace vellumo {

namespace {

constexpr quint32 kWhite = 0xFFFFFF;
constexpr int kStepMs = 1000;
constexpr int kSteps = 100;
/// The colour tolerance after a continuous card, kept until the program ends or "色差值" is set.
constexpr int kContinuousTolerance = 20;

const QString kTurnCard = QStringLiteral("准备好复印第二面后请点击【确定】");
const QString kSideTwoFailed = QStringLiteral("扫描第二面失败");
const QString kContinue = QStringLiteral("是否继续扫描");

const ImagePipeline::Acquisition kWithoutFrame{false, false, false};

} // namespace

IdCard::IdCard(Collaborators collaborators) : m_c(std::move(collaborators)) {}

bool IdCard::twoSided() {
    const IdCardControls controls = m_c.controls();
    m_c.document.board().clear();
    m_c.document.boardEdited();
    return m_c.pipeline.scan(controls.parameters, controls.showScannerDialog, controls.overlay,
                             [](ModeFlags& flags) { flags.idSideOnePending = true; });
}

void IdCard::secondSide(bool received) {
    // The remote scan of side two starts on a cleared board: side one is kept to be redrawn.
    const QImage sideOne = received ? m_c.document.board().image() : QImage();
    m_c.prompts.beep();
    m_c.prompts.message(kTurnCard, PromptIcon::None);
    const IdCardControls controls = m_c.controls();
    if (requestSideTwo(controls, received) && (!received || layReceivedSideTwo(sideOne)))
        finishCard(controls, received);
    m_c.document.scan().flags.idSideTwoPending = false;
}

/// Scans side two on the device of side one; true when it has come within the wait.
bool IdCard::requestSideTwo(const IdCardControls& controls, bool received) {
    ModeFlags& flags = m_c.document.scan().flags;
    const auto sideTwo = [](ModeFlags& f) {
        f.idSideTwoPending = true;
        f.idSideOnePending = false;
    };
    if (received) {
        sideTwo(flags);
        m_c.pipeline.scanRemotely();
        return waitForSideTwo(std::nullopt);
    }
    const bool started = m_c.pipeline.acquire(controls.parameters, kWithoutFrame, sideTwo);
    flags.idSideOnePending = false;
    return started && waitForSideTwo(m_c.document.scan().acquisition);
}

/// True when side two was handled; a failure of a local acquisition has been reported by the
/// pipeline, a timeout here.
bool IdCard::waitForSideTwo(std::optional<std::uint64_t> acquisition) {
    const ScanState& state = m_c.document.scan();
    const auto failed = [&] { return acquisition && state.failed(*acquisition); };
    m_c.pump.waitWhile([&] { return state.flags.idSideTwoPending && !failed(); }, kStepMs, kSteps);
    if (failed())
        return false;
    if (!state.flags.idSideTwoPending)
        return true;
    // A side that came later would be taken for a plain page.
    if (acquisition)
        m_c.scanner.cancel();
    m_c.prompts.message(kSideTwoFailed, PromptIcon::Error);
    return false;
}

/// A received side two is handled without being drawn; it is laid over side one from the file
/// its transfer wrote, as a scanned side two is.
bool IdCard::layReceivedSideTwo(const QImage& sideOne) {
    const PipelineHooks& hooks = m_c.pipeline.hooks();
    const Result<Picture> sideTwo = Picture::fromFile(hooks.receivedFile ? hooks.receivedFile() : QString());
    if (!sideTwo) {
        m_c.prompts.message(kSideTwoFailed + QStringLiteral("：") + sideTwo.error(), PromptIcon::Error);
        return false;
    }
    DrawingSurface& board = m_c.document.board();
    board.drawPicture(sideOne, 0, 0, board.width(), board.height());
    m_c.pipeline.drawSecondSide(sideTwo.value().image());
    m_c.document.takeBoardAsPage();
    return true;
}

void IdCard::finishCard(const IdCardControls& controls, bool received) {
    // A card from a shared scanner is printed in either sub-mode and never saved automatically.
    if (received ? !m_continuousRunning : controls.use == IdCardUse::Copy) {
        if (const Status printed = m_c.printer.printPage(m_c.document.board().image()); !printed)
            m_c.prompts.message(printed.error(), PromptIcon::Error);
    }
    const bool save = controls.use == IdCardUse::Copy ? controls.copyAutoSave : controls.scanAutoSave;
    if (received || !save || !m_c.automaticSave)
        return;
    ModeFlags& flags = m_c.document.scan().flags;
    flags.quietBatch = false;
    flags.scannerWait = false;
    m_c.automaticSave();
}

void IdCard::continuous() {
    ModeFlags& flags = m_c.document.scan().flags;
    flags.quietBatch = true;
    m_continuousRunning = true;
    while (m_c.prompts.confirm(kContinue, PromptIcon::Information)) {
        if (m_c.enableWindow)
            m_c.enableWindow(false);
        flags.scannerWait = true;
        captureTwoSides();
        if (m_c.automaticSave)
            m_c.automaticSave();
        if (m_c.enableWindow)
            m_c.enableWindow(true);
    }
    m_continuousRunning = false;
    flags.quietBatch = false;
}

/// Both sides of one continuous card; a side that does not come within the steps left of the
/// hundred they share ends the card as it stands.
void IdCard::captureTwoSides() {
    ScanState& state = m_c.document.scan();
    const ScanParameters parameters = m_c.controls().parameters;
    int stepsUsed = 0;
    if (!capture(parameters, stepsUsed))
        return;
    const QImage sideOne = state.capturedImage;
    DrawingSurface& board = m_c.document.board();
    board.drawPicture(sideOne, 0, 0, board.width(), board.height());
    m_c.document.takeBoardAsPage();
    m_c.prompts.beep();
    m_c.prompts.message(kTurnCard, PromptIcon::None);
    state.colourTolerance = kContinuousTolerance;
    if (!capture(parameters, stepsUsed))
        return;
    // A remote scan starts on a cleared board.
    if (parameters.remote())
        board.drawPicture(sideOne, 0, 0, board.width(), board.height());
    drawSideTwo(state.capturedImage);
    state.flags.scannerWait = false;
}

/// One capture-only scan, on the shared scanner of a remote entry (over when it returns) or the
/// local one, waited for within the steps left; false when it did not come.
bool IdCard::capture(const ScanParameters& parameters, int& stepsUsed) {
    ScanState& state = m_c.document.scan();
    state.capturedImage = QImage();
    const auto captureOnly = [](ModeFlags& flags) { flags.captureOnly = true; };
    const bool remote = parameters.remote();
    bool started = true;
    if (remote) {
        captureOnly(state.flags);
        m_c.pipeline.scanRemotely();
    } else {
        started = m_c.pipeline.acquire(parameters, kWithoutFrame, captureOnly);
    }
    const std::uint64_t acquisition = state.acquisition;
    const auto failed = [&] { return !remote && state.failed(acquisition); };
    if (started)
        m_c.pump.waitWhile([&] { return state.flags.captureOnly && !failed(); }, kStepMs, kSteps - stepsUsed,
                           [&](int) { ++stepsUsed; });
    if (started && !state.flags.captureOnly && !state.capturedImage.isNull())
        return true;
    if (started && state.flags.captureOnly && !remote)
        m_c.scanner.cancel();
    state.flags.captureOnly = false;
    setProgress(false);
    state.flags.scannerWait = false;
    return false;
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
        m_c.progressText(QStringLiteral("正在画入图片"));
    DrawingSurface& board = m_c.document.board();
    board.drawPicture(side, 0, 0, board.width(), board.height(), kWhite);
    m_c.document.takeBoardAsPage();
    setProgress(false);
}

void IdCard::setProgress(bool shown) {
    if (m_c.showProgress)
        m_c.showProgress(shown);
}

} // namespace vellumo
