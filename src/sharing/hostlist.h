#pragma once

#include "scanning/scansettings.h"
#include "sharing/sharemessage.h"

#include <QVector>
#include <memory>

namespace vellumo {

class MessageSealer;

/// The hosts that answered a search, in the order they first answered. Never emptied: a reply
/// from a known address replaces that host's entry in place, so its host number stays.
///
/// A host whose reply this machine cannot open (no password for it, or a wrong one) is listed
/// as locked, with its sealed reply kept for when its password is entered. The list is bounded
/// against forged replies: at most kMaxHosts entries, each with few and short names.
class HostList {
public:
    static constexpr int kMaxHosts = 256;
    static constexpr int kMaxScanners = 16;
    static constexpr int kMaxNameLength = 64;
    static constexpr qsizetype kMaxSealedReply = 4096;

    struct Host {
        QString address;
        int transferPort = 0;
        int commandPort = 0;
        QStringList scanners;
        QString shareName;
        /// The host's run, which its requests must carry.
        quint64 run = 0;
        /// Opens this host's messages and seals requests to it.
        std::shared_ptr<MessageSealer> sealer;
        /// A locked host's last reply, still sealed.
        QByteArray sealedReply;
        /// No key here opened the host's reply.
        bool isLocked = false;
        bool locked() const { return isLocked; }
    };

    /// False when the list is full and the address is new.
    bool update(const DiscoveryReply& reply, quint64 run = 0, std::shared_ptr<MessageSealer> sealer = nullptr);
    /// Lists the address as locked, keeping its sealed reply; an open entry stays open.
    bool lock(const QString& address, int commandPort, const QByteArray& sealedReply);
    /// 1-based host number of the address; 0 when it is not listed.
    int find(const QString& address) const;
    int size() const { return int(m_hosts.size()); }
    /// The host of a 1-based host number.
    const Host& host(int number) const { return m_hosts.at(number - 1); }

    /// Device-list entries of every shared scanner: share name, 0x05, scanner name; value host × 100.
    /// A locked host has one entry naming its address, which cannot be scanned on.
    QVector<DeviceEntry> deviceEntries() const;

private:
    bool put(Host entry);

    QVector<Host> m_hosts;
};

/// Device-list entries of 100 and more are scanners of other machines.
inline constexpr int kRemoteEntryValue = 100;
inline bool isRemoteEntry(int value) { return value >= kRemoteEntryValue; }
/// The scanner name of a remote entry's text: what follows its first 0x05.
QString remoteScannerName(const QString& entryText);
/// How an entry reads in the list: the 0x05 between share and scanner name has no glyph.
QString deviceEntryCaption(const QString& entryText);

} // namespace vellumo
