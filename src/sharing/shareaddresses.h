#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <optional>

namespace vellumo {

/// The machine's IPv4 addresses as sharing sees them. VELLUMO_ADDRESSES (comma-separated)
/// replaces the system's list; sockets then bind to its first address and nothing is sent
/// beyond loopback, so a test setup can never reach a real network.
struct ShareAddresses {
    QStringList list;
    /// Set when the list came from VELLUMO_ADDRESSES.
    bool fromEnvironment = false;

    /// The list from VELLUMO_ADDRESSES, else the up, non-loopback IPv4 interfaces in system order.
    static ShareAddresses ofMachine();
    /// A given list, as VELLUMO_ADDRESSES would give it.
    static ShareAddresses fixed(const QStringList& list);

    /// What sockets bind to: the first listed address under VELLUMO_ADDRESSES, else any IPv4.
    QHostAddress bindAddress() const;
    /// Whether a datagram or connection may go to this address.
    bool mayReach(const QHostAddress& peer) const;
};

/// The local address to announce to a peer: the first one that contains the peer's address up
/// to its last "." anywhere in its text; empty when none does.
QString chooseLocalAddress(const QString& peer, const QStringList& addresses);

} // namespace vellumo
