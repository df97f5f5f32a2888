#pragma once

#include <QString>
#include <random>

namespace vellumo {

class Clock;
class Pump;

/// Names of composed pictures: the date and time as fourteen digits, then a random number from
/// 999 to 9999. Between taking the time and drawing the number it waits 1005 ms (events keep
/// running), so two names never share their time.
class OutputNamer {
public:
    OutputNamer(const Clock& clock, Pump& pump) : m_clock(clock), m_pump(pump) {}

    QString next();

private:
    const Clock& m_clock;
    Pump& m_pump;
    std::mt19937 m_random;
};

} // namespace vellumo
