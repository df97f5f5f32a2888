#include "platform/qtpump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cmath>

namespace vellumo {

QtPump::QtPump() {
    bool ok = false;
    const double scale = qEnvironmentVariable("VELLUMO_TIME_SCALE").toDouble(&ok);
    if (ok && std::isfinite(scale) && scale > 0)
        m_scale = scale;
}

bool QtPump::waitWhile(const std::function<bool()>& condition, int stepMs, int maxSteps,
                       const std::function<void(int step)>& onStep) {
    const int scaled = std::max(0, static_cast<int>(std::lround(stepMs * m_scale)));
    for (int step = 1; step <= maxSteps; ++step) {
        if (!condition())
            return true;
        QEventLoop loop;
        QTimer::singleShot(scaled, &loop, &QEventLoop::quit);
        loop.exec();
        if (onStep)
            onStep(step);
    }
    return !condition();
}

void QtPump::dispatch() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace vellumo
