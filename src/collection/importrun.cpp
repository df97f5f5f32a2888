/*
 * Runs an import as a chain of steps on one worker: next() checks pause, cancel and the end of the
 * list, then submits the opening of the current path or the read of its next page, and each step's
 * completion updates the counters, emits and calls next() again. A new step is submitted only from
 * start, resume or a completion.
 */
#include "collection/importrun.h"

#include "platform/orderedworker.h"

#include <utility>

namespace vellumo {

ImportRun::ImportRun(QStringList paths, QObject* parent)
    : QObject(parent), m_paths(std::move(paths)), m_worker(std::make_unique<OrderedWorker>()) {}

ImportRun::~ImportRun() {
    // The worker finishes the read under way; its completion is dropped.
    m_cancelled = true;
    m_worker.reset();
}

void ImportRun::start() {
    next();
}

void ImportRun::cancel() {
    m_cancelled = true;
}

void ImportRun::pause() {
    m_paused = true;
}

void ImportRun::resume() {
    m_paused = false;
    // Only a next() held back by the pause is replayed; when the step under way has not finished,
    // its completion calls next() itself, so no second step is submitted.
    if (std::exchange(m_waiting, false))
        next();
}

void ImportRun::next() {
    if (m_paused) {
        m_waiting = true;
        return;
    }
    if (m_cancelled || m_file >= m_paths.size()) {
        // Guards against a second finished signal when next() runs again after the end.
        if (!m_finished) {
            m_finished = true;
            Q_EMIT finished(m_cancelled);
        }
        return;
    }
    if (!m_open) {
        m_worker->submit([this, path = m_paths.at(m_file)]() -> OrderedWorker::Completion {
            auto opened = std::make_shared<Result<std::unique_ptr<ImportFile>>>(ImportFile::open(path));
            return [this, opened] {
                if (!*opened) {
                    ++m_file;
                    Q_EMIT refused(opened->error());
                } else {
                    m_open = std::move(opened->value());
                    m_page = 0;
                    m_known += m_open->pageCount();
                    Q_EMIT progress(m_done, m_known);
                }
                next();
            };
        });
        return;
    }
    if (m_page >= m_open->pageCount()) {
        m_open.reset();
        ++m_file;
        next();
        return;
    }
    m_worker->submit([this, file = m_open, index = m_page]() -> OrderedWorker::Completion {
        auto read = std::make_shared<Result<ImportedPage>>(file->page(index));
        return [this, read] {
            // Advanced before the failure branch, so the failed index is m_page - 1 and the
            // deduction below drops it with every later page: 5 pages with index 2 failing leaves
            // m_page at 3, and known falls by 3.
            ++m_page;
            if (*read) {
                ++m_done;
                Q_EMIT pageRead(read->value());
            } else {
                // The rest of a damaged file is not read; what it gave so far stays.
                m_known -= m_open->pageCount() - m_page + 1;
                m_open.reset();
                ++m_file;
                Q_EMIT refused(read->error());
            }
            Q_EMIT progress(m_done, m_known);
            next();
        };
    });
}

} // namespace vellumo
