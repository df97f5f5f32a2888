#pragma once

#include "scanning/scansettings.h"
#include "sharing/sharemessage.h"

#include <QVector>

namespace vellumo {

/// The hosts that answered a search, in the order they first answered. Never emptied: a reply
/// from a known address replaces that host's entry in place, so its host number stays.
class HostList {
public:
    struct Host {
        QString address;
        int transferPort = 0;
        int commandPort = 0;
        QStringList scanners;
        QString shareName;
    };

    void update(const DiscoveryReply& reply);
    /// 1-based host number of the address; 0 when it is not listed.
    int find(const QString& address) const;
    int size() const { return int(m_hosts.size()); }
    /// The host of a 1-based host number.
    const Host& host(int number) const { return m_hosts.at(number - 1); }

    /// Device-list entries of every shared scanner: share name, 0x05, scanner name; value host × 100.
    QVector<DeviceEntry> deviceEntries() const;

private:
    QVector<Host> m_hosts;
};

/// Device-list entries of 100 and more are scanners of other machines.
inline constexpr int kRemoteEntryValue = 100;
inline bool isRemoteEntry(int value) { return value >= kRemoteEntryValue; }
/// The scanner name of a remote entry's text: what follows its first 0x05.
QString remoteScannerName(const QString& entryText);

} // namespace vellumo
