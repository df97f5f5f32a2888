/*
 * Exercises OrderedWorker, which runs submitted tasks off the owner's thread and hands each task's
 * returned completion back to the owner's thread in submission order. submitSplit adds a second
 * part between the parallel first part and the completion, and these second parts also run in
 * submission order. finishAll waits and delivers everything, whenDone queues a callback behind the
 * work given so far, and the event loop also delivers completions by itself. Destroying the worker
 * lets the given tasks run but drops their completions.
 */
#include "platform/orderedworker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace vellumo::test {
namespace {

TEST(OrderedWorker, CompletionsRunOnTheOwnersThreadInTheOrderGiven) {
    OrderedWorker worker;
    std::promise<void> allGiven;
    std::shared_future<void> released = allGiven.get_future().share();
    std::vector<int> completed;
    std::vector<bool> moreQueued(5);
    std::vector<bool> onOwner;
    for (int i = 0; i < 5; ++i)
        worker.submit([&, i, released]() -> OrderedWorker::Completion {
            if (i == 0)
                released.wait(); // the rest are queued behind it meanwhile
            // Task 0 is held until all five are submitted. With the default worker tasks 1 to 4
            // wait behind it, so only task 4 finds nothing queued.
            moreQueued[std::size_t(i)] = worker.hasQueued();
            EXPECT_NE(QThread::currentThread(), QCoreApplication::instance()->thread());
            return [&, i] {
                completed.push_back(i);
                onOwner.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
            };
        });
    // All five still count as pending while task 0 is held.
    EXPECT_EQ(worker.pending(), 5);
    allGiven.set_value();
    worker.finishAll();
    EXPECT_EQ(worker.pending(), 0);
    EXPECT_EQ(completed, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(onOwner, std::vector<bool>(5, true));
    // Only the last one had nothing behind it.
    EXPECT_EQ(moreQueued, (std::vector<bool>{true, true, true, true, false}));
}

TEST(OrderedWorker, SplitTasksRunSideBySideWithTheirSecondPartsAndCompletionsInOrder) {
    OrderedWorker worker(2);
    // The first task's first part ends only after the second's has: their second parts, and
    // the completions, still come in the order given.
    std::promise<void> secondDone;
    std::shared_future<void> second = secondDone.get_future().share();
    std::atomic<bool> sideBySide = false;
    std::mutex orderMutex;
    std::vector<int> secondParts;
    std::vector<int> completed;
    std::vector<std::size_t> whenDone;
    for (int i = 0; i < 4; ++i) {
        // Task 0's first part waits up to 10 s for task 1's first part to finish, which can only
        // happen if two first parts run at once; sideBySide records that.
        worker.submitSplit([&, i, second]() -> OrderedWorker::InOrder {
            if (i == 0)
                sideBySide = second.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
            if (i == 1)
                secondDone.set_value();
            return [&, i]() -> OrderedWorker::Completion {
                // The lock keeps the pushes race-free should second parts run on different
                // threads.
                const std::lock_guard lock(orderMutex);
                secondParts.push_back(i);
                return [&, i] { completed.push_back(i); };
            };
        });
        if (i == 2) // after the third task's completion, not waiting for the fourth
            worker.whenDone([&] { whenDone.push_back(completed.size()); });
    }
    worker.finishAll();
    EXPECT_TRUE(sideBySide);
    EXPECT_EQ(secondParts, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(completed, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(whenDone, std::vector<std::size_t>{3});
    worker.whenDone([&] { whenDone.push_back(completed.size()); }); // nothing under way: at once
    EXPECT_EQ(whenDone, (std::vector<std::size_t>{3, 4}));
}

TEST(OrderedWorker, TheEventLoopDeliversWithoutBeingAsked) {
    OrderedWorker worker;
    int completed = 0;
    for (int i = 0; i < 3; ++i)
        worker.submit([&]() -> OrderedWorker::Completion { return [&] { ++completed; }; });
    QElapsedTimer timer;
    timer.start();
    // Only events are pumped here, bounded at 5 s; finishAll is never called.
    while (worker.pending() > 0 && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(completed, 3);
}

TEST(OrderedWorker, DestroyingItFinishesTheTasksGiven) {
    std::atomic<int> ran = 0;
    bool completionRan = false;
    {
        OrderedWorker worker;
        for (int i = 0; i < 3; ++i)
            worker.submit([&]() -> OrderedWorker::Completion {
                // Each task sleeps 20 ms so that the destructor meets work still under way.
                QThread::msleep(20);
                ++ran;
                return [&] { completionRan = true; };
            });
    }
    EXPECT_EQ(ran, 3);
    QCoreApplication::processEvents();
    EXPECT_FALSE(completionRan); // nobody is left to hear of it
}

} // namespace
} // namespace vellumo::test
