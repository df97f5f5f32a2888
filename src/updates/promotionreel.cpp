/*
 * Cycles through promotion entries on a precise timer and emits pictureShown at each turn. load
 * resets the position to 0 and then either shows a single entry at once or starts the timer, so
 * that the first of several appears after one interval. linkToOpen reads the entry on show.
 */
#include "updates/promotionreel.h"

#include "platform/timescale.h"

namespace vellumo {

PromotionReel::PromotionReel(QObject* parent) : QObject(parent) {
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PromotionReel::turn);
}

void PromotionReel::load(std::vector<PromotionEntry> entries) {
    m_timer.stop();
    m_entries = std::move(entries);
    m_current = 0;
    // A single entry shows at once without the timer, so it never turns again; an empty list shows
    // nothing.
    if (m_entries.size() == 1)
        turn();
    else if (m_entries.size() > 1)
        m_timer.start(scaledMs(kPromotionTurnMs));
}

void PromotionReel::stop() {
    m_timer.stop();
}

QUrl PromotionReel::linkToOpen(const QUrl& fallback) const {
    if (m_entries.empty())
        return fallback;
    return m_current > 0 ? m_entries[m_current - 1].link : QUrl();
}

void PromotionReel::turn() {
    // Positions count from 1, and at the last entry the position wraps: with 3 entries it goes 0,
    // 1, 2, 3, 1.
    m_current = m_current >= count() ? 1 : m_current + 1;
    emit pictureShown(m_entries[m_current - 1].picture);
}

} // namespace vellumo
