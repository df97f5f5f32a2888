#include "sharing/hostlist.h"

namespace vellumo {

namespace {
const QChar kNameJoint(0x05);
}

void HostList::update(const DiscoveryReply& reply) {
    Host entry{reply.host.address, reply.host.transferPort, reply.host.commandPort, reply.scanners, reply.shareName};
    if (const int known = find(reply.host.address))
        m_hosts[known - 1] = std::move(entry);
    else
        m_hosts.push_back(std::move(entry));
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
        for (const QString& scanner : m_hosts[i].scanners)
            entries.push_back({m_hosts[i].shareName + kNameJoint + scanner, (i + 1) * kRemoteEntryValue});
    }
    return entries;
}

QString remoteScannerName(const QString& entryText) {
    const qsizetype joint = entryText.indexOf(kNameJoint);
    return joint < 0 ? QString() : entryText.mid(joint + 1);
}

} // namespace vellumo
