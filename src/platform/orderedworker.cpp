#include "platform/orderedworker.h"

#include <pthread.h>

namespace vellumo {

OrderedWorker::OrderedWorker(QObject* parent) : QObject(parent), m_thread([this] { run(); }) {}

OrderedWorker::~OrderedWorker() {
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void OrderedWorker::submit(Task task) {
    ++m_pending;
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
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
        m_drained.wait(lock, [this] { return m_tasks.empty() && !m_running; });
    }
    deliver();
}

void OrderedWorker::run() {
    pthread_setname_np(pthread_self(), "vellumo-save");
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_ending || !m_tasks.empty(); });
        if (m_tasks.empty())
            return; // ending, and nothing left to do
        Task task = std::move(m_tasks.front());
        m_tasks.pop_front();
        m_running = true;
        lock.unlock();
        Completion completion = task();
        lock.lock();
        m_running = false;
        m_done.push_back(std::move(completion));
        // Dropped unrun when the worker is destroyed first.
        QMetaObject::invokeMethod(this, &OrderedWorker::deliver, Qt::QueuedConnection);
        if (m_tasks.empty())
            m_drained.notify_all();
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
        if (completion)
            completion();
    }
    m_delivering = false;
}

} // namespace vellumo
