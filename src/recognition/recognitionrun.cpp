#include "recognition/recognitionrun.h"

#include <QCoreApplication>

namespace vellumo {

RecognitionRun::RecognitionRun(RecognitionWorkers& workers, QObject* parent) : QObject(parent), m_workers(workers) {}

RecognitionRun::~RecognitionRun() {
    cancel();
}

void RecognitionRun::start(const RecognitionSetup& setup, const std::vector<RecognitionWorkers::Load>& pages) {
    m_pages.assign(pages.size(), std::nullopt);
    if (pages.empty()) // nothing to wait for, but the caller still hears the end from the event loop
        QMetaObject::invokeMethod(this, &RecognitionRun::finished, Qt::QueuedConnection);
    const std::weak_ptr<Link> link = m_link;
    for (size_t i = 0; i < pages.size(); ++i) {
        // The result goes through the application object, which outlives the run: a run gone
        // by then no longer holds the link and the result is dropped.
        m_workers.post(setup, m_cancel, pages[i], [link, i](Result<RecognisedPage> page) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [link, i, page = std::move(page)]() mutable {
                    if (const auto held = link.lock())
                        held->run->arrive(i, std::move(page));
                },
                Qt::QueuedConnection);
        });
    }
}

void RecognitionRun::cancel() {
    m_cancel->store(true);
}

void RecognitionRun::arrive(size_t index, Result<RecognisedPage> page) {
    m_pages[index].emplace(std::move(page));
    ++m_done;
    emit progressed(m_done, total());
    if (m_done == total())
        emit finished();
}

} // namespace vellumo
