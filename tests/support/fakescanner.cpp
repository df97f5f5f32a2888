/*
 * Stands in for a scanner: tests fill its source list and a script of outcomes, then read back
 * what was asked of it. refreshSources must run before a source can be chosen or acquired, since
 * it sets how many sources are listed and which one is current. acquire records the request and
 * plays the next outcome through queued signals, so pages, failure and finish arrive only after
 * the call has returned. m_busy refuses new work until a scripted finish or a cancel clears it.
 */
#include "support/fakescanner.h"

#include <QBuffer>
#include <QImage>
#include <QTimer>

namespace vellumo::test {

namespace {
const QString kBusy = QStringLiteral("busy");
} // namespace

Status FakeScanner::refreshSources() {
    if (m_busy)
        return Status::failure(kBusy);
    ++refreshCount;
    // A refused refresh lists nothing, so the current index becomes -1 and acquire then fails with
    // "no source".
    m_listed = refuseRefresh.isEmpty() ? int(sources.size()) : 0;
    m_current = m_listed > 0 ? 0 : -1;
    // Each refresh clears the selection, so acquisitions record -1 until selectSource succeeds.
    m_selected = -1;
    if (!refuseRefresh.isEmpty())
        return Status::failure(refuseRefresh);
    return {};
}

void FakeScanner::setCurrentSourceIndex(int index) {
    if (index >= 0 && index < m_listed)
        m_current = index;
}

QString FakeScanner::currentSourceName() const {
    return m_current >= 0 && m_current < m_listed ? sources[m_current] : QString();
}

Status FakeScanner::selectSource(int index) {
    // Every call is recorded, refused ones included.
    selected.push_back(index);
    if (m_busy)
        return Status::failure(kBusy);
    if (!refuseSelect.isEmpty())
        return Status::failure(refuseSelect);
    if (index < 0 || index >= m_listed)
        return Status::failure(QStringLiteral("no such source %1").arg(index));
    m_current = m_selected = index;
    return {};
}

void FakeScanner::setFrame(double left, double top, double width, double height) {
    frame = std::array<double, 4>{left, top, width, height};
    m_frameGiven = true;
}

Status FakeScanner::acquire(bool showDialog, bool feeder) {
    if (m_busy)
        return Status::failure(kBusy);
    if (!refuseAcquire.isEmpty())
        return Status::failure(refuseAcquire);
    if (m_current < 0)
        return Status::failure(QStringLiteral("no source"));
    acquisitions.push_back({showDialog, feeder, false, m_selected, pixelType, resolution, frame, m_frameGiven});
    // The frame flag covers one acquisition only; the next needs another setFrame.
    m_frameGiven = false;
    // Stays busy with no signal at all, so only cancel ends it.
    if (script.empty() && silentWhenUnscripted) {
        m_busy = true;
        return {};
    }
    Outcome outcome = script.empty() ? Outcome{} : std::move(script.front());
    if (!script.empty())
        script.pop_front();
    // Set before play so that the queued finish is what clears it.
    m_busy = true;
    if (outcome.delayMs > 0) {
        // A cancel before the delay ran out has ended the acquisition already.
        QTimer::singleShot(outcome.delayMs, this, [this, outcome] {
            if (m_busy)
                play(outcome);
        });
        return {};
    }
    play(outcome);
    return {};
}

void FakeScanner::play(const Outcome& outcome) {
    // Queued in order: each page, then the failure, then the finish.
    for (const QByteArray& page : outcome.pages)
        QMetaObject::invokeMethod(this, [this, page] { emit imageEvent(page); }, Qt::QueuedConnection);
    if (!outcome.failure.isEmpty())
        QMetaObject::invokeMethod(this, [this, f = outcome.failure] { emit acquisitionFailed(f); }, Qt::QueuedConnection);
    // Without finish, the scanner stays busy until cancel.
    if (outcome.finish)
        QMetaObject::invokeMethod(this, [this] { m_busy = false; emit acquisitionFinished(); }, Qt::QueuedConnection);
}

Status FakeScanner::acquireSheet(bool showDialog) {
    const Status started = acquire(showDialog, true);
    // back() is this call's record, because acquire only succeeds after pushing it.
    if (started)
        acquisitions.back().oneSheet = true;
    return started;
}

void FakeScanner::cancel() {
    if (!m_busy)
        return;
    QMetaObject::invokeMethod(this, [this] {
        // A scripted finish may already have run, and this check keeps acquisitionFinished from
        // being emitted twice.
        if (!m_busy)
            return;
        m_busy = false;
        emit acquisitionFinished();
    }, Qt::QueuedConnection);
}

QByteArray FakeScanner::bmpPage(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

} // namespace vellumo::test
