#include "platform/orderedworker.h"

#include <cerrno>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vellumo {

namespace {

/// How much nicer a yielding thread is than the program.
constexpr int kYieldingNice = 5;

} // namespace

OrderedWorker::OrderedWorker(int threads, Priority priority, QObject* parent) : QObject(parent) {
    for (int i = 0; i < std::max(1, threads); ++i)
        m_threads.emplace_back([this, priority] { run(priority); });
}

OrderedWorker::~OrderedWorker() {
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void OrderedWorker::submit(Task task) {
    submitSplit([task = std::move(task)]() -> InOrder {
        return [completion = task()] { return completion; };
    });
}

void OrderedWorker::submitSplit(SplitTask task) {
    ++m_pending;
    {
        std::lock_guard lock(m_mutex);
        m_tasks.emplace_back(m_given++, std::move(task));
    }
    m_wake.notify_one();
}

bool OrderedWorker::hasQueued() const {
    std::lock_guard lock(m_mutex);
    return !m_tasks.empty();
}

void OrderedWorker::finishAll() {
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_tasks.empty() && m_busy == 0; });
    }
    deliver();
}

void OrderedWorker::whenDone(Completion then) {
    if (m_pending == 0)
        then();
    else
        m_whenDone.emplace_back(m_completed + std::uint64_t(m_pending), std::move(then));
}

void OrderedWorker::run(Priority priority) {
    pthread_setname_np(pthread_self(), "vellumo-save");
    if (priority == Priority::Yielding) {
        // On Linux the nice value is each thread's own; failing leaves it as it was.
        const auto thread = id_t(syscall(SYS_gettid));
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, thread);
        if (errno == 0)
            (void)setpriority(PRIO_PROCESS, thread, std::min(nice + kYieldingNice, 19));
    }
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_ending || !m_tasks.empty(); });
        if (m_tasks.empty())
            return; // ending, and nothing left to do
        auto [number, task] = std::move(m_tasks.front());
        m_tasks.pop_front();
        ++m_busy;
        lock.unlock();
        InOrder second = task();
        task = nullptr; // what it held goes without the lock
        lock.lock();
        m_inOrder.emplace(number, std::move(second));
        // One thread at a time runs the second parts whose turn has come; one that finishes
        // a first part meanwhile leaves its second part to it.
        if (!m_inOrderRunning) {
            m_inOrderRunning = true;
            for (auto next = m_inOrder.find(m_nextInOrder); next != m_inOrder.end();
                 next = m_inOrder.find(m_nextInOrder)) {
                InOrder step = std::move(next->second);
                m_inOrder.erase(next);
                ++m_nextInOrder;
                lock.unlock();
                Completion completion = step ? step() : Completion();
                step = nullptr;
                lock.lock();
                m_done.push_back(std::move(completion));
                // Dropped unrun when the worker is destroyed first.
                QMetaObject::invokeMethod(this, &OrderedWorker::deliver, Qt::QueuedConnection);
            }
            m_inOrderRunning = false;
        }
        --m_busy;
        if (m_tasks.empty() && m_busy == 0)
            m_idle.notify_all();
    }
}

void OrderedWorker::deliver() {
    // A completion may wait in an event loop (a message box) that delivers again: the outer
    // call keeps the order by running what arrives meanwhile.
    if (m_delivering)
        return;
    m_delivering = true;
    for (;;) {
        Completion completion;
        {
            std::lock_guard lock(m_mutex);
            if (m_done.empty())
                break;
            completion = std::move(m_done.front());
            m_done.pop_front();
        }
        --m_pending;
        ++m_completed;
        if (completion)
            completion();
        while (!m_whenDone.empty() && m_whenDone.front().first <= m_completed) {
            const Completion then = std::move(m_whenDone.front().second);
            m_whenDone.pop_front();
            then();
        }
    }
    m_delivering = false;
}

} // namespace vellumo
