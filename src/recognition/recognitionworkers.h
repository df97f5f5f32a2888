#pragma once

#include "recognition/textengine.h"

#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vellumo {

using CancelFlag = std::shared_ptr<std::atomic_bool>;

/// Worker threads that recognise pages, each with its own engine made on its first page and kept
/// for the next (making one costs more than a page), so that several pages use every core.
class RecognitionWorkers {
public:
    /// The picture of a page, loaded on the worker so that decoding runs there too.
    using Load = std::function<Result<QImage>()>;
    /// Called on the worker thread with what the page gave.
    using Done = std::function<void(Result<RecognisedPage>)>;

    RecognitionWorkers(EngineFactory factory, int threads);
    /// Finishes the pages already posted.
    ~RecognitionWorkers();
    RecognitionWorkers(const RecognitionWorkers&) = delete;
    RecognitionWorkers& operator=(const RecognitionWorkers&) = delete;

    /// Queues one page. A page whose flag is set before it starts is not read: it is done with the
    /// cancellation text.
    void post(const RecognitionSetup& setup, CancelFlag cancel, Load load, Done done);

    /// One thread per core, at most four: an engine holds its language data in memory.
    static int defaultThreads();

private:
    struct Task {
        RecognitionSetup setup;
        CancelFlag cancel;
        Load load;
        Done done;
    };
    void run();

    EngineFactory m_factory;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Task> m_tasks;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

/// The process's workers on libtesseract.
RecognitionWorkers& sharedRecognitionWorkers();

/// A page read from a picture file on the worker.
RecognitionWorkers::Load loadPictureFile(const QString& path);

/// The text a cancelled page is done with.
QString recognitionCancelledText();

/// Recognises picture files on the workers and waits for all of them; results in the order given.
/// A page above kMaxRecognisedPixels is refused by the engine with its message.
std::vector<Result<RecognisedPage>> recogniseFiles(RecognitionWorkers& workers, const RecognitionSetup& setup,
                                                   const QStringList& files, const CancelFlag& cancel);

} // namespace vellumo
