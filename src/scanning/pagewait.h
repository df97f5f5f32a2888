#pragma once

#include <QImage>
#include <QObject>
#include <QTimer>
#include <cstdint>

namespace vellumo {

class ImagePipeline;
struct Acquisition;

/// A job's wait for one acquisition, as a state rather than a nested loop: it follows the
/// pipeline's signals for that serial and counts one-second steps (shortened by the time scale)
/// until its page comes. The outcome is reported from the event loop, never from inside the
/// call that started the acquisition, so a job may watch before it starts.
class PageWait final : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Page,     ///< the page was handled and the acquisition has ended
        NoPage,   ///< the acquisition ended without a page (its failure has been said)
        TimedOut, ///< no page within the steps
    };

    explicit PageWait(ImagePipeline& pipeline, QObject* parent = nullptr);

    /// Follows acquisition `serial` (ask ImagePipeline::nextSerial() before starting it); at most
    /// `steps` one-second steps for its page, none when 0.
    void watch(std::uint64_t serial, int steps = 0);
    /// Counts the steps from now: the scanner's own dialog, shown as the acquisition starts, is
    /// the user's time, not the scanner's.
    void restartSteps();
    /// Forgets the acquisition: nothing more is reported for it.
    void stop();
    bool isWatching() const { return m_serial != 0; }
    /// One-second steps taken by the current or last wait.
    int stepsTaken() const { return m_steps; }

Q_SIGNALS:
    /// Each one-second step taken without the page.
    void stepped(int stepsTaken);
    void finished(vellumo::PageWait::Outcome outcome, const QImage& page);

private:
    void onPage(const Acquisition& acquisition, const QImage& page);
    void onEnded(const Acquisition& acquisition, bool pageArrived);
    void onTick();
    void finish(Outcome outcome);

    QTimer m_tick;
    std::uint64_t m_serial = 0;
    int m_limit = 0;
    int m_steps = 0;
    bool m_pageArrived = false;
    QImage m_page;
};

} // namespace vellumo
