/*
 * Paints the strip from the thumbnails and selection last given to showPages. Cell frames,
 * thumbnail places, number boxes, the marker and click hit-testing all come from the pagestrip
 * helpers, so drawing and clicks use the same geometry. The selection marker is drawn once and
 * shared by every strip.
 */
#include "ui/pagestripview.h"

#include "collection/pagestrip.h"
#include "platform/tr.h"

#include <QMouseEvent>
#include <QPainter>

namespace vellumo {

PageStripView::PageStripView(QWidget* parent) : QWidget(parent) {
    setAccessibleName(Tr::tr("页面缩略图"));
    setAutoFillBackground(true);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, Qt::white);
    setPalette(shade);
}

const QImage& PageStripView::selectionMarker() {
    // Made on the first call and kept for the rest of the program; the 1.5 inset keeps the whole
    // 3-pixel pen inside an image of pagestrip::kMarkerSize.
    static const QImage marker = [] {
        QImage image(pagestrip::kMarkerSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setPen(QPen(QColor(0, 120, 215), 3));
        painter.drawRect(QRectF(image.rect()).adjusted(1.5, 1.5, -1.5, -1.5));
        return image;
    }();
    return marker;
}

void PageStripView::showPages(std::vector<QImage> thumbnails, std::optional<int> selected) {
    m_thumbnails = std::move(thumbnails);
    m_selected = selected;
    // update only schedules a repaint, so several calls before the next paint cost a single paint.
    update();
}

void PageStripView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QColor(160, 160, 160));
    for (int i = 0; i < pageCount(); ++i) {
        const QRect frame = pagestrip::cellFrame(i);
        // QPainter's rectangle covers one more pixel than its size on each far side.
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        const QImage& thumbnail = m_thumbnails[size_t(i)];
        if (!thumbnail.isNull())
            painter.drawImage(pagestrip::thumbnailPosition(i, thumbnail.size()), thumbnail);
        const int centre = pagestrip::numberCentre(i);
        // Each number box is one cell pitch wide, centred on numberCentre, and reaches from
        // kNumberTop to the widget's bottom; numbers are 1-based, so index 0 shows "1".
        painter.drawText(QRect(centre - pagestrip::kCellPitch / 2, pagestrip::kNumberTop, pagestrip::kCellPitch,
                               height() - pagestrip::kNumberTop),
                         Qt::AlignHCenter | Qt::AlignTop, QString::number(i + 1));
    }
    // A selection at or past the page count, such as 5 with 3 pages, draws no marker.
    if (m_selected && *m_selected < pageCount())
        painter.drawImage(pagestrip::markerPosition(*m_selected), selectionMarker());
}

void PageStripView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // A point that pageAt maps to no page sends no signal.
    if (const std::optional<int> page = pagestrip::pageAt(event->position().toPoint(), pageCount()))
        Q_EMIT pageClicked(*page);
}

} // namespace vellumo
