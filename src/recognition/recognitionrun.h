#pragma once

#include "recognition/recognitionworkers.h"

#include <QObject>
#include <optional>
#include <vector>

namespace vellumo {

/// Pages recognised on the workers for a caller on the event loop's thread: each page's result
/// arrives by the event loop, `progressed` follows every page and `finished` the last one.
/// Destroying the run cancels the pages not yet started; a page in reading is dropped when done.
class RecognitionRun final : public QObject {
    Q_OBJECT
public:
    explicit RecognitionRun(RecognitionWorkers& workers, QObject* parent = nullptr);
    ~RecognitionRun() override;

    /// Starts reading the pages; a run is started once.
    void start(const RecognitionSetup& setup, const std::vector<RecognitionWorkers::Load>& pages);
    /// The pages not yet started are done with the cancellation text.
    void cancel();

    int total() const { return int(m_pages.size()); }
    int done() const { return m_done; }
    /// Each page's result once it arrived, in the order given.
    const std::vector<std::optional<Result<RecognisedPage>>>& pages() const { return m_pages; }

signals:
    void progressed(int done, int total);
    void finished();

private:
    struct Link {
        RecognitionRun* run;
    };
    void arrive(size_t index, Result<RecognisedPage> page);

    RecognitionWorkers& m_workers;
    CancelFlag m_cancel = std::make_shared<std::atomic_bool>(false);
    std::shared_ptr<Link> m_link = std::make_shared<Link>(Link{this});
    std::vector<std::optional<Result<RecognisedPage>>> m_pages;
    int m_done = 0;
};

} // namespace vellumo
