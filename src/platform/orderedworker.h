#pragma once

#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace vellumo {

/// Runs tasks on its own threads and hands each task's completion back to the thread that made
/// the worker, in the order the tasks were given. With one thread the tasks run one after
/// another in that order; with more they run side by side, and a task given in two parts has
/// its second part run in the order given, one at a time, on whichever thread is free (what
/// must happen in order, such as naming files, without waiting on the owner's thread). A task
/// may ask whether more work waits behind it, to leave out a step the next task redoes at once.
class OrderedWorker final : public QObject {
    Q_OBJECT
public:
    /// Runs back on the owner's thread once its task is done.
    using Completion = std::function<void()>;
    /// Runs on a worker thread; an empty completion is fine.
    using Task = std::function<Completion()>;
    /// The second part of a task: runs on a worker thread after the second parts of every task
    /// given before it.
    using InOrder = std::function<Completion()>;
    /// The first part of a task: runs on a worker thread, beside other tasks' first parts.
    using SplitTask = std::function<InOrder()>;

    /// How the worker's threads share the processor with the rest of the program.
    enum class Priority {
        Normal,
        /// Behind the program's other threads (a scanner's reads), taking the time they leave.
        Yielding,
    };

    explicit OrderedWorker(int threads = 1, Priority priority = Priority::Normal, QObject* parent = nullptr);
    /// Runs every task still given to the end (dropping their completions) and ends the threads.
    ~OrderedWorker() override;
    OrderedWorker(const OrderedWorker&) = delete;
    OrderedWorker& operator=(const OrderedWorker&) = delete;

    void submit(Task task);
    void submitSplit(SplitTask task);
    /// Whether tasks wait that have not started; from any thread.
    bool hasQueued() const;
    /// Tasks given whose completion has not run yet.
    int pending() const { return m_pending; }
    /// Blocks until every task given has run, then runs their completions here, in order.
    void finishAll();
    /// Runs `then` here right after the completion of the last task given so far, or at once
    /// when every completion has run; nothing blocks meanwhile.
    void whenDone(Completion then);

private:
    void run(Priority priority);
    void deliver();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;     // a task was given, or the worker is to end
    std::condition_variable m_idle;     // the queue ran empty and every thread is idle
    std::deque<std::pair<std::uint64_t, SplitTask>> m_tasks;
    std::map<std::uint64_t, InOrder> m_inOrder; // second parts whose turn has not come
    std::deque<Completion> m_done;
    std::uint64_t m_given = 0;      // tasks numbered so far
    std::uint64_t m_nextInOrder = 0; // the task whose second part runs next
    bool m_inOrderRunning = false;   // a thread is running second parts
    int m_busy = 0;                  // tasks between start and the end of their second part
    bool m_ending = false;
    int m_pending = 0;      // owner's thread only
    std::uint64_t m_completed = 0; // owner's thread only: completions run
    std::deque<std::pair<std::uint64_t, Completion>> m_whenDone; // owner's thread only
    bool m_delivering = false;
    std::vector<std::thread> m_threads;
};

} // namespace vellumo
