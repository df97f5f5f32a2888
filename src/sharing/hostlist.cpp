/*
 * Keeps the answering hosts in a vector whose 1-based position is the host number. put replaces an
 * entry with the same address in place, or appends one while under kMaxHosts. update clips a
 * discovery reply's names before putting it, and lock records a sealed reply only for an unknown
 * or already locked address. deviceEntries turns the list into device-list lines valued by host
 * number.
 */
#include "sharing/hostlist.h"

#include "platform/tr.h"
#include "sharing/messagesealer.h"

#include <QCoreApplication>

namespace vellumo {

namespace {
const QChar kNameJoint(0x05);
} // namespace

bool HostList::put(Host entry) {
    // find returns 0 for an unknown address, so a nonzero result serves both as the test and as
    // the index plus one.
    if (const int known = find(entry.address)) {
        m_hosts[known - 1] = std::move(entry);
        return true;
    }
    if (m_hosts.size() >= kMaxHosts)
        return false;
    m_hosts.push_back(std::move(entry));
    return true;
}

bool HostList::update(const DiscoveryReply& reply, quint64 run, std::shared_ptr<MessageSealer> sealer) {
    QStringList scanners;
    for (const QString& scanner : reply.scanners.mid(0, kMaxScanners))
        scanners << scanner.left(kMaxNameLength);
    return put({reply.host.address, reply.host.transferPort, reply.host.commandPort, scanners,
                reply.shareName.left(kMaxNameLength), run, std::move(sealer), {}, false});
}

bool HostList::lock(const QString& address, int commandPort, const QByteArray& sealedReply) {
    const int known = find(address);
    // A newer sealed reply may replace a locked entry, but never an open one.
    if ((known && !m_hosts[known - 1].locked()) || sealedReply.size() > kMaxSealedReply)
        return false;
    return put({address, 0, commandPort, {}, {}, 0, nullptr, sealedReply, true});
}

int HostList::find(const QString& address) const {
    for (int i = 0; i < m_hosts.size(); ++i) {
        if (m_hosts[i].address == address)
            return i + 1;
    }
    return 0;
}

QVector<DeviceEntry> HostList::deviceEntries() const {
    QVector<DeviceEntry> entries;
    for (int i = 0; i < m_hosts.size(); ++i) {
        const Host& host = m_hosts[i];
        // A locked entry holds no scanners, so this is its only line; every line of host 3 is
        // valued 300.
        if (host.locked())
            entries.push_back(
                {Tr::tr("%1（需要共享密码）").arg(host.address),
                 (i + 1) * kRemoteEntryValue});
        for (const QString& scanner : host.scanners)
            entries.push_back({host.shareName + kNameJoint + scanner, (i + 1) * kRemoteEntryValue});
    }
    return entries;
}

QString remoteScannerName(const QString& entryText) {
    const qsizetype joint = entryText.indexOf(kNameJoint);
    // With no 0x05, as on a locked host's line, the name is empty.
    return joint < 0 ? QString() : entryText.mid(joint + 1);
}

QString deviceEntryCaption(const QString& entryText) {
    QString caption = entryText;
    return caption.replace(kNameJoint, QStringLiteral(" - "));
}

} // namespace vellumo
