#include "platform/qtpump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <optional>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

struct ScaledTime {
    explicit ScaledTime(const char* scale) { qputenv("VELLUMO_TIME_SCALE", scale); }
    ~ScaledTime() { qunsetenv("VELLUMO_TIME_SCALE"); }
};

TEST(QtPump, EventsRunDuringTheWaitAndEndIt) {
    ScaledTime scale("0.01");
    QtPump pump;
    bool waiting = true;
    QTimer::singleShot(0, [&] { waiting = false; });
    int steps = 0;
    EXPECT_TRUE(pump.waitWhile([&] { return waiting; }, 1000, 100, [&](int) { ++steps; }));
    EXPECT_FALSE(waiting);
    EXPECT_LT(steps, 100);
}

// Closing the last window quits the application while a wait may be under way: the wait must
// end instead of spinning through its steps in loops that no longer run.
TEST(QtPump, AWaitEndsWhenTheApplicationQuits) {
    ScaledTime scale("0.01");
    QtPump pump;
    std::optional<bool> cleared;
    int steps = 0;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(30, [] { QCoreApplication::quit(); });
        cleared = pump.waitWhile([] { return true; }, 1000, 100, [&](int) { ++steps; });
    });
    QCoreApplication::exec();
    ASSERT_TRUE(cleared.has_value());
    EXPECT_FALSE(*cleared);
    EXPECT_LT(steps, 10); // the quit came within the fourth step; running on means it was missed
}

TEST(QtPump, AWaitEndsSoonAfterItsConditionClears) {
    ScaledTime scale("1");
    QtPump pump;
    bool waiting = true;
    QTimer::singleShot(100, [&] { waiting = false; });
    QElapsedTimer clock;
    clock.start();
    int steps = 0;
    // One step of a minute: the wait must not sit out the step once the condition cleared.
    EXPECT_TRUE(pump.waitWhile([&] { return waiting; }, 60000, 1, [&](int) { ++steps; }));
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(steps, 0);
}

TEST(QtPump, GivesUpAfterTheLastStep) {
    ScaledTime scale("0.001");
    QtPump pump;
    std::vector<int> steps;
    EXPECT_FALSE(pump.waitWhile([] { return true; }, 1000, 5, [&](int step) { steps.push_back(step); }));
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(pump.waitWhile([] { return false; }, 1000, 5)); // nothing to wait for
}

TEST(QtPump, NonsenseScalesAreIgnored) {
    for (const char* scale : {"abc", "-1", "0", "nan"}) {
        ScaledTime set(scale);
        EXPECT_EQ(QtPump().timeScale(), 1.0) << scale;
    }
}

} // namespace
} // namespace vellumo::test
