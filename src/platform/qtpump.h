#pragma once

#include "platform/pump.h"

namespace vellumo {

/// Waits in Qt's event loop. VELLUMO_TIME_SCALE (e.g. 0.001) shrinks every step. A wait ends
/// at once, as not cleared, when the application quits (its last window closed).
class QtPump final : public Pump {
public:
    QtPump();
    bool waitWhile(const std::function<bool()>& condition, int stepMs, int maxSteps,
                   const std::function<void(int step)>& onStep = {}) override;
    void dispatch() override;

    double timeScale() const { return m_scale; }

private:
    double m_scale = 1.0;
};

} // namespace vellumo
