#include "geometry/splitlayout.h"

namespace vellumo {

namespace {

struct Grid {
    int columns;
    int rows;
};

Grid gridOf(SplitKind kind) {
    switch (kind) {
    case SplitKind::HorizontalHalves: return {1, 2};
    case SplitKind::VerticalHalves: return {2, 1};
    case SplitKind::Quarters: return {2, 2};
    case SplitKind::Sixths: return {2, 3};
    case SplitKind::Ninths: return {3, 3};
    }
    return {1, 1};
}

// Where cell `index` of `count` starts along a side of `length` pixels: the exact fraction of the
// side, truncated. The third cell starts at twice the untruncated third, which can lie one pixel
// past twice the truncated third.
int cellStart(int length, int count, int index) {
    return int(double(length) / count * index);
}

} // namespace

std::vector<QRect> splitRects(SplitKind kind, QSize page) {
    const Grid grid = gridOf(kind);
    const QSize part(cellStart(page.width(), grid.columns, 1), cellStart(page.height(), grid.rows, 1));
    if (part.isEmpty())
        return {};
    std::vector<QRect> rects;
    for (int row = 0; row < grid.rows; ++row)
        for (int column = 0; column < grid.columns; ++column)
            rects.emplace_back(QPoint(cellStart(page.width(), grid.columns, column),
                                      cellStart(page.height(), grid.rows, row)),
                               part);
    return rects;
}

} // namespace vellumo
