#pragma once

#include "updates/promotionentry.h"

#include <QObject>
#include <QTimer>
#include <vector>

namespace vellumo {

/// The loaded promotion entries and the one on show. Several entries take turns every
/// kPromotionTurnMs (shortened by VELLUMO_TIME_SCALE), the first one a turn after loading,
/// wrapping from the last back to the first; a single entry shows at once.
class PromotionReel final : public QObject {
    Q_OBJECT
public:
    static constexpr int kPromotionTurnMs = 3000;

    explicit PromotionReel(QObject* parent = nullptr);

    /// Replaces the entries and starts showing them.
    void load(std::vector<PromotionEntry> entries);
    /// No more turns; the entries stay for their links.
    void stop();

    int count() const { return static_cast<int>(m_entries.size()); }
    /// The entry on show, counted from 1; 0 before the first is shown.
    int current() const { return m_current; }
    bool turning() const { return m_timer.isActive(); }
    /// What a press on the picture opens: the fallback while nothing is loaded, the link of
    /// the entry on show, or nothing (an empty address) before the first turn.
    QUrl linkToOpen(const QUrl& fallback) const;

signals:
    void pictureShown(const QImage& picture);

private:
    void turn();

    std::vector<PromotionEntry> m_entries;
    int m_current = 0;
    QTimer m_timer;
};

} // namespace vellumo
