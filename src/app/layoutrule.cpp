/*
 * Recomputes the right-hand regions for a new client size. Each region keeps its top or left edge
 * from current, and its other edges are stretched to the client's right or bottom edge. For
 * example, with a client of 1000×700 and a preview frame at (200,80), the frame becomes 800×620,
 * and the rulers take that width and height. designLayout supplies the starting regions from the
 * design constants.
 */
#include "app/layoutrule.h"

#include "app/designgeometry.h"

namespace vellumo {

MainLayout applyLayoutRule(QSize client, const MainLayout& current, QSize progressPanelSize) {
    const int w = client.width();
    const int h = client.height();
    const int bar = design::kScrollBarThickness;
    MainLayout next = current;

    const QPoint frameAt = current.previewFrame.topLeft();
    next.previewFrame = QRect(frameAt, QSize(w - frameAt.x(), h - frameAt.y()));
    next.horizontalRulerWidth = next.previewFrame.width();
    next.verticalRulerHeight = next.previewFrame.height();

    const int vTop = current.verticalScroll.top();
    // The vertical bar sits at the right edge, ending one bar thickness above the bottom so it
    // leaves room for the corner cover.
    next.verticalScroll = QRect(w - bar, vTop, bar, h - vTop - bar);
    const int hLeft = current.horizontalScroll.left();
    next.horizontalScroll = QRect(hLeft, h - bar, w - hLeft - bar, bar);
    next.cornerCover = QRect(w - bar, h - bar, bar, bar);

    // Centred by integer halving: with a client of 1000 wide and a panel of 301, the left edge is
    // 349.
    next.progressPanel = QRect(QPoint((w - progressPanelSize.width()) / 2, (h - progressPanelSize.height()) / 2),
                               progressPanelSize);
    next.imageToolbar = QRect(current.imageToolbar.topLeft(),
                              QSize(next.previewFrame.width(), current.imageToolbar.height()));
    // The update status keeps its left edge and size and is placed 24 pixels above the bottom.
    next.updateStatus = QRect(QPoint(current.updateStatus.left(), h - 24), current.updateStatus.size());
    return next;
}

MainLayout designLayout() {
    MainLayout layout;
    layout.previewFrame = design::kPreviewFrame;
    layout.horizontalRulerWidth = design::kPreviewFrame.width();
    layout.verticalRulerHeight = design::kPreviewFrame.height();
    layout.verticalScroll = design::kVerticalScroll;
    layout.horizontalScroll = design::kHorizontalScroll;
    layout.cornerCover = design::kCornerCover;
    // The panel's place is only a start; applyLayoutRule centres it.
    layout.progressPanel = QRect(QPoint(0, 0), design::kProgressPanel);
    layout.imageToolbar = design::kImageToolbar;
    layout.updateStatus = design::kUpdateStatus;
    return layout;
}

} // namespace vellumo
