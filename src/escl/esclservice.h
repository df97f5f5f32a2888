#pragma once

#include "escl/esclxml.h"
#include "escl/httpserver.h"
#include "platform/orderedworker.h"
#include "scanning/acquisition.h"
#include "scanning/scansettings.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <optional>

namespace vellumo {

class ImagePipeline;
class PageDocument;
class Scanner;

/// The eSCL endpoints under /eSCL/: the scanner's capabilities and status, and scan jobs.
///
/// One job at a time. A job is an acquisition of its own purpose on the shared scanner: its
/// pages are encoded for the client off this thread, in the order scanned, and kept until it
/// fetches them, never shown, saved or listed here. While it scans, it holds this machine's page, so local scans are refused with its name,
/// and the host state says a remote scan is served. A job is refused with 503 while this machine
/// scans, a job of its own or of the sharing protocol is under way, or an earlier job still has
/// pages its client may fetch. A client that stops asking loses its job after the job limit.
class EsclService final : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        Scanner& scanner;
        ImagePipeline& pipeline;
        PageDocument& document;
        QString programDirectory;
    };
    /// The local device-list entry served now; none while nothing is shared.
    using DeviceSource = std::function<std::optional<DeviceEntry>()>;

    static constexpr int kPageWaitMs = 30000;
    static constexpr int kJobLimitMs = 60000;
    static constexpr int kJpegQuality = 85;

    EsclService(Collaborators collaborators, DeviceSource device, QObject* parent = nullptr);

    /// Where jobs are announced in `Location`: "http://address:port".
    void setBaseUrl(const QByteArray& url) { m_baseUrl = url; }
    void handle(const HttpRequest& request, const QHostAddress& peer, HttpReply reply);
    /// The device as the capabilities say; read from the scanner while it is idle.
    std::optional<EsclDevice> device();
    /// Ends a job at once (sharing stopped): its acquisition is cancelled.
    void abandonJob();

Q_SIGNALS:
    /// Who scans now, or who scanned, for this machine's status line.
    void activity(const QString& text);

private:
    struct Job {
        QString uuid;
        QHostAddress client;
        EsclScanSettings settings;
        std::uint64_t serial = 0;
        bool scanning = true;
        bool canceled = false;
        int scanned = 0;
        int encoding = 0; ///< pages scanned whose encoding has not come back
        int completed = 0;
        std::deque<QByteArray> pages;
        std::optional<HttpReply> waiting;
    };
    void capabilities(HttpReply reply);
    void status(HttpReply reply);
    void createJob(const HttpRequest& request, const QHostAddress& peer, HttpReply reply);
    void jobRequest(const HttpRequest& request, const QHostAddress& peer, HttpReply reply);
    void nextDocument(HttpReply reply);
    bool busy() const;
    void onPage(const Acquisition& acquisition, const QByteArray& bmp);
    void onAcquisitionEnded(const Acquisition& acquisition, bool pageArrived);
    void answerWaiting();
    void onEncoded(const QString& uuid, const QByteArray& bytes);
    void releasePage();
    void finishJob();

    Collaborators m_c;
    DeviceSource m_deviceSource;
    QByteArray m_baseUrl;
    std::optional<EsclDevice> m_device;
    std::optional<Job> m_job;
    std::optional<EsclJobInfo> m_lastJob;
    std::optional<bool> m_feederLoaded;
    QTimer m_jobLimit;
    QTimer m_pageWait;
    /// Behind the scanner's reads, which the next sheet of a feeder job needs.
    OrderedWorker m_encoder{1, OrderedWorker::Priority::Yielding};
};

} // namespace vellumo
