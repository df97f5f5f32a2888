/*
 * A Clock that reads the wall time for now() and counts milliseconds since construction for
 * ticks().
 */
#pragma once

#include "platform/clock.h"

#include <QElapsedTimer>

namespace vellumo {

class SystemClock final : public Clock {
public:
    SystemClock() { m_timer.start(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    std::int64_t ticks() const override { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};

} // namespace vellumo
