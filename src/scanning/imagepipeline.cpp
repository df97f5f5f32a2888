#include "scanning/imagepipeline.h"

#include "imaging/bitmap.h"
#include "imaging/bmpcodec.h"
#include "platform/atomicfile.h"
#include "scanning/backgroundcalibration.h"
#include "imaging/picture.h"
#include "platform/printer.h"
#include "platform/prompts.h"
#include "platform/pump.h"
#include "platform/scanner.h"
#include "settings/settingkeys.h"
#include "settings/setting.h"
#include "document/pagedocument.h"


namespace vellumo {

namespace {

constexpr quint32 kWhite = 0xFFFFFF;
constexpr int kLowResolutionWidth = 1080;
constexpr int kEndingStepMs = 100;
constexpr int kEndingSteps = 50;

const QString kBusy = QStringLiteral("扫描失败：设备忙，请等待当前扫描结束");

const QString kLowResolutionWarning = QStringLiteral(
    "系统检测到图片分辨率偏小，如果图片过小无法正常浏览请设置扫描分辨率，建议设置 300 。点击【取消】后续将不再提示");

} // namespace

ImagePipeline::ImagePipeline(Collaborators collaborators, std::function<PipelineControls()> controls,
                             PipelineHooks hooks)
    : m_c(std::move(collaborators)), m_controls(std::move(controls)), m_hooks(std::move(hooks)) {}

bool ImagePipeline::scan(const ScanParameters& parameters, bool showDialog, bool overlay, const Purpose& purpose) {
    if (parameters.remote()) {
        ModeFlags& flags = m_c.document.scan().flags;
        if (purpose)
            purpose(flags);
        const int received = m_pagesReceived;
        scanRemotely();
        // The remote scan has run its whole course: a purpose its page did not use up is void.
        flags.clearPurpose();
        return m_pagesReceived > received;
    }
    if (!claimScanner(purpose))
        return false;
    if (!overlay && !m_c.document.scan().flags.idSideOnePending) {
        m_c.document.board().clear();
        m_c.document.boardEdited();
    }
    return start(parameters, {true, showDialog, false});
}

bool ImagePipeline::acquire(const ScanParameters& parameters, Acquisition how, const Purpose& purpose) {
    // The acquisition whose page is being handled has usually brought its last page and is
    // only finishing.
    if (m_handling && m_c.scanner.isBusy())
        m_c.pump.waitWhile([this] { return m_c.scanner.isBusy(); }, kEndingStepMs, kEndingSteps);
    return claimScanner(purpose) && start(parameters, how);
}

void ImagePipeline::scanRemotely() {
    if (m_hooks.remoteScan)
        m_hooks.remoteScan();
}

bool ImagePipeline::claimScanner(const Purpose& purpose) {
    if (m_c.scanner.isBusy()) {
        m_c.prompts.message(kBusy, PromptIcon::Error);
        return false;
    }
    if (purpose)
        purpose(m_c.document.scan().flags);
    return true;
}

bool ImagePipeline::start(const ScanParameters& parameters, Acquisition how) {
    ScanState& state = m_c.document.scan();
    const std::uint64_t serial = ++state.acquisition;
    m_pagesArrived = 0;
    Status started = applyScanSettings(m_c.scanner, parameters, how.withFrame, state.hostState);
    m_emptyFeederIsEnd = how.emptyFeederIsEnd ? serial : 0;
    if (started)
        started = how.oneSheet ? m_c.scanner.acquireSheet(how.showDialog) : m_c.scanner.acquire(how.showDialog, how.feeder);
    if (started)
        return true;
    // The user's own cancel needs no error box.
    endWithoutPage(serial, started.error() == kScanCancelled ? QString() : started.error());
    return false;
}

void ImagePipeline::endWithoutPage(std::uint64_t acquisition, const QString& message) {
    ScanState& state = m_c.document.scan();
    state.hostState = QStringLiteral("0");
    state.flags.clearPurpose();
    state.failedAcquisition = acquisition;
    if (!message.isEmpty())
        m_c.prompts.message(QStringLiteral("扫描失败：") + message, PromptIcon::Error);
}

void ImagePipeline::onAcquisitionFailed(const QString& message) {
    const std::uint64_t acquisition = m_c.document.scan().acquisition;
    const bool feederRanEmpty = message == kFeederEmpty && acquisition == m_emptyFeederIsEnd;
    endWithoutPage(acquisition, feederRanEmpty ? QString() : message);
}

void ImagePipeline::onAcquisitionFinished() {
    const ScanState& state = m_c.document.scan();
    if (m_pagesArrived == 0 && !state.failed(state.acquisition))
        endWithoutPage(state.acquisition, QString());
}

QImage ImagePipeline::turned(const QImage& page) const {
    if (!m_now.autoTurn || *m_now.autoTurn == 0)
        return page;
    auto bitmap = Bitmap::fromImage(page);
    if (!bitmap)
        return page;
    auto result = bitmap->rotated(*m_now.autoTurn, kWhite);
    return result ? result->image() : page;
}

void ImagePipeline::warnIfLowResolution(int width) {
    FlagSetting silenced(m_c.settings, keys::kLowResolutionSilenced);
    if (width >= kLowResolutionWidth || silenced.value())
        return;
    if (!m_c.prompts.confirm(kLowResolutionWarning, PromptIcon::Information))
        silenced.set(true);
}

void ImagePipeline::writeBackgroundData(const QImage& page) {
    const QString file = backgroundDataFile(m_c.programDirectory, m_now.deviceText, m_now.resolutionText);
    if (const Status written = writeFileAtomically(file, encodeBmp(page)); !written)
        m_c.prompts.message(QStringLiteral("背景数据保存失败：") + written.error(), PromptIcon::Error);
}

ProgressReport ImagePipeline::progressReport() {
    return [this](int percent) {
        if (m_hooks.progress)
            m_hooks.progress(percent);
        m_c.pump.dispatch();
    };
}

QImage ImagePipeline::cleanUp(const QImage& image, quint32 colour, CleanUpTarget mode) {
    if (m_now.backgroundCorrection)
        return m_hooks.backgroundCorrection ? m_hooks.backgroundCorrection(image, progressReport()) : image;
    QImage result = image.convertToFormat(QImage::Format_RGB32);
    if (m_hooks.showProgress)
        m_hooks.showProgress(true);
    const ProgressReport report = progressReport();
    report(0);
    snapNearColours(result, mode == CleanUpTarget::White ? kWhite : colour, m_c.document.scan().colourTolerance, report);
    if (m_hooks.showProgress)
        m_hooks.showProgress(false);
    return result;
}

QImage ImagePipeline::drawSecondSide(const QImage& side) {
    const QImage snapped = cleanUp(side, kWhite, CleanUpTarget::Colour);
    DrawingSurface& board = m_c.document.board();
    board.drawPicture(snapped, 0, 0, board.width(), board.height(), kWhite);
    return snapped;
}

QImage ImagePipeline::compose(const QImage& page, bool& plainPage, bool received) {
    DrawingSurface& board = m_c.document.board();
    const int w = board.width(), h = board.height();
    plainPage = false;
    ModeFlags& flags = m_c.document.scan().flags;
    if (flags.idSideOnePending) {
        if (received)
            board.drawPicture(page, 0, 0, w, h, kWhite);
        else
            board.drawPicture(page, 0, 0, w, h);
        return page;
    }
    // A received second side is composed by the run that asked for it.
    if (flags.idSideTwoPending && received)
        return page;
    if (flags.idSideTwoPending)
        return drawSecondSide(page);
    if (m_now.overlay) {
        const QImage layer = cleanUp(page, m_now.transparentColour, CleanUpTarget::Colour);
        board.drawPicture(layer, 0, 0, w, h, m_now.transparentColour);
        return layer;
    }
    plainPage = true;
    if (!m_now.backgroundPicture.isEmpty()) {
        auto background = Picture::fromFile(m_now.backgroundPicture);
        if (background) {
            board.clear();
            board.drawPicture(background->image(), 0, 0, w, h);
            board.drawPicture(cleanUp(page, kWhite, CleanUpTarget::White), 0, 0, w, h, kWhite);
            return board.image();
        }
        m_c.prompts.message(QStringLiteral("背景图片无法使用：") + background.error(), PromptIcon::Error);
    }
    board.drawPicture(page, 0, 0, w, h);
    return page;
}

void ImagePipeline::printPage(const QImage& picture) {
    if (const Status printed = m_c.printer.printPage(picture); !printed)
        m_c.prompts.message(printed.error(), PromptIcon::Error);
}

void ImagePipeline::onImageEvent(const QByteArray& bmp) {
    const std::uint64_t acquisition = m_c.document.scan().acquisition;
    ++m_pagesArrived;
    if (m_handling == acquisition) {
        m_waiting.push_back({acquisition, bmp});
        return;
    }
    const std::optional<std::uint64_t> outer = m_handling;
    m_handling = acquisition;
    handle(bmp);
    for (auto next = m_waiting.begin(); next != m_waiting.end();) {
        if (next->acquisition != acquisition) {
            ++next;
            continue;
        }
        const QByteArray page = std::move(next->bmp);
        m_waiting.erase(next);
        handle(page);
        next = m_waiting.begin();
    }
    m_handling = outer;
}

void ImagePipeline::onReceivedImage(const QByteArray& bmp) {
    ++m_pagesReceived;
    handle(bmp, true);
}

void ImagePipeline::handle(const QByteArray& bmp, bool received) {
    m_now = m_controls ? m_controls() : PipelineControls{};
    PageDocument& document = m_c.document;
    ScanState& state = document.scan();
    ModeFlags& flags = state.flags;
    auto decoded = decodeBmp(bmp);
    if (!decoded) {
        endWithoutPage(state.acquisition, decoded.error());
        return;
    }
    const QImage page = received ? decoded.value() : turned(decoded.value());
    const int w = page.width(), h = page.height();

    if (flags.remoteScan && !received) {
        if (m_hooks.remoteHandOver)
            m_hooks.remoteHandOver(encodeBmp(page));
        return;
    }
    if (flags.backgroundCapturePending && !received) {
        writeBackgroundData(page);
        state.hostState = QStringLiteral("0");
        flags.backgroundCapturePending = false;
        return;
    }
    document.rotationBase().angle = 0;
    document.board().setSize(w, h);
    warnIfLowResolution(w);
    document.log().write(QStringLiteral("   获取到图像 宽度【 %1 】  高度【 %2 】").arg(w).arg(h));
    document.boardEdited();
    if (flags.captureOnly) {
        state.capturedImage = page;
        flags.captureOnly = false;
        return;
    }
    document.board().setSize(w, h);
    bool plainPage = false;
    const QImage shown = compose(page, plainPage, received);
    document.takeBoardAsPage();

    // Sheets of a feeder batch are saved one by one, in either feeder mode.
    if (!received && plainPage && flags.feederBatch && m_hooks.saveFeederSheet)
        m_hooks.saveFeederSheet();
    if (flags.copyPending) {
        printPage(shown);
        flags.copyPending = false;
    } else if (flags.idSideOnePending && m_hooks.secondSide) {
        m_hooks.secondSide(received);
    }
    flags.scannerWait = false;
    flags.idSideTwoPending = false;
    flags.feederPage = false;
    state.hostState = QStringLiteral("0");
}

} // namespace vellumo
