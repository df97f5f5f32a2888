#pragma once

#include <cmath>

namespace vellumo {

/// A total turn in degrees as one turn, from 0 up to below 360. Folded in double precision
/// before it is kept in single precision, so that a huge typed angle turns by what it means and
/// later small turns still count.
inline double foldedTurn(double degrees) {
    double turn = std::fmod(degrees, 360.0);
    if (turn < 0)
        turn += 360.0;
    return turn < 360.0 ? turn : 0.0;
}

/// Whether a turn is a whole number of quarter turns, within 0.0000001 either side.
inline bool isQuarterTurn(double degrees) {
    return std::fabs(std::remainder(degrees, 90.0)) <= 0.0000001;
}

} // namespace vellumo
