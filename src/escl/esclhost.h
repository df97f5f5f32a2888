#pragma once

#include "escl/esclannouncer.h"
#include "escl/esclservice.h"
#include "escl/httpserver.h"
#include "sharing/shareaddresses.h"

#include <QObject>

namespace vellumo {

class Settings;

/// The eSCL server of a sharing host: it serves while sharing is on and the share setup allows
/// eSCL ("eSCL共享"), on the chosen address ("eSCL地址"; empty: the first of the sharing
/// addresses, never every address unless "0.0.0.0" is chosen) and port ("eSCL端口"; 0: the first
/// free one of 8090 … 8099), and is announced for as long as it serves.
class EsclHost final : public QObject {
    Q_OBJECT
public:
    static constexpr int kFirstPort = 8090;
    static constexpr int kLastPort = 8099;

    struct Collaborators {
        Settings& settings;
        ShareAddresses addresses;
        EsclService::Collaborators service;
        /// The name announced: the share name.
        std::function<QString()> shareName;
    };

    EsclHost(Collaborators collaborators, EsclService::DeviceSource device, QObject* parent = nullptr);

    /// Serves or stops serving as sharing and the setting say now.
    void update(bool sharing);
    /// The device list changed: the announcement follows the scanner served now.
    void devicesChanged();
    bool serving() const { return m_server.isListening(); }
    quint16 port() const { return m_server.port(); }
    EsclService& service() { return m_service; }

Q_SIGNALS:
    /// Who scans now, or who scanned, for this machine's status line.
    void activity(const QString& text);

private:
    void start();
    void stop();
    void announce();
    std::optional<QHostAddress> bindAddress() const;

    Collaborators m_c;
    EsclService m_service;
    HttpServer m_server;
    EsclAnnouncer m_announcer;
};

/// The first of the scanner's own sources named in `shared`, for a host whose device list has
/// not been filled yet (no "刷新" since the start); none while the scanner is busy.
std::optional<DeviceEntry> firstSharedSource(Scanner& scanner, const QStringList& shared);

/// The TXT record of the announcement.
QList<QByteArray> esclTxt(const EsclDevice& device);

} // namespace vellumo
