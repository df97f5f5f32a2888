#include "sharing/sharehost.h"

#include "document/pagedocument.h"
#include "platform/pump.h"
#include "platform/scanner.h"
#include "settings/setting.h"
#include "settings/settingkeys.h"
#include "sharing/sharenode.h"

namespace vellumo {

namespace {
constexpr int kWaitStepMs = 1000;
constexpr int kWaitSteps = 60;
const QString kIdle = QStringLiteral("0");
const QString kServing = QStringLiteral("2");
} // namespace

ShareHost::ShareHost(Collaborators collaborators, DeviceList devices, std::function<bool()> showDialog,
                     QObject* parent)
    : QObject(parent), m_c(collaborators), m_devices(std::move(devices)), m_showDialog(std::move(showDialog)),
      m_server(m_c.node.addresses(), [this] { return m_c.node.shareOn() && !m_devices().isEmpty(); }) {
    connect(&m_c.scanner, &Scanner::acquisitionFinished, this, &ShareHost::onAcquisitionFinished);
}

void ShareHost::reply(const ShareEndpoint& to, qint16 code) {
    m_c.node.send(to.address, to.commandPort, ScanReply{code});
}

std::optional<DeviceEntry> ShareHost::sharedEntry(const QString& scanner) const {
    if (!sharedDeviceNames(TextSetting(m_c.settings, keys::kSharedDevices).value()).contains(scanner))
        return std::nullopt;
    for (const DeviceEntry& entry : m_devices()) {
        if (entry.value < 100 && entry.text == scanner)
            return entry;
    }
    return std::nullopt;
}

void ShareHost::onScanRequest(const ScanRequest& request) {
    ScanState& state = m_c.document.scan();
    if (state.hostState != kIdle) {
        reply(request.client, qint16(state.hostState.toInt()));
        return;
    }
    const std::optional<DeviceEntry> entry = sharedEntry(request.scanner);
    if (!entry) {
        reply(request.client, replycode::kFailed);
        return;
    }
    state.hostState = kServing;
    m_client = request.client;
    reply(m_client, replycode::kAccepted);
    if (!startScan(*entry, request)) {
        state.flags.remoteScan = false;
        state.hostState = kIdle;
        reply(m_client, replycode::kFailed);
        return;
    }
    m_c.pump.waitWhile([&] { return state.flags.remoteScan && !m_acquisitionEnded; }, kWaitStepMs, kWaitSteps);
    if (!state.flags.remoteScan) {
        reply(m_client, replycode::kImageReady);
        return;
    }
    // No image in time, or the acquisition ended without one: idle again; a late image is dropped.
    state.hostState = kIdle;
    if (m_acquisitionEnded) {
        state.flags.remoteScan = false;
    } else {
        m_abandoned = true;
        m_c.scanner.cancel();
    }
    reply(m_client, replycode::kFailed);
}

bool ShareHost::startScan(const DeviceEntry& entry, const ScanRequest& request) {
    ScanParameters parameters;
    parameters.entryValue = entry.value;
    parameters.frameWidthMm = toDecimal(request.widthMm);
    parameters.frameHeightMm = toDecimal(request.heightMm);
    parameters.resolution = toInteger(request.dpi);
    parameters.pixelType = request.colourValue;
    ScanState& state = m_c.document.scan();
    QString localState; // a remote scan keeps the host state "2", not a local scan's "3"
    if (!applyScanSettings(m_c.scanner, parameters, true, localState))
        return false;
    state.flags.remoteScan = true;
    m_acquisitionEnded = false;
    ++state.acquisition;
    return bool(m_c.scanner.acquire(m_showDialog(), false));
}

void ShareHost::handOver(const QByteArray& bmp) {
    ScanState& state = m_c.document.scan();
    state.flags.remoteScan = false;
    if (m_abandoned) {
        m_c.document.log().write(QStringLiteral("   丢弃超时的共享扫描图像"));
        return;
    }
    m_server.share(bmp, m_client.address);
    state.hostState = kIdle;
}

void ShareHost::onAcquisitionFinished() {
    m_acquisitionEnded = true;
    if (m_abandoned) {
        m_abandoned = false;
        m_c.document.scan().flags.remoteScan = false;
    }
}

} // namespace vellumo
