#pragma once

namespace vellumo {

/// VELLUMO_TIME_SCALE (e.g. 0.001) shrinks every wait and timer interval; 1 when unset or invalid.
double timeScale();
/// The interval in milliseconds with the time scale applied, at least 1.
int scaledMs(int ms);

} // namespace vellumo
