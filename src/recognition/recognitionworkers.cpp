/*
 * Runs a fixed pool of threads that take recognition tasks from one shared queue. Each thread
 * keeps its engine until a task asks for a different setup. post appends under the mutex and wakes
 * one thread. run pops the front task, answers a cancelled one without reading it, and otherwise
 * loads the picture and recognises it on that thread. recogniseFiles builds on post to block its
 * caller until every file has an answer, in the order given.
 */
#include "recognition/recognitionworkers.h"

#include "imaging/picture.h"
#include "platform/tr.h"
#include "recognition/tesseractengine.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <optional>

namespace vellumo {

RecognitionWorkers::RecognitionWorkers(EngineFactory factory, int threads) : m_factory(std::move(factory)) {
    // A count of zero or less still starts one thread, so posted tasks are served.
    for (int i = 0; i < std::max(1, threads); ++i)
        m_threads.emplace_back([this] { run(); });
}

RecognitionWorkers::~RecognitionWorkers() {
    {
        // Set under the mutex, so a thread between checking the predicate and waiting cannot miss
        // the wake-up.
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

int RecognitionWorkers::defaultThreads() {
    return std::clamp(QThread::idealThreadCount(), 1, 4);
}

void RecognitionWorkers::post(const RecognitionSetup& setup, CancelFlag cancel, Load load, Done done) {
    {
        const std::lock_guard lock(m_mutex);
        m_tasks.push_back({setup, std::move(cancel), std::move(load), std::move(done)});
    }
    m_wake.notify_one();
}

void RecognitionWorkers::run() {
    std::unique_ptr<TextEngine> engine;
    RecognitionSetup engineSetup;
    for (;;) {
        Task task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            // Empty here only when stopping: tasks queued before the destructor are still taken,
            // so each gets its done call.
            if (m_tasks.empty())
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // A task posted without a flag is never treated as cancelled.
        if (task.cancel && task.cancel->load()) {
            task.done(Result<RecognisedPage>::failure(recognitionCancelledText()));
            continue;
        }
        // Rebuilt only when the setup differs from the one the engine was made for. A failed build
        // leaves no engine, so the next task tries again.
        if (!engine || !(engineSetup == task.setup)) {
            engine.reset();
            auto made = m_factory(task.setup);
            if (!made) {
                task.done(Result<RecognisedPage>::failure(made.error()));
                continue;
            }
            engine = std::move(made).value();
            engineSetup = task.setup;
        }
        // The picture is loaded only after the engine is ready, so a factory failure answers the
        // task without decoding anything.
        Result<QImage> picture = task.load();
        task.done(picture ? engine->recognise(*picture) : Result<RecognisedPage>::failure(picture.error()));
    }
}

RecognitionWorkers& sharedRecognitionWorkers() {
    // Gone with the application object: the engines must end before the library's own statics,
    // which are made after this one (on the first engine) and so would be destroyed before it.
    static std::unique_ptr<RecognitionWorkers> workers;
    // Made on the first call. The post routine resets it when the application object goes, which
    // joins the threads.
    if (!workers) {
        workers = std::make_unique<RecognitionWorkers>(openTesseract, RecognitionWorkers::defaultThreads());
        qAddPostRoutine([] { workers.reset(); });
    }
    return *workers;
}

RecognitionWorkers::Load loadPictureFile(const QString& path) {
    return [path]() -> Result<QImage> {
        // Read through the picture checks: a FIFO or an oversized header never stalls a worker.
        Result<Picture> picture = Picture::fromFile(path);
        if (!picture)
            return Result<QImage>::failure(picture.error());
        return picture->image();
    };
}

QString recognitionCancelledText() {
    return Tr::tr("文字识别已取消");
}

std::vector<Result<RecognisedPage>> recogniseFiles(RecognitionWorkers& workers, const RecognitionSetup& setup,
                                                   const QStringList& files, const CancelFlag& cancel) {
    // Shared with every done callback, so it stays alive for as long as any worker still holds
    // one.
    struct Collected {
        std::mutex mutex;
        std::condition_variable allDone;
        std::vector<std::optional<Result<RecognisedPage>>> pages;
        qsizetype left = 0;
    };
    auto collected = std::make_shared<Collected>();
    collected->pages.resize(files.size());
    collected->left = files.size();
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& file = files[i];
        workers.post(
            setup, cancel,
            loadPictureFile(file),
            [collected, i](Result<RecognisedPage> page) {
                const std::lock_guard lock(collected->mutex);
                collected->pages[size_t(i)].emplace(std::move(page));
                if (--collected->left == 0)
                    collected->allDone.notify_all();
            });
    }
    std::unique_lock lock(collected->mutex);
    // With no files, left is already zero and the wait returns at once with an empty result.
    collected->allDone.wait(lock, [&] { return collected->left == 0; });
    std::vector<Result<RecognisedPage>> pages;
    pages.reserve(collected->pages.size());
    // Each slot holds a value by now: left reaches zero only after every callback has emplaced its
    // page.
    for (auto& page : collected->pages)
        pages.push_back(std::move(*page));
    return pages;
}

} // namespace vellumo
