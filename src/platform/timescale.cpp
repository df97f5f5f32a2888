/*
 * Reads the scale from the environment on each call and applies it to millisecond intervals.
 */
#include "platform/timescale.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace vellumo {

double timeScale() {
    bool ok = false;
    const double scale = qEnvironmentVariable("VELLUMO_TIME_SCALE").toDouble(&ok);
    return ok && std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

int scaledMs(int ms) {
    // Rounded to nearest and kept at one or more, e.g. 5 ms at scale 0.001 gives 0.005, which
    // rounds to 0 and is returned as 1.
    return std::max(1, static_cast<int>(std::lround(ms * timeScale())));
}

} // namespace vellumo
