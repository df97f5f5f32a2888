/*
 * Turns scanner acquisitions into pages. scan() and acquire() start a local or remote acquisition,
 * and begin() records each one with a serial on the m_running stack. The scanner's image, failure
 * and finish callbacks arrive at onImageEvent(), onAcquisitionFailed() and
 * onAcquisitionFinished(). Each page is decoded and turned, then either sent on for a client,
 * handed over as it is, or composed onto the document's board and taken as a page. end() pops the
 * top acquisition and emits acquisitionEnded, but it defers while that acquisition's page is being
 * handled, because handling pumps events and may start a nested acquisition. m_handling and m_now
 * hold the acquisition being handled and its controls.
 */
#include "scanning/imagepipeline.h"

#include "document/pagedocument.h"
#include "imaging/bitmap.h"
#include "imaging/bmpcodec.h"
#include "imaging/picture.h"
#include "platform/prompts.h"
#include "platform/pump.h"
#include "platform/scanner.h"
#include "platform/tr.h"
#include "settings/setting.h"
#include "settings/settingkeys.h"

namespace vellumo {

namespace {

constexpr quint32 kWhite = 0xFFFFFF;
// Pages narrower than this many pixels lead to the low-resolution prompt.
constexpr int kLowResolutionWidth = 1080;

constexpr const char* kBusy = QT_TRANSLATE_NOOP("Vellumo", "扫描失败：设备忙，请等待当前扫描结束");

constexpr const char* kLowResolutionWarning = QT_TRANSLATE_NOOP("Vellumo",
    "系统检测到图片分辨率偏小，如果图片过小无法正常浏览请设置扫描分辨率，建议设置 300 。点击【取消】后续将不再提示");

} // namespace

ImagePipeline::ImagePipeline(Collaborators collaborators, std::function<PipelineControls()> controls,
                             PipelineHooks hooks, QObject* parent)
    : QObject(parent), m_c(std::move(collaborators)), m_controls(std::move(controls)), m_hooks(std::move(hooks)) {}

std::optional<std::uint64_t> ImagePipeline::scan(const ScanParameters& parameters, bool showDialog, Purpose purpose) {
    // A remote entry skips the busy check, because the local scanner is not used for it.
    if (!parameters.remote() && !claimScanner())
        return std::nullopt;
    const PipelineControls controls = m_controls ? m_controls() : PipelineControls{};
    // In overlay mode the board is kept, so the new page is drawn over the old one. Side one of an
    // ID card always starts from an empty board.
    if (!controls.overlay || purpose == Purpose::IdSideOne)
        m_c.document.clearBoard();
    if (parameters.remote())
        return runRemotely(purpose);
    return start(parameters, {true, showDialog, false}, purpose);
}

std::optional<std::uint64_t> ImagePipeline::acquire(const ScanParameters& parameters, StartOptions how,
                                                    Purpose purpose) {
    // Unlike scan(), acquire() never clears the board.
    if (parameters.remote())
        return runRemotely(purpose);
    if (!claimScanner())
        return std::nullopt;
    return start(parameters, how, purpose);
}

Acquisition ImagePipeline::begin(Purpose purpose, bool received) {
    // m_serial is pre-incremented, so serials start at 1, and 0 is free to mean none. The controls
    // are read once here and kept with the acquisition, so its later pages use the settings in
    // force when it began.
    m_running.push_back({Acquisition{++m_serial, purpose, m_controls ? m_controls() : PipelineControls{}, received}});
    return m_running.back().acquisition;
}

std::optional<std::uint64_t> ImagePipeline::runRemotely(Purpose purpose) {
    // begin(), the hook and end() all run in this one call. The acquisition is on the stack only
    // while remoteScan runs, and acquisitionEnded is emitted before its serial is returned.
    const std::uint64_t serial = begin(purpose, true).serial;
    if (m_hooks.remoteScan)
        m_hooks.remoteScan();
    end();
    return serial;
}

bool ImagePipeline::canStart() const {
    // Only a page's own handling may start another acquisition before its acquisition has ended,
    // and only once the scanner has finished it.
    const bool finishing = !m_running.empty() && m_running.back().endPending;
    // An empty stack with an idle scanner may start. So may the page handler of an acquisition
    // whose end is already pending, which nests the new acquisition above it.
    return !m_c.scanner.isBusy() && (m_running.empty() || finishing);
}

bool ImagePipeline::claimScanner() {
    if (!canStart()) {
        m_c.prompts.message(Tr::tr(kBusy), PromptIcon::Error);
        return false;
    }
    return true;
}

std::optional<std::uint64_t> ImagePipeline::start(const ScanParameters& parameters, StartOptions how,
                                                  Purpose purpose) {
    const std::uint64_t serial = begin(purpose, false).serial;
    ScanState& state = m_c.document.scan();
    // A scan for another machine keeps the host state "2", not a local scan's "3".
    QString remoteState;
    // The local remoteState absorbs the host state, so a scan for another machine leaves the
    // document's hostState alone.
    Status started =
        applyScanSettings(m_c.scanner, parameters, how.withFrame, forAnotherMachine(purpose) ? remoteState : state.hostState);
    // There is a single slot, so only the most recent start may treat an empty feeder as its end.
    m_emptyFeederIsEnd = how.emptyFeederIsEnd ? serial : 0;
    // If applying the settings failed, the acquisition is never started.
    if (started)
        started = how.oneSheet ? m_c.scanner.acquireSheet(how.showDialog) : m_c.scanner.acquire(how.showDialog, how.feeder);
    if (started)
        return serial;
    // The user's own cancel needs no error box.
    if (started.error() != Tr::tr(kScanCancelled))
        report(started.error(), purpose);
    // This pops the entry begun above and emits acquisitionEnded with no page, so waiters learn
    // that the start failed.
    end();
    return std::nullopt;
}

void ImagePipeline::cancel() {
    m_c.scanner.cancel();
}

void ImagePipeline::report(const QString& message, Purpose purpose) {
    // A network client learns of it from its job; a box here would wait for someone at this machine.
    if (purpose == Purpose::Escl) {
        m_c.document.log().write(QStringLiteral("   eSCL 扫描失败：") + message);
        return;
    }
    m_c.prompts.message(Tr::tr("扫描失败：") + message, PromptIcon::Error);
}

void ImagePipeline::end() {
    if (m_running.empty())
        return;
    Running& last = m_running.back();
    // A page still being handled (its handler lets events run) finishes first; the end follows it.
    if (m_handling == last.acquisition.serial) {
        last.endPending = true;
        return;
    }
    const Acquisition ended = last.acquisition;
    const bool pageArrived = last.pagesArrived > 0;
    m_running.pop_back();
    // The host state goes back to "0" after every acquisition that ends.
    m_c.document.scan().hostState = QStringLiteral("0");
    Q_EMIT acquisitionEnded(ended, pageArrived);
    // The acquisition whose page started this one may have finished meanwhile.
    if (!m_running.empty() && m_running.back().endPending)
        end();
}

void ImagePipeline::onAcquisitionFailed(const QString& message) {
    if (m_running.empty())
        return;
    // The feeder-empty message is silenced only for the acquisition that asked for it. A failure
    // does not pop the entry; it stays until onAcquisitionFinished() calls end().
    const bool feederRanEmpty = message == Tr::tr(kFeederEmpty) && m_running.back().acquisition.serial == m_emptyFeederIsEnd;
    m_c.document.scan().hostState = QStringLiteral("0");
    if (!feederRanEmpty)
        report(message, m_running.back().acquisition.purpose);
}

void ImagePipeline::onAcquisitionFinished() {
    end();
}

bool ImagePipeline::turns() const {
    // An unset autoTurn and a value of 0 both mean no turning.
    return m_now.autoTurn && *m_now.autoTurn != 0;
}

QImage ImagePipeline::turned(const QImage& page) const {
    if (!turns())
        return page;
    auto bitmap = Bitmap::fromImage(page);
    // If the conversion or the rotation fails, the page is used unturned.
    if (!bitmap)
        return page;
    auto result = bitmap->rotated(*m_now.autoTurn, kWhite);
    return result ? result->image() : page;
}

void ImagePipeline::warnIfLowResolution(int width) {
    FlagSetting silenced(m_c.settings, keys::kLowResolutionSilenced);
    if (width >= kLowResolutionWidth || silenced.value())
        return;
    // Only "取消" silences the warning for good; OK just dismisses it this time.
    if (!m_c.prompts.confirm(Tr::tr(kLowResolutionWarning), PromptIcon::Information))
        silenced.set(true);
}

ProgressReport ImagePipeline::progressReport() {
    // Each report pumps events, so a page handler can be re-entered while it runs; onImageEvent()
    // guards against this.
    return [this](int percent) {
        if (m_hooks.progress)
            m_hooks.progress(percent);
        m_c.pump.dispatch();
    };
}

QImage ImagePipeline::cleanUp(const QImage& image, quint32 colour, CleanUpTarget mode) {
    // Background correction replaces colour snapping entirely. Without its hook, the image comes
    // back unchanged.
    if (m_now.backgroundCorrection)
        return m_hooks.backgroundCorrection ? m_hooks.backgroundCorrection(image, m_now, progressReport()) : image;
    QImage result = image.convertToFormat(QImage::Format_RGB32);
    if (m_hooks.showProgress)
        m_hooks.showProgress(true);
    const ProgressReport report = progressReport();
    report(0);
    // White mode always snaps towards white and ignores `colour`.
    snapNearColours(result, mode == CleanUpTarget::White ? kWhite : colour, m_c.document.scan().colourTolerance, report);
    if (m_hooks.showProgress)
        m_hooks.showProgress(false);
    return result;
}

QImage ImagePipeline::drawSecondSide(const QImage& side) {
    // Near-white pixels become exact white, and white is drawn as transparent, so side one shows
    // through.
    const QImage snapped = cleanUp(side, kWhite, CleanUpTarget::Colour);
    m_c.document.drawOnBoard(snapped, kWhite);
    return snapped;
}

QImage ImagePipeline::compose(const QImage& page, Purpose purpose, bool received) {
    PageDocument& document = m_c.document;
    if (purpose == Purpose::IdSideOne) {
        // A received side one keeps white as transparent; a local side one is drawn opaque.
        document.drawOnBoard(page, received ? std::optional<quint32>(kWhite) : std::nullopt);
        return page;
    }
    if (purpose == Purpose::IdSideTwo)
        return drawSecondSide(page);
    if (m_now.overlay) {
        // The returned layer is the cleaned page, not the composite on the board.
        const QImage layer = cleanUp(page, m_now.transparentColour, CleanUpTarget::Colour);
        document.drawOnBoard(layer, m_now.transparentColour);
        return layer;
    }
    if (!m_now.backgroundPicture.isEmpty()) {
        auto background = Picture::fromFile(m_now.backgroundPicture);
        if (background) {
            // The board is cleared first, so the background replaces any earlier page, and the
            // page's white lets the background show. If the picture cannot be loaded, the message
            // is shown and the page is drawn plainly below.
            document.clearBoard();
            document.drawOnBoard(background->image());
            document.drawOnBoard(cleanUp(page, kWhite, CleanUpTarget::White), kWhite);
            return document.board().image();
        }
        m_c.prompts.message(Tr::tr("背景图片无法使用：") + background.error(), PromptIcon::Error);
    }
    document.drawOnBoard(page);
    return page;
}

void ImagePipeline::onImageEvent(const QByteArray& bmp) {
    // Pages of received acquisitions come through onReceivedImage(), so raw events for them are
    // ignored.
    if (m_running.empty() || m_running.back().acquisition.received)
        return;
    const std::uint64_t serial = m_running.back().acquisition.serial;
    // The page is counted before handling, so an end that runs during handling still sees it.
    ++m_running.back().pagesArrived;
    if (m_handling == serial) {
        // A page for an acquisition whose earlier page is still being handled waits here; the loop
        // below drains it.
        m_waiting.push_back({serial, bmp});
        return;
    }
    // These are saved because this call may be nested inside the handling of another acquisition,
    // whose state is restored afterwards.
    const std::optional<std::uint64_t> outer = m_handling;
    const PipelineControls outerControls = m_now;
    m_handling = serial;
    handle(bmp);
    for (auto next = m_waiting.begin(); next != m_waiting.end();) {
        if (next->serial != serial) {
            ++next;
            continue;
        }
        const QByteArray page = std::move(next->bmp);
        m_waiting.erase(next);
        handle(page);
        // The loop restarts from the front, since handle() may queue or remove entries while it
        // runs.
        next = m_waiting.begin();
    }
    m_handling = outer;
    m_now = outerControls;
    // This runs an end that was deferred while this acquisition's pages were handled.
    if (!m_running.empty() && m_running.back().acquisition.serial == serial && m_running.back().endPending)
        end();
}

void ImagePipeline::onReceivedImage(const QImage& page) {
    if (m_running.empty() || !m_running.back().acquisition.received)
        return;
    ++m_running.back().pagesArrived;
    m_now = m_running.back().acquisition.controls;
    handlePage(page);
}

void ImagePipeline::handle(const QByteArray& bmp) {
    const Acquisition acquisition = m_running.back().acquisition;
    m_now = acquisition.controls;
    // Clients decode the page anyway: as the scanner made it, it goes out without a decode and
    // a new encoding of some 26 MB here. A share client is sent only bytes that decode.
    const Purpose purpose = acquisition.purpose;
    // Bytes go out unchanged only when no turn is needed. eSCL bytes are not checked, while a
    // share client's must pass checkBmp().
    if (forAnotherMachine(purpose) && !turns() && (purpose == Purpose::Escl || checkBmp(bmp))) {
        Q_EMIT pageForClient(acquisition, bmp);
        return;
    }
    auto decoded = decodeBmp(bmp);
    if (!decoded) {
        // An undecodable page is uncounted, so an acquisition with no other pages ends without a
        // page.
        --m_running.back().pagesArrived;
        report(decoded.error());
        return;
    }
    handlePage(turned(decoded.value()));
}

void ImagePipeline::handlePage(const QImage& page) {
    const Acquisition acquisition = m_running.back().acquisition;
    PageDocument& document = m_c.document;
    const Purpose purpose = acquisition.purpose;
    // Pages for another machine or for background data never touch the board.
    if (!acquisition.received && forAnotherMachine(purpose)) {
        // Reached for turned or re-checked pages: the decoded image is encoded again for the
        // client.
        Q_EMIT pageForClient(acquisition, encodeBmp(page));
        return;
    }
    if (!acquisition.received && purpose == Purpose::BackgroundCapture) {
        Q_EMIT pageHandled(acquisition, page);
        return;
    }
    const int w = page.width(), h = page.height();
    // The board takes the page's size before anything is drawn on it.
    document.resizeBoard(w, h);
    warnIfLowResolution(w);
    document.log().write(QStringLiteral("   获取到图像 宽度【 %1 】  高度【 %2 】").arg(w).arg(h));
    if (purpose == Purpose::CardCapture) {
        // A card capture is only passed on; its receiver draws and takes the page itself.
        Q_EMIT pageHandled(acquisition, page);
        return;
    }
    const QImage shown = compose(page, purpose, acquisition.received);
    // The board, with the composed page on it, becomes the document's page before pageHandled is
    // emitted.
    document.takeBoardAsPage();
    Q_EMIT pageHandled(acquisition, shown);
}

} // namespace vellumo
