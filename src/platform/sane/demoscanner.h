#pragma once

#include "platform/result.h"

#include <QString>

namespace vellumo {

/// The shipped SANE configuration of the demo scanner (the `test` backend alone): the
/// "sane-demo" folder next to the executable, else the one in the source tree. Empty when
/// neither exists.
QString demoScannerFolder();

/// Points SANE at the demo folder alone (SANE_CONFIG_DIR without a trailing ":", which would
/// also load every system backend, several of which probe the network). Must run before SANE
/// is first initialised in the process; fails if it already is, or if no demo folder exists.
/// Returns the folder used.
Result<QString> useDemoScanner();

} // namespace vellumo
