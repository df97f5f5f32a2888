#pragma once

#include <QRect>
#include <QSize>

namespace vellumo {

/// Where the right-hand regions go for a client area of W × H; the left column keeps its design places.
struct MainLayout {
    QRect previewFrame;
    int horizontalRulerWidth = 0;
    int verticalRulerHeight = 0;
    QRect verticalScroll;
    QRect horizontalScroll;
    QRect cornerCover;
    QRect progressPanel;
    QRect imageToolbar;
    QRect updateStatus;
};

/// `current` holds the regions as they stand (their left and top are kept where the rule keeps them).
MainLayout applyLayoutRule(QSize client, const MainLayout& current, QSize progressPanelSize);

/// The regions at their design places.
MainLayout designLayout();

} // namespace vellumo
