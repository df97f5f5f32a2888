#pragma once

#include <functional>

namespace vellumo {

/// The one way to wait for something external while window events keep being dispatched.
class Pump {
public:
    virtual ~Pump() = default;

    /// Waits in steps of stepMs while condition() holds, at most maxSteps steps,
    /// dispatching events throughout; onStep (if given) runs after each step.
    /// Returns true when the condition cleared, false when the steps ran out.
    virtual bool waitWhile(const std::function<bool()>& condition, int stepMs, int maxSteps,
                           const std::function<void(int step)>& onStep = {}) = 0;
    /// Dispatches the pending events once.
    virtual void dispatch() = 0;
};

} // namespace vellumo
