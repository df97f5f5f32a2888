#pragma once

#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vellumo {

/// Runs tasks one after another on its own thread, in the order given, and hands each task's
/// completion back to the thread that made the worker, in the same order. A task may ask
/// whether more work waits behind it, to leave out a step the next task redoes at once.
class OrderedWorker final : public QObject {
    Q_OBJECT
public:
    /// Runs back on the owner's thread once its task is done.
    using Completion = std::function<void()>;
    /// Runs on the worker thread; an empty completion is fine.
    using Task = std::function<Completion()>;

    explicit OrderedWorker(QObject* parent = nullptr);
    /// Runs every task still given to the end (dropping their completions) and ends the thread.
    ~OrderedWorker() override;
    OrderedWorker(const OrderedWorker&) = delete;
    OrderedWorker& operator=(const OrderedWorker&) = delete;

    void submit(Task task);
    /// Whether tasks wait that have not started; from any thread.
    bool hasQueued() const;
    /// Tasks given whose completion has not run yet.
    int pending() const { return m_pending; }
    /// Blocks until every task given has run, then runs their completions here, in order.
    void finishAll();

private:
    void run();
    void deliver();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;     // a task was given, or the worker is to end
    std::condition_variable m_drained;  // the queue ran empty and the worker is idle
    std::deque<Task> m_tasks;
    std::deque<Completion> m_done;
    bool m_running = false; // a task is under way
    bool m_ending = false;
    int m_pending = 0;      // owner's thread only
    bool m_delivering = false;
    std::thread m_thread;
};

} // namespace vellumo
