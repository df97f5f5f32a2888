/*
 * Sends discovery probes to every last octet of the chosen local network, pumping events between
 * sends so replies are handled while the sweep runs. The chosen address is stored in the node
 * before probing starts.
 */
#include "sharing/searchrun.h"

#include "platform/pump.h"
#include "sharing/sharenode.h"
#include "sharing/shareprobe.h"

namespace vellumo {

namespace {

constexpr int kSendPauseMs = 50;

void pause(Pump& pump, int ms) {
    pump.waitWhile([] { return true; }, ms, 1);
}

std::optional<QString> searchAddress(ShareNode& node, const ChooseNetwork& chooseNetwork) {
    const QStringList& addresses = node.addresses().list;
    if (addresses.size() > 1)
        return chooseNetwork ? chooseNetwork(addresses) : std::nullopt;
    if (addresses.size() == 1)
        return addresses.first();
    // With no address found, the previously chosen one is used, if there is one.
    if (node.chosenAddress.isEmpty())
        return std::nullopt;
    return node.chosenAddress;
}

} // namespace

bool runSearch(ShareNode& node, Pump& pump, const ChooseNetwork& chooseNetwork,
               const std::function<void(int percent)>& progress) {
    const std::optional<QString> chosen = searchAddress(node, chooseNetwork);
    if (!chosen || chosen->isEmpty())
        return false;
    node.chosenAddress = *chosen;
    // Keeps everything up to and including the last dot; each number from 1 to 254 is appended,
    // and this machine's own address is skipped.
    const QString prefix = chosen->left(chosen->lastIndexOf(QLatin1Char('.')) + 1);
    const QByteArray probe = composeProbe(node.endpoint(*chosen));
    for (int i = 1; i <= 254; ++i) {
        const QString peer = prefix + QString::number(i);
        if (peer != *chosen) {
            for (const int port : {ShareNode::kCommandPort, ShareNode::kSecondCommandPort}) {
                node.sendDatagram(peer, port, probe);
                // Dispatching after each send lets replies that have already arrived be handled
                // during the sweep.
                pump.dispatch();
                pause(pump, kSendPauseMs);
            }
        }
        if (progress)
            progress(i * 50 / 127); // i / 2.54 without rounding error: 254 gives 100
    }
    pause(pump, 2000);
    pause(pump, 1000);
    return true;
}

} // namespace vellumo
