#pragma once

#include "collection/pageimport.h"

#include <QObject>
#include <QStringList>
#include <memory>

namespace vellumo {

class OrderedWorker;

/// An import of several files: opens each and reads its pages in order on a worker thread, one
/// page at a time, and hands each page to the thread that made the run as it is read. A file
/// that cannot be opened, or a page that cannot be read, is said by `refused` and the run goes
/// on with the next file. After `cancel` no page is read any more; a page already read is still
/// handed over, so nothing read before the cancel is lost.
class ImportRun final : public QObject {
    Q_OBJECT
public:
    explicit ImportRun(QStringList paths, QObject* parent = nullptr);
    ~ImportRun() override;

    void start();
    void cancel();
    bool isCancelled() const { return m_cancelled; }
    /// While paused no further page is read: a page handed over is being saved away from the
    /// call that handed it (its text read first). `resume` goes on, or finishes after a cancel.
    void pause();
    void resume();

Q_SIGNALS:
    void pageRead(const vellumo::ImportedPage& page);
    void refused(const QString& message);
    /// Pages handed over so far, out of the pages of the files opened so far.
    void progress(int done, int known);
    void finished(bool cancelled);

private:
    void next();

    QStringList m_paths;
    int m_file = 0;
    std::shared_ptr<ImportFile> m_open;
    int m_page = 0;
    int m_done = 0;
    int m_known = 0;
    bool m_cancelled = false;
    bool m_finished = false;
    bool m_paused = false;
    bool m_waiting = false; ///< next() came while paused
    std::unique_ptr<OrderedWorker> m_worker;
};

} // namespace vellumo
