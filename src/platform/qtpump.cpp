#include "platform/qtpump.h"

#include "platform/timescale.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cmath>

namespace vellumo {

QtPump::QtPump() : m_scale(vellumo::timeScale()) {}

bool QtPump::waitWhile(const std::function<bool()>& condition, int stepMs, int maxSteps,
                       const std::function<void(int step)>& onStep) {
    // A step is slept in short slices, so the wait ends soon after the condition clears
    // instead of at the end of a whole step; a remote scan passes three such waits.
    constexpr int kSliceMs = 10;
    const int scaled = std::max(0, static_cast<int>(std::lround(stepMs * m_scale)));
    for (int step = 1; step <= maxSteps; ++step) {
        if (!condition())
            return true;
        QElapsedTimer slept;
        slept.start();
        do {
            QEventLoop loop;
            const qint64 left = std::max<qint64>(0, scaled - slept.elapsed());
            QTimer::singleShot(std::min<qint64>(kSliceMs, left), &loop, &QEventLoop::quit);
            // The loop is about to sleep once it has handled the events at hand: when one of
            // them cleared the condition (a scanned page arriving), the wait ends there rather
            // than at the end of the slice. Conditions set without an event still get the slice.
            QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
                             [&loop, &condition] {
                                 if (!condition())
                                     loop.quit();
                             });
            // Once the application is quitting, every event loop returns at once (-1): the wait
            // ends there, or it would spin through its steps and keep the closed program alive.
            if (loop.exec() < 0)
                return !condition();
            if (!condition())
                return true;
        } while (slept.elapsed() < scaled);
        if (onStep)
            onStep(step);
    }
    return !condition();
}

void QtPump::dispatch() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace vellumo
