#pragma once

#include "sharing/sharemessage.h"

#include <QByteArray>
#include <optional>

namespace vellumo {

/// A discovery request travels unsealed: a client asks before it knows any host's password.
/// It names nothing secret (only the client's own endpoint), and it is padded to the size of
/// the smallest sealed reply, so that answering it cannot be used to multiply traffic towards
/// a forged source.
inline constexpr qsizetype kProbeBytes = 296;

QByteArray composeProbe(const ShareEndpoint& client);
/// The request of a probe; nothing for anything that is not exactly one.
std::optional<DiscoveryRequest> parseProbe(const QByteArray& datagram);

} // namespace vellumo
