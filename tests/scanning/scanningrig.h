#pragma once

#include "document/pagedocument.h"
#include "platform/pump.h"
#include "scanning/imagepipeline.h"
#include "settings/settings.h"
#include "support/doubles.h"
#include "support/fakescanner.h"
#include "support/scopedenv.h"
#include "support/scriptedprompts.h"

#include <QCoreApplication>
#include <vector>

namespace vellumo::test {

/// Waits without sleeping: each step dispatches the queued events (the fake scanner's pages)
/// unless held back, so hundred-second waits take no time and a page can be made to arrive
/// after a chosen number of one-second steps.
class SteppingPump final : public Pump {
public:
    /// One-second steps to take before queued events are let through.
    int holdSteps = 0;
    int secondsWaited = 0;
    /// maxSteps of every wait in one-second steps, in order.
    std::vector<int> secondWaits;

    bool waitWhile(const std::function<bool()>& condition, int stepMs, int maxSteps,
                   const std::function<void(int step)>& onStep = {}) override {
        const bool seconds = stepMs >= 1000;
        if (seconds)
            secondWaits.push_back(maxSteps);
        for (int step = 1; step <= maxSteps; ++step) {
            if (!seconds || secondsWaited >= holdSteps)
                deliver();
            if (!condition())
                return true;
            if (seconds)
                ++secondsWaited;
            if (onStep)
                onStep(step);
        }
        return !condition();
    }
    void dispatch() override {}

private:
    /// A nested processEvents() alone does not always hand out events posted before the
    /// outer delivery began; a real wait runs an event loop, which does.
    static void deliver() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
};

/// An image pipeline over a fake scanner with one source, a private program directory and
/// scripted prompts; the controls are a plain value the test changes.
struct ScanningRig {
    /// Jobs' one-second steps take ten milliseconds.
    ScopedEnv timeScale{"VELLUMO_TIME_SCALE", "0.01"};
    TempHome home;
    Settings settings{home.program()};
    ScriptedPrompts prompts;
    SteppingPump pump;
    FixedClock clock;
    FakeScanner scanner;
    RecordingPrinter printer;
    PageDocument document{home.program(), clock};
    PipelineControls controls;
    ImagePipeline pipeline{{scanner, settings, prompts, pump, printer, document, home.program()},
                           [this] { return controls; }};
    ScanParameters parameters;

    ScanningRig() {
        settings.write(QStringLiteral("偏小"), QStringLiteral("1"));
        scanner.sources = {QStringLiteral("Noname frontend-tester")};
        (void)scanner.refreshSources();
        parameters.entryValue = 0;
        controls.autoTurn = 0;
        controls.deviceText = QStringLiteral("Noname frontend-tester");
        controls.resolutionText = QStringLiteral("300");
        QObject::connect(&scanner, &Scanner::imageEvent, [this](const QByteArray& bmp) { pipeline.onImageEvent(bmp); });
        QObject::connect(&scanner, &Scanner::acquisitionFailed,
                         [this](const QString& message) { pipeline.onAcquisitionFailed(message); });
        QObject::connect(&scanner, &Scanner::acquisitionFinished, [this] { pipeline.onAcquisitionFinished(); });
    }
    /// Lets the queued pages, ends and the jobs' reactions to them run.
    void settle() {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
    QString shown() const { return prompts.texts().join(QStringLiteral(" | ")); }
};

} // namespace vellumo::test
