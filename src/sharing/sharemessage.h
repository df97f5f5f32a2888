#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

namespace vellumo {

/// Where a machine takes share messages and images: its address on the searched network,
/// its command port (UDP) and its transfer port (the image server's TCP port).
struct ShareEndpoint {
    QString address;
    int commandPort = 0;
    int transferPort = 0;

    bool operator==(const ShareEndpoint&) const = default;
};

/// "#01#": a client looks for hosts.
struct DiscoveryRequest {
    ShareEndpoint client;
};

/// "@01@": a host names itself, its shared scanners and its share name.
struct DiscoveryReply {
    ShareEndpoint host;
    QStringList scanners;
    QString shareName;
};

/// "#10#": a client asks a host to scan. The scan values travel as the client's fields show them.
struct ScanRequest {
    ShareEndpoint client;
    QString scanner;
    QString widthMm;
    QString heightMm;
    QString dpi;
    int colourValue = 0;
};

/// "@10@": the host's answer to a scan request (see ScanReplyCode).
struct ScanReply {
    qint16 code = 0;
};

/// The scan reply codes.
namespace replycode {
inline constexpr qint16 kAccepted = 10;
inline constexpr qint16 kImageReady = 11;
inline constexpr qint16 kFailed = -1;
inline constexpr qint16 kServingRemote = 2;
inline constexpr qint16 kLocalScan = 3;
} // namespace replycode

using ShareMessage = std::variant<DiscoveryRequest, DiscoveryReply, ScanRequest, ScanReply>;

/// The plain message texts, GBK: a four-character marker, then sections ended by 0x02 whose
/// fields are ended by 0x01.
QByteArray composeMessage(const ShareMessage& message);
/// The discovery reply as a host sends it: `sharedDevices` is the stored "共享机器" value, which
/// already ends every name with 0x01; one more 0x01 closes the list.
QByteArray composeDiscoveryReply(const ShareEndpoint& host, const QString& sharedDevices, const QString& shareName);

/// Nothing for an unknown marker, a missing separator or a port or code that is not a number.
std::optional<ShareMessage> parseMessage(const QByteArray& text);

/// The "共享机器" value for these names: each followed by 0x01.
QString sharedDevicesValue(const QStringList& names);
/// The names of a "共享机器" value.
QStringList sharedDeviceNames(const QString& value);

} // namespace vellumo
