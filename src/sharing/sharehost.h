#pragma once

#include "scanning/pagewait.h"
#include "scanning/scansettings.h"
#include "sharing/imageserver.h"
#include "sharing/sharemessage.h"

#include <QObject>
#include <functional>

namespace vellumo {

class ImagePipeline;
class PageDocument;
class Scanner;
class Settings;
class ShareNode;

/// Carries out clients' scan requests on this machine's scanner and hands the image to the
/// image server. The host state lives in the page document's scan state: "0" idle, "2" serving
/// a remote scan, "3" a local scan under way.
///
/// A client's scan is an acquisition of its own purpose: its page goes to the image server, never
/// onto this machine's board. One that has not delivered its image after 60 one-second steps is
/// answered "-1" and the host is idle again; the scanner is told to stop, and an image it still
/// delivers is discarded. A request while this machine scans or a job holds its page is
/// answered "3".
class ShareHost final : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        ShareNode& node;
        Scanner& scanner;
        Settings& settings;
        ImagePipeline& pipeline;
        PageDocument& document;
    };
    /// The main window's device list as it stands.
    using DeviceList = std::function<QVector<DeviceEntry>()>;

    ShareHost(Collaborators collaborators, DeviceList devices, std::function<bool()> showDialog,
              QObject* parent = nullptr);

    ImageServer& server() { return m_server; }

    void onScanRequest(const ScanRequest& request);
    /// The local device-list entry a request may scan on: shared in "共享机器" and listed; without
    /// a name, the first such entry.
    std::optional<DeviceEntry> sharedEntry(const QString& scanner = {}) const;
    /// Ends a client's scan under way (sharing turned off): the scanner is told to stop, the
    /// client is answered "-1", and an image still delivered is discarded.
    void stop();
    /// The address of the client whose scan runs now; empty when none does.
    QString servedClient() const;

signals:
    /// A client's scan started or ended (see servedClient).
    void servingChanged();

private:
    void reply(const ShareEndpoint& to, qint16 code);
    bool startScan(const DeviceEntry& entry, const ScanRequest& request);
    void onPageForClient(const Acquisition& acquisition, const QByteArray& bmp);
    void onWaitFinished(PageWait::Outcome outcome);
    void abandon();

    Collaborators m_c;
    DeviceList m_devices;
    std::function<bool()> m_showDialog;
    ImageServer m_server;
    /// The client of the request accepted last; its address owns the next image.
    ShareEndpoint m_client;
    PageWait m_wait;
    /// The serial of the client's acquisition under way, or of one abandoned after the wait.
    std::uint64_t m_serving = 0;
    bool m_abandoned = false;
};

} // namespace vellumo
