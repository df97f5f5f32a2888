/*
 * Follows one ImagePipeline acquisition by its serial, turning the pipeline's signals and a step
 * timer into a single outcome. A handled page or a page for a client marks the page as arrived and
 * stops the timer. The acquisition's end then gives Page or NoPage. Otherwise each tick counts a
 * step until the limit gives TimedOut. Every outcome goes through finish, which forgets the serial
 * so that later signals for it are ignored.
 */
#include "scanning/pagewait.h"

#include "platform/timescale.h"
#include "scanning/imagepipeline.h"

namespace vellumo {

namespace {
constexpr int kStepMs = 1000;
} // namespace

PageWait::PageWait(ImagePipeline& pipeline, QObject* parent) : QObject(parent) {
    m_tick.setInterval(scaledMs(kStepMs));
    connect(&m_tick, &QTimer::timeout, this, &PageWait::onTick);
    connect(&pipeline, &ImagePipeline::pageHandled, this, &PageWait::onPage);
    connect(&pipeline, &ImagePipeline::pageForClient, this,
            [this](const Acquisition& acquisition) { onPage(acquisition, QImage()); });
    connect(&pipeline, &ImagePipeline::acquisitionEnded, this, &PageWait::onEnded);
}

void PageWait::watch(std::uint64_t serial, int steps) {
    m_serial = serial;
    m_limit = steps;
    m_steps = 0;
    m_pageArrived = false;
    m_page = QImage();
    if (steps > 0)
        m_tick.start();
}

void PageWait::restartSteps() {
    m_steps = 0;
    if (isWatching() && !m_pageArrived && m_limit > 0)
        m_tick.start();
}

void PageWait::stop() {
    m_serial = 0;
    m_tick.stop();
    m_page = QImage();
}

void PageWait::onPage(const Acquisition& acquisition, const QImage& page) {
    if (acquisition.serial != m_serial)
        return;
    m_pageArrived = true;
    m_page = page;
    m_tick.stop();
}

void PageWait::onEnded(const Acquisition& acquisition, bool pageArrived) {
    if (acquisition.serial != m_serial)
        return;
    // Page needs both the pipeline's own report and a page seen here for this serial; a page that
    // came before watch was called counts as NoPage.
    finish(pageArrived && m_pageArrived ? Outcome::Page : Outcome::NoPage);
}

void PageWait::onTick() {
    if (!isWatching() || m_pageArrived)
        return;
    ++m_steps;
    Q_EMIT stepped(m_steps);
    // Ticks only run when the limit is above 0, so a limit of 0 never times out.
    if (m_steps >= m_limit)
        finish(Outcome::TimedOut);
}

void PageWait::finish(Outcome outcome) {
    // Copied before stop, which clears m_page and zeroes the serial.
    const QImage page = m_page;
    stop();
    // Queued so that finished is never emitted from inside the pipeline's signal; a slot may start
    // a new watch at once.
    QMetaObject::invokeMethod(this, [this, outcome, page] { Q_EMIT finished(outcome, page); }, Qt::QueuedConnection);
}

} // namespace vellumo
