/*
 * Lists this machine's IPv4 addresses for sharing, or takes them from VELLUMO_ADDRESSES, and
 * decides where sockets bind and which peers may be reached. chooseLocalAddress picks the address
 * to announce to a given peer.
 */
#include "sharing/shareaddresses.h"

#include <QNetworkInterface>

namespace vellumo {

ShareAddresses ShareAddresses::ofMachine() {
    if (qEnvironmentVariableIsSet("VELLUMO_ADDRESSES"))
        return fixed(qEnvironmentVariable("VELLUMO_ADDRESSES").split(QLatin1Char(','), Qt::SkipEmptyParts));
    ShareAddresses found;
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : nic.addressEntries()) {
            // Interfaces that are down or loopback are skipped, and so are IPv6 and loopback
            // entries.
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !entry.ip().isLoopback())
                found.list << entry.ip().toString();
        }
    }
    return found;
}

ShareAddresses ShareAddresses::fixed(const QStringList& list) {
    ShareAddresses given;
    for (const QString& address : list)
        given.list << address.trimmed();
    given.fromEnvironment = true;
    return given;
}

QHostAddress ShareAddresses::bindAddress() const {
    if (fromEnvironment && !list.isEmpty())
        return QHostAddress(list.first());
    return QHostAddress(QHostAddress::AnyIPv4);
}

bool ShareAddresses::mayReach(const QHostAddress& peer) const {
    if (peer.protocol() != QAbstractSocket::IPv4Protocol || peer.isNull())
        return false;
    // With the system list any IPv4 peer may be reached; with the environment list only loopback
    // peers.
    return !fromEnvironment || peer.isLoopback();
}

QString chooseLocalAddress(const QString& peer, const QStringList& addresses) {
    const qsizetype lastDot = peer.lastIndexOf(QLatin1Char('.'));
    // A peer without a dot yields no address.
    if (lastDot < 0)
        return {};
    const QString network = peer.left(lastDot);
    for (const QString& address : addresses) {
        if (address.contains(network))
            return address;
    }
    return {};
}

} // namespace vellumo
