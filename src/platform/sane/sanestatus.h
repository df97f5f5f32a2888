#pragma once

#include <QString>

namespace vellumo {

/// A SANE status (SANE_Status) as a message for the user, with the device's own word in brackets.
QString saneStatusMessage(int status);

/// The failure reported when a device stops answering in the middle of a scan.
QString saneNotRespondingMessage();

} // namespace vellumo
