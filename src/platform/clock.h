#pragma once

#include <QDateTime>
#include <cstdint>

namespace vellumo {

/// Date, time and the millisecond tick count.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    virtual std::int64_t ticks() const = 0;
};

} // namespace vellumo
