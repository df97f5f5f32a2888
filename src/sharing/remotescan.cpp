/*
 * Drives one remote scan on the UI thread. run checks the host entry and sends the request,
 * askHost waits for the answers, fetchImage downloads, checks and stores the image, and finish
 * restores the window whatever happened. The node's reply code is the shared state: it is reset to
 * ShareNode::kNoReply before each wait and set by the host's replies or, during the transfer, by
 * the download's ended signal. Each wait ends once the code changes.
 */
#include "sharing/remotescan.h"

#include "imaging/bmpcodec.h"
#include "platform/atomicfile.h"
#include "platform/folders.h"
#include "platform/prompts.h"
#include "platform/pump.h"
#include "platform/tr.h"
#include "sharing/randomname.h"
#include "sharing/sharenode.h"

#include <QCoreApplication>
#include <QFile>

namespace vellumo {

namespace {
constexpr int kReplyStepMs = 100;
constexpr int kTransferStepMs = 600;
constexpr int kSteps = 100;

void showError(Prompts& prompts, const QString& text) {
    prompts.message(text, PromptIcon::Error);
}
} // namespace

RemoteScan::RemoteScan(Collaborators collaborators, WaitingView view, Receive receive, QObject* parent)
    : QObject(parent), m_c(std::move(collaborators)), m_view(std::move(view)), m_receive(std::move(receive)),
      m_download(m_c.node.addresses()) {
    // Turns the end of the download into a reply code, so fetchImage waits the same way as for a
    // host answer.
    connect(&m_download, &ImageDownload::ended, this,
            [this](bool failed) { m_c.node.setReplyCode(failed ? replycode::kFailed : 0); });
}

// Waits while no reply code has arrived, in kSteps steps of stepMs, showing each step as the
// panel's percent.
bool RemoteScan::waitForReply(int stepMs) {
    return m_c.pump.waitWhile([this] { return m_c.node.replyCode() == ShareNode::kNoReply; }, stepMs, kSteps,
                              [this](int step) { m_view.percent(step); });
}

void RemoteScan::run(const RemoteScanFields& fields) {
    // The entry value carries a 1-based host number: 2 × kRemoteEntryValue divided by
    // kRemoteEntryValue gives host 2.
    const int host = fields.entryValue / kRemoteEntryValue;
    const int hosts = m_c.node.hosts().size();
    if (host < 1 || host > hosts) {
        showError(m_c.prompts, Tr::tr("共享扫描仪溢出,错误代码：0x010%1  %2").arg(host).arg(hosts));
        return;
    }
    const HostList::Host& entry = m_c.node.hosts().host(host);
    if (entry.locked()) {
        showError(m_c.prompts, Tr::tr("该共享主机需要共享密码：请刷新后输入"));
        return;
    }
    const QString hostAddress = entry.address;
    const int transferPort = entry.transferPort;
    ScanRequest request{m_c.node.endpoint(m_c.node.chosenAddress), remoteScannerName(fields.entryText),
                        fields.widthMm, fields.heightMm, fields.dpi, fields.colourValue};
    // These are set before sending, so a quick answer is taken from this host and an earlier code
    // is not mistaken for it.
    m_c.node.expectReplyFrom(hostAddress);
    m_c.node.setReplyCode(ShareNode::kNoReply);
    m_c.node.sendToHost(host, request);
    m_view.show(true);
    m_view.enableWindow(false);
    m_view.status(Tr::tr("等待响应"));
    askHost();
    // Only a finished host scan leads to a download; every other ending has already been reported
    // or stays quiet.
    if (m_c.node.replyCode() == replycode::kImageReady)
        fetchImage(hostAddress, transferPort);
    finish();
}

/// Waits for the host to accept and then to finish; the reply code tells how it ended.
void RemoteScan::askHost() {
    if (!waitForReply(kReplyStepMs)) {
        showError(m_c.prompts, Tr::tr("网络扫描仪未响应,错误代码：0x010"));
        return;
    }
    switch (m_c.node.replyCode()) {
    case replycode::kAccepted: break;
    // A quick host's "finished" may overtake its "accepted" within one wait step.
    case replycode::kImageReady: return;
    case replycode::kFailed: showError(m_c.prompts, Tr::tr("扫描出错 错误代码：-1")); return;
    case replycode::kLocalScan: showError(m_c.prompts, Tr::tr("扫描仪繁忙,扫描出错 错误代码：3")); return;
    default: return;
    }
    m_view.status(Tr::tr("等待传送"));
    // Cleared so the second wait ends on the next code and not on the accepted one.
    m_c.node.setReplyCode(ShareNode::kNoReply);
    m_view.percent(0);
    if (!waitForReply(kTransferStepMs)) {
        showError(m_c.prompts, Tr::tr("传送图片获取超时"));
        // Cleared so that run does not start a download.
        m_c.node.setReplyCode(ShareNode::kNoReply);
    }
}

QString RemoteScan::chooseDownloadFile() const {
    const QString plain = inFolder(m_c.programDirectory, QStringLiteral("download.bmp"));
    // When download.bmp exists and cannot be removed, it is left alone and a random name is used
    // instead.
    if (!QFile::exists(plain) || QFile::remove(plain))
        return plain;
    return inFolder(m_c.programDirectory, QStringLiteral("download") + randomName() + QStringLiteral(".bmp"));
}

void RemoteScan::fetchImage(const QString& hostAddress, int transferPort) {
    // The download's end sets the code, so the code is cleared before starting.
    m_c.node.setReplyCode(ShareNode::kNoReply);
    m_file = chooseDownloadFile();
    if (!m_download.start(hostAddress, transferPort)) {
        showError(m_c.prompts, Tr::tr("图片传送失败"));
        return;
    }
    // An unfinished or failed transfer ends quietly, as there is no image to show.
    if (!waitForReply(kReplyStepMs)) {
        m_download.abort();
        return;
    }
    // A nonzero code means the download failed.
    if (m_c.node.replyCode() != 0)
        return;
    m_view.show(false);
    const QByteArray& image = m_download.result().value();
    // Checked whole before it lands on disk: a file that is kept can be shown. The page decoded
    // here is the one handed on, so it is decoded once.
    const Result<QImage> decoded = decodeBmp(image);
    // Only a page that decodes is written; a decode failure's reason takes the place of the
    // write's.
    Status kept = decoded ? writeWorkingFile(m_file, image) : Status::failure(decoded.error());
    if (!kept) {
        showError(m_c.prompts, Tr::tr("接收的图片无法使用：") + kept.error());
        return;
    }
    m_receive(decoded.value());
}

void RemoteScan::finish() {
    m_view.show(false);
    m_view.enableWindow(true);
}

} // namespace vellumo
