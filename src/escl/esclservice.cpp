/*
 * Serves the eSCL HTTP endpoints and runs one remote scan job at a time. handle() routes by path,
 * and createJob() starts an acquisition on the shared ImagePipeline. onPage() hands each scanned
 * BMP to a single background encoder, onEncoded() queues the finished JPEG or PDF, and
 * answerWaiting() pairs queued pages with a held NextDocument request. A job ends in finishJob(),
 * which keeps its final record in m_lastJob for the status document; a cancelled job that is still
 * scanning is finished by onAcquisitionEnded(). Two single-shot timers bound a job: m_jobLimit
 * ends it when its client goes quiet, and m_pageWait caps how long a NextDocument reply is held.
 */
#include "escl/esclservice.h"

#include "collection/pdfwriter.h"
#include "document/pagedocument.h"
#include "imaging/imageconverter.h"
#include "platform/scanner.h"
#include "platform/tr.h"
#include "scanning/imagepipeline.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUuid>

namespace vellumo {

namespace {

// Millimetres in one three-hundredth of an inch, the unit of eSCL scan regions: 25.4 / 300 ≈
// 0.0847.
constexpr double kMmPerThreeHundredth = 25.4 / 300;
const QByteArray kXml = "text/xml";
// Fixed namespace for the name-based device UUIDs made in device(), so the same machine and entry
// give the same UUID on every run.
const QUuid kUuidSpace = QUuid::fromString(QLatin1String("{6f1c1b52-93a1-4a53-9c6e-3e0b3b8f6b20}"));

/// "/eSCL/ScanJobs/<uuid>" and what follows it.
struct JobTarget {
    QString uuid;
    QByteArray rest;
};
// Splits the tail at its first slash, so "/eSCL/ScanJobs/abc/NextDocument" gives uuid "abc" and
// rest "/NextDocument". Without a slash the whole tail is the uuid and rest is empty; paths
// outside the prefix give nothing.
std::optional<JobTarget> jobTarget(const QByteArray& path) {
    static const QByteArray prefix = "/eSCL/ScanJobs/";
    if (!path.startsWith(prefix))
        return std::nullopt;
    const QByteArray tail = path.mid(prefix.size());
    const qsizetype slash = tail.indexOf('/');
    return JobTarget{QString::fromLatin1(tail.left(slash < 0 ? tail.size() : slash)),
                     slash < 0 ? QByteArray() : tail.mid(slash)};
}

/// The page as the client asked for it: JPEG, or a one-page PDF of that JPEG; empty when it
/// could not be made. Runs on the encoder's thread.
QByteArray encodePage(const QByteArray& bmp, const QByteArray& format, const QString& programDirectory) {
    const Result<QByteArray> jpeg = encodeJpegFromBmp(bmp, EsclService::kJpegQuality);
    // Every page starts as JPEG. Only application/pdf goes on to the PDF step, and any other
    // format gets the JPEG bytes.
    if (!jpeg || format != "application/pdf")
        return jpeg ? *jpeg : QByteArray();
    // The PDF writer works on files: the page goes through a private folder.
    QTemporaryDir folder;
    // The folder and both files are removed when folder leaves scope, which happens after the PDF
    // has been read back.
    QFile image(folder.filePath(QStringLiteral("page.jpg")));
    // A short write counts as failure, so a partial JPEG never reaches the PDF writer.
    if (!folder.isValid() || !image.open(QIODevice::WriteOnly) || image.write(*jpeg) != jpeg->size())
        return {};
    image.close();
    const QString pdf = folder.filePath(QStringLiteral("page.pdf"));
    // A non-empty return from writePdf is taken as failure. Every failure yields empty bytes,
    // which onEncoded logs and drops.
    if (!writePdf({image.fileName()}, pdf, programDirectory).isEmpty())
        return {};
    QFile written(pdf);
    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
}

} // namespace

EsclService::EsclService(Collaborators collaborators, DeviceSource device, QObject* parent)
    : QObject(parent), m_c(std::move(collaborators)), m_deviceSource(std::move(device)) {
    // These signals come for acquisitions of every purpose. onPage and onAcquisitionEnded keep
    // only those carrying this job's serial.
    connect(&m_c.pipeline, &ImagePipeline::pageForClient, this, &EsclService::onPage);
    connect(&m_c.pipeline, &ImagePipeline::acquisitionEnded, this, &EsclService::onAcquisitionEnded);
    m_jobLimit.setSingleShot(true);
    // Fires after kJobLimitMs (60 s) without a job request. createJob and every request to the job
    // restart it.
    connect(&m_jobLimit, &QTimer::timeout, this, [this] {
        m_c.document.log().write(QStringLiteral("   eSCL 任务超时，已结束"));
        abandonJob();
    });
    m_pageWait.setSingleShot(true);
    // The client asks again on 503; its connection is not held for ever.
    connect(&m_pageWait, &QTimer::timeout, this, [this] {
        // After kPageWaitMs (30 s) without a page, a held NextDocument gets 503 with Retry-After:
        // 1. The job itself stays, so the client's retry can still receive pages.
        if (m_job && m_job->waiting)
            std::exchange(m_job->waiting, std::nullopt)->send(503, {}, {}, {"Retry-After: 1"});
    });
}

std::optional<EsclDevice> EsclService::device() {
    const std::optional<DeviceEntry> entry = m_deviceSource ? m_deviceSource() : std::nullopt;
    if (!entry)
        return std::nullopt;
    // The device is cached by entry text, so while the same entry is served the scanner is not
    // touched again.
    if (m_device && m_device->makeAndModel == entry->text)
        return m_device;
    // A new entry is described only while nothing is busy and the scanner accepts it as its
    // source. Otherwise nothing is returned and the next call tries again.
    if (busy() || !m_c.scanner.selectSource(entry->value))
        return std::nullopt;
    EsclDevice device;
    device.makeAndModel = entry->text;
    // The UUID is derived from the machine id plus the entry text, so the same scanner on the same
    // machine keeps it across restarts.
    device.uuid = QUuid::createUuidV5(kUuidSpace, QSysInfo::machineUniqueId() + entry->text.toUtf8())
                      .toString(QUuid::WithoutBraces);
    device.capabilities = m_c.scanner.capabilities();
    m_device = device;
    return m_device;
}

bool EsclService::busy() const {
    // A job that has stopped scanning but still holds pages does not count here; createJob checks
    // m_job separately. Any holder of the page, or a host state other than "0", makes the service
    // busy.
    return (m_job && m_job->scanning) || m_c.pipeline.running() || m_c.scanner.isBusy() ||
           !m_c.document.holder().isEmpty() || m_c.document.scan().hostState != QStringLiteral("0");
}

void EsclService::handle(const HttpRequest& request, const QHostAddress& peer, HttpReply reply) {
    const QByteArray& path = request.path;
    const bool get = request.method == "GET";
    // Each branch returns its void call, so one line both answers and leaves. A known path with
    // the wrong method gets 405.
    if (path == "/eSCL/ScannerCapabilities")
        return get ? capabilities(reply) : reply.send(405);
    if (path == "/eSCL/ScannerStatus")
        return get ? status(reply) : reply.send(405);
    if (path == "/eSCL/ScanJobs")
        return request.method == "POST" ? createJob(request, peer, reply) : reply.send(405);
    // Job paths go to jobRequest, which checks the method, the suffix and the client itself; any
    // other path gets 404.
    if (jobTarget(path))
        return jobRequest(request, peer, reply);
    reply.send(404);
}

void EsclService::capabilities(HttpReply reply) {
    const std::optional<EsclDevice> described = device();
    if (!described)
        return reply.send(503, {}, {}, {"Retry-After: 5"});
    reply.send(200, kXml, capabilitiesXml(*described));
}

void EsclService::status(HttpReply reply) {
    EsclStatus status;
    status.busy = busy();
    // Feeder state is reported only for a feeder device. Before any feeder job has ended, it is
    // reported as loaded.
    if (m_device && m_device->capabilities.feeder)
        status.feederLoaded = m_feederLoaded.value_or(true);
    if (m_job) {
        // ImagesToTransfer is the number of pages encoded but not yet fetched.
        EsclJobInfo info{m_job->uuid, EsclJobInfo::State::Processing, m_job->completed, int(m_job->pages.size())};
        // A job stays Processing while scanning, encoding or queued pages remain. After that it is
        // Completed if any page was encoded and Aborted otherwise, and cancellation overrides
        // both.
        if (m_job->canceled)
            info.state = EsclJobInfo::State::Canceled;
        else if (!m_job->scanning && m_job->encoding == 0 && m_job->pages.empty())
            info.state = m_job->completed > 0 ? EsclJobInfo::State::Completed : EsclJobInfo::State::Aborted;
        status.jobs << info;
    } else if (m_lastJob) {
        // After a job ends, its final record is reported until the next job ends.
        status.jobs << *m_lastJob;
    }
    reply.send(200, kXml, statusXml(status));
}

void EsclService::createJob(const HttpRequest& request, const QHostAddress& peer, HttpReply reply) {
    const Result<EsclScanSettings> settings = readScanSettings(request.body);
    // Bad settings get 400 before any device or busy check, and the parse error is logged.
    if (!settings) {
        m_c.document.log().write(QStringLiteral("   eSCL 扫描设置无效：") + settings.error());
        return reply.send(400);
    }
    const std::optional<EsclDevice> described = device();
    // One job at a time: an existing job, even one only waiting to be fetched, gives 503.
    if (!described || m_job || busy() || !m_c.pipeline.canStart())
        return reply.send(503, {}, {}, {"Retry-After: 5"});
    // 409 when the client asks for the feeder on a device that has none.
    if (settings->feeder && !described->capabilities.feeder)
        return reply.send(409);
    ScanParameters parameters;
    parameters.entryValue = m_deviceSource()->value;
    parameters.resolution = settings->resolution;
    parameters.pixelType = settings->pixelType;
    const ScannerCapabilities& caps = described->capabilities;
    // Sizes come in three-hundredths of an inch, so a width of 2550 gives 2550 × 25.4 / 300 =
    // 215.9 mm. A zero size falls back to the scanner's full size, or to the ScanParameters
    // default when the scanner reports none.
    parameters.frameWidthMm = settings->width > 0 ? settings->width * kMmPerThreeHundredth
                                                  : (caps.widthMm > 0 ? caps.widthMm : parameters.frameWidthMm);
    parameters.frameHeightMm = settings->height > 0 ? settings->height * kMmPerThreeHundredth
                                                    : (caps.heightMm > 0 ? caps.heightMm : parameters.frameHeightMm);

    Job job;
    job.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    job.client = peer;
    job.settings = *settings;
    // The serial is taken before acquire, so pages and the end of this acquisition can be matched
    // to the job.
    job.serial = m_c.pipeline.nextSerial();
    m_job = std::move(job);
    const QString who = peer.toString();
    // The page hold and host state are set before acquire, so busy() and local scans already see
    // the remote scan.
    m_c.document.setHolder(Tr::tr("eSCL 扫描（%1）").arg(who));
    m_c.document.scan().hostState = QStringLiteral("2");
    const ImagePipeline::StartOptions how{true, false, settings->feeder, false, settings->feeder};
    // A refused start undoes the job and the page hold, leaving the service as it was so the
    // client may retry.
    if (!m_c.pipeline.acquire(parameters, how, Purpose::Escl)) {
        m_job.reset();
        releasePage();
        return reply.send(503, {}, {}, {"Retry-After: 5"});
    }
    m_c.document.log().write(QStringLiteral("   eSCL 扫描开始：") + who);
    Q_EMIT activity(Tr::tr("%1 正在通过 eSCL 扫描").arg(who));
    m_jobLimit.start(kJobLimitMs);
    // The Location is m_baseUrl plus the job path. Without a prior setBaseUrl it is only the path.
    reply.send(201, {}, {}, {"Location: " + m_baseUrl + jobPath(m_job ? m_job->uuid : QString())});
}

void EsclService::jobRequest(const HttpRequest& request, const QHostAddress& peer, HttpReply reply) {
    // handle routes here only after jobTarget matched, so the dereference always has a value.
    const JobTarget target = *jobTarget(request.path);
    // Another client's job is none of this client's business.
    if (!m_job || m_job->uuid != target.uuid || !m_job->client.isEqual(peer))
        return reply.send(404);
    // Any request from the job's own client keeps the job alive.
    m_jobLimit.start(kJobLimitMs);
    // DELETE drops queued pages at once. A scanning job is finished later by the end signal of the
    // cancelled acquisition; any other job finishes now.
    if (request.method == "DELETE" && target.rest.isEmpty()) {
        m_job->canceled = true;
        m_job->pages.clear();
        if (m_job->scanning)
            m_c.pipeline.cancel();
        else
            finishJob();
        return reply.send(200);
    }
    if (request.method == "GET" && target.rest == "/NextDocument")
        return nextDocument(reply);
    // Known job paths with another method get 405, and unknown suffixes get 404.
    reply.send(target.rest == "/NextDocument" || target.rest.isEmpty() ? 405 : 404);
}

void EsclService::nextDocument(HttpReply reply) {
    // Reached only with a job present. A newer NextDocument replaces a held one, which is answered
    // 503 so that client retries.
    if (m_job->waiting)
        m_job->waiting->send(503, {}, {}, {"Retry-After: 1"});
    m_job->waiting = reply;
    answerWaiting();
    // answerWaiting may already have replied or finished the job, so the timer starts only while a
    // reply is still held.
    if (m_job && m_job->waiting)
        m_pageWait.start(kPageWaitMs);
}

void EsclService::answerWaiting() {
    if (!m_job || !m_job->waiting)
        return;
    // Pages leave in scan order, one per request.
    if (!m_job->pages.empty()) {
        const QByteArray type = m_job->settings.format;
        const QByteArray page = std::move(m_job->pages.front());
        m_job->pages.pop_front();
        m_pageWait.stop();
        // std::exchange clears waiting before the send, so a held reply is never answered twice.
        std::exchange(m_job->waiting, std::nullopt)->send(200, type, page);
        return;
    }
    // More pages may still come, so the reply stays held.
    if (m_job->scanning || m_job->encoding > 0)
        return;
    m_pageWait.stop();
    // With nothing queued, scanning over and no encoding pending, 404 tells the client the
    // document is done, and the job finishes.
    std::exchange(m_job->waiting, std::nullopt)->send(404);
    finishJob();
}

void EsclService::onPage(const Acquisition& acquisition, const QByteArray& bmp) {
    // Ignores pages from other acquisitions and from a cancelled job.
    if (!m_job || acquisition.serial != m_job->serial || m_job->canceled)
        return;
    ++m_job->scanned;
    // encoding counts pages in flight, so answerWaiting cannot end the job before they come back.
    ++m_job->encoding;
    // The work captures copies of the uuid, the bytes and the format. Its completion passes the
    // uuid on, so a job ended meanwhile makes onEncoded drop the result.
    m_encoder.submit([this, uuid = m_job->uuid, bmp, format = m_job->settings.format,
                      folder = m_c.programDirectory]() -> OrderedWorker::Completion {
        return [this, uuid, bytes = encodePage(bmp, format, folder)] { onEncoded(uuid, bytes); };
    });
}

void EsclService::onEncoded(const QString& uuid, const QByteArray& bytes) {
    // A job that ended meanwhile (cancelled, timed out, sharing stopped) drops its pages.
    if (!m_job || m_job->uuid != uuid)
        return;
    // The count drops even for a cancelled job, keeping it matched with onPage before the bytes
    // are discarded.
    --m_job->encoding;
    if (m_job->canceled)
        return;
    // A failed page is logged and skipped. It adds nothing to completed, so a job whose pages all
    // failed ends Aborted.
    if (bytes.isEmpty()) {
        m_c.document.log().write(QStringLiteral("   eSCL 页面编码失败"));
    } else {
        m_job->pages.push_back(bytes);
        ++m_job->completed;
    }
    answerWaiting();
}

void EsclService::onAcquisitionEnded(const Acquisition& acquisition, bool pageArrived) {
    if (acquisition.purpose != Purpose::Escl || !m_job || acquisition.serial != m_job->serial)
        return;
    m_job->scanning = false;
    // Only a feeder job updates the feeder state: loaded if the acquisition got a page, empty
    // otherwise.
    if (m_job->settings.feeder)
        m_feederLoaded = pageArrived;
    // The page is released as soon as scanning stops, so local scans can start while the client
    // still fetches.
    releasePage();
    const QString who = m_job->client.toString();
    m_c.document.log().write(QStringLiteral("   eSCL 扫描结束：%1，%2 页").arg(who).arg(m_job->scanned));
    Q_EMIT activity(Tr::tr("%1 通过 eSCL 扫描了 %2 页").arg(who).arg(m_job->scanned));
    // A cancelled job finishes here. Otherwise answerWaiting ends the job once nothing is left to
    // send.
    if (m_job->canceled)
        finishJob();
    else
        answerWaiting();
}

void EsclService::releasePage() {
    m_c.document.setHolder(QString());
    m_c.document.scan().hostState = QStringLiteral("0");
}

void EsclService::finishJob() {
    if (!m_job)
        return;
    // Final record: Canceled, or Aborted when no page was completed, otherwise Completed, always
    // with nothing left to transfer.
    EsclJobInfo info{m_job->uuid, EsclJobInfo::State::Completed, m_job->completed, 0};
    if (m_job->canceled)
        info.state = EsclJobInfo::State::Canceled;
    else if (m_job->completed == 0)
        info.state = EsclJobInfo::State::Aborted;
    m_lastJob = info;
    m_jobLimit.stop();
    m_pageWait.stop();
    // A held NextDocument gets 404, so its client is not left waiting.
    if (m_job->waiting)
        m_job->waiting->send(404);
    m_job.reset();
}

void EsclService::abandonJob() {
    if (!m_job)
        return;
    // Works like DELETE without a client: a scanning job waits for the pipeline's end signal, any
    // other finishes at once.
    m_job->canceled = true;
    m_job->pages.clear();
    if (m_job->scanning) {
        m_c.pipeline.cancel();
        return;
    }
    finishJob();
}

} // namespace vellumo
