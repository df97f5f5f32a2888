/*
 * Serves one client scan at a time. onScanRequest answers busy states at once; otherwise it marks
 * the host serving, accepts, and starts an acquisition whose serial is kept in m_serving. Either
 * the page arrives through onPageForClient, which shares it for the client's address and answers
 * image-ready, or the PageWait ends without one and onWaitFinished answers failure. stop and
 * abandon end a scan early and set the abandoned flag, which makes any later page of that serial
 * be dropped.
 */
#include "sharing/sharehost.h"

#include "document/pagedocument.h"
#include "platform/scanner.h"
#include "scanning/imagepipeline.h"
#include "settings/setting.h"
#include "settings/settingkeys.h"
#include "sharing/sharenode.h"

namespace vellumo {

namespace {
constexpr int kWaitSteps = 60;
const QString kIdle = QStringLiteral("0");
const QString kServing = QStringLiteral("2");
} // namespace

ShareHost::ShareHost(Collaborators collaborators, DeviceList devices, std::function<bool()> showDialog,
                     QObject* parent)
    : QObject(parent), m_c(collaborators), m_devices(std::move(devices)), m_showDialog(std::move(showDialog)),
      m_server(m_c.node.addresses(), [this] { return m_c.node.shareOn() && !m_devices().isEmpty(); }),
      m_wait(m_c.pipeline) {
    connect(&m_c.pipeline, &ImagePipeline::pageForClient, this, &ShareHost::onPageForClient);
    connect(&m_wait, &PageWait::finished, this, [this](PageWait::Outcome outcome) { onWaitFinished(outcome); });
}

void ShareHost::reply(const ShareEndpoint& to, qint16 code) {
    m_c.node.send(to.address, to.commandPort, ScanReply{code});
}

std::optional<DeviceEntry> ShareHost::sharedEntry(const QString& scanner) const {
    const QStringList shared = sharedDeviceNames(TextSetting(m_c.settings, keys::kSharedDevices).value());
    for (const DeviceEntry& entry : m_devices()) {
        // Only entries valued below 100 qualify.
        if (entry.value < 100 && shared.contains(entry.text) && (scanner.isEmpty() || entry.text == scanner))
            return entry;
    }
    return std::nullopt;
}

void ShareHost::onScanRequest(const ScanRequest& request) {
    ScanState& state = m_c.document.scan();
    if (state.hostState != kIdle) {
        // A host already busy answers with its own state as the code, so "2" gives 2.
        reply(request.client, qint16(state.hostState.toInt()));
        return;
    }
    // This machine's own job waits for its next page, or its scanner is still finishing.
    if (!m_c.document.holder().isEmpty() || m_c.pipeline.running() || m_c.scanner.isBusy()) {
        reply(request.client, replycode::kLocalScan);
        return;
    }
    const std::optional<DeviceEntry> entry = sharedEntry(request.scanner);
    if (!entry) {
        reply(request.client, replycode::kFailed);
        return;
    }
    // The state and client are set before the accepted reply and the scan start, so later replies
    // and a quick page find them.
    state.hostState = kServing;
    m_client = request.client;
    reply(m_client, replycode::kAccepted);
    if (!startScan(*entry, request)) {
        state.hostState = kIdle;
        reply(m_client, replycode::kFailed);
    }
    // Also emitted after a failed start, when the state is already idle again.
    Q_EMIT servingChanged();
}

QString ShareHost::servedClient() const {
    return m_c.document.scan().hostState == kServing ? m_client.address : QString();
}

void ShareHost::abandon() {
    m_c.document.scan().hostState = kIdle;
    m_abandoned = true;
    m_c.scanner.cancel();
}

void ShareHost::stop() {
    if (m_c.document.scan().hostState != kServing)
        return;
    // The wait is stopped first so it cannot answer the client a second time.
    m_wait.stop();
    abandon();
    reply(m_client, replycode::kFailed);
    Q_EMIT servingChanged();
}

bool ShareHost::startScan(const DeviceEntry& entry, const ScanRequest& request) {
    ScanParameters parameters;
    parameters.entryValue = entry.value;
    parameters.frameWidthMm = toDecimal(request.widthMm);
    parameters.frameHeightMm = toDecimal(request.heightMm);
    parameters.resolution = toInteger(request.dpi);
    parameters.pixelType = request.colourValue;
    // The serial and the wait are set before acquiring, so a page delivered during acquire already
    // matches.
    m_serving = m_c.pipeline.nextSerial();
    m_abandoned = false;
    m_wait.watch(m_serving, kWaitSteps);
    if (m_c.pipeline.acquire(parameters, {true, m_showDialog()}, Purpose::Remote))
        return true;
    m_wait.stop();
    m_serving = 0;
    return false;
}

/// The client's page goes to the image server for the client's address.
void ShareHost::onPageForClient(const Acquisition& acquisition, const QByteArray& bmp) {
    // Pages of local scans and of earlier client scans are ignored.
    if (acquisition.purpose != Purpose::Remote || acquisition.serial != m_serving)
        return;
    if (m_abandoned) {
        m_c.document.log().write(QStringLiteral("   丢弃超时的共享扫描图像"));
        return;
    }
    m_server.share(bmp, m_client.address);
    m_c.document.scan().hostState = kIdle;
    reply(m_client, replycode::kImageReady);
    Q_EMIT servingChanged();
}

void ShareHost::onWaitFinished(PageWait::Outcome outcome) {
    if (outcome == PageWait::Outcome::Page)
        return;
    // No image in time, or the acquisition ended without one: idle again; a late image is dropped.
    m_c.document.scan().hostState = kIdle;
    // Only a timeout stops the scanner and marks the scan abandoned; an acquisition that ended
    // without a page needs neither.
    if (outcome == PageWait::Outcome::TimedOut)
        abandon();
    reply(m_client, replycode::kFailed);
    Q_EMIT servingChanged();
}

} // namespace vellumo
