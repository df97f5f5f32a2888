#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vellumo {

class Pump;
class ShareNode;

/// Chooses among several local addresses (the network-choice window); nothing when closed.
using ChooseNetwork = std::function<std::optional<QString>(const QStringList& addresses)>;

/// A client's search for hosts: one discovery probe (shareprobe.h) to ports 2030 and 3050 of every
/// other address .1 to .254 of the chosen address's network, then three seconds for the last
/// answers. Replies are handled as they arrive, into the node's host list. The chosen address
/// is kept in the node for later scan requests. False when there is no address to search from.
bool runSearch(ShareNode& node, Pump& pump, const ChooseNetwork& chooseNetwork,
               const std::function<void(int percent)>& progress);

} // namespace vellumo
