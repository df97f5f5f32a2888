/*
 * A probe is the fixed mark plus a plain discovery request, zero-padded to exactly kProbeBytes.
 * parseProbe accepts only that exact size and mark, cuts off the zero padding, and requires the
 * rest to parse as a discovery request.
 */
#include "sharing/shareprobe.h"

namespace vellumo {

namespace {
const QByteArray kProbeMark = "VLMO-PROBE-2\n";
} // namespace

QByteArray composeProbe(const ShareEndpoint& client) {
    QByteArray probe = kProbeMark + composeMessage(DiscoveryRequest{client});
    probe.resize(kProbeBytes, '\0');
    return probe;
}

std::optional<DiscoveryRequest> parseProbe(const QByteArray& datagram) {
    if (datagram.size() != kProbeBytes || !datagram.startsWith(kProbeMark))
        return std::nullopt;
    const QByteArray text = datagram.mid(kProbeMark.size());
    const std::optional<ShareMessage> message = parseMessage(text.left(text.indexOf('\0')));
    if (!message || !std::holds_alternative<DiscoveryRequest>(*message))
        return std::nullopt;
    return std::get<DiscoveryRequest>(*message);
}

} // namespace vellumo
