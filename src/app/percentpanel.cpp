/*
 * Builds a boxed panel that starts hidden, with a centred caption line, a centred percentage line
 * and, when asked, a busy bar between them. Callers then only show or hide it, change its caption
 * and update the percentage.
 */
#include "app/percentpanel.h"

#include "app/designgeometry.h"
#include "app/placement.h"

#include <QProgressBar>

namespace vellumo {

using namespace placement;

PercentPanel::PercentPanel(QWidget* client, const QString& caption, bool animated) {
    const int width = design::kProgressPanel.width();
    m_panel = boxPanel(client, QRect(QPoint(0, 0), design::kProgressPanel), caption);
    m_caption = label(m_panel, caption, {0, 8, width, 20});
    m_caption->setAlignment(Qt::AlignCenter);
    m_percent = label(m_panel, QStringLiteral("0%"), {0, 34, width, 20});
    m_percent->setAlignment(Qt::AlignCenter);
    if (animated) {
        // The bar sits at y 30, between the caption (8 to 28) and the percentage (34 to 54), inset
        // 10 px on each side.
        auto* busy = place<QProgressBar>(m_panel, {10, 30, width - 20, 5});
        busy->setRange(0, 0); // no end known: the bar runs back and forth
        busy->setTextVisible(false);
    }
    m_panel->hide();
}

void PercentPanel::setShown(bool shown) {
    // The percentage is reset on hiding as well as showing, so the next showing always starts at
    // "0%".
    setPercent(0);
    m_panel->setVisible(shown);
    if (shown)
        m_panel->raise();
}

void PercentPanel::setCaption(const QString& caption) {
    m_caption->setText(caption);
}

void PercentPanel::setPercent(int percent) {
    m_percent->setText(QString::number(percent) + QStringLiteral("%"));
}

} // namespace vellumo
