#pragma once

#include <QString>

namespace vellumo {

/// Six characters drawn uniformly from "0"–"9" and "A"–"Z", from a fresh random source each call.
QString randomName();

} // namespace vellumo
