#pragma once

#include <QObject>

class QLabel;
class QScrollBar;
class QWidget;

namespace vellumo {

class CompositionBoard;

/// Shows the composition board inside the preview frame between two rulers, with scroll bars.
class PreviewView final : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QWidget* frame;
        QLabel* board;
        QLabel* horizontalRuler;
        QLabel* verticalRuler;
        QScrollBar* verticalScroll;
        QScrollBar* horizontalScroll;
    };

    PreviewView(CompositionBoard& board, Widgets widgets, QObject* parent = nullptr);

    /// Shows the board's current content at its size.
    void showBoard();
    /// Rulers, scroll ranges, both scroll positions 0 and the board back at (24, 24).
    void viewReset();
    /// Scroll maxima: board size less the visible length of each bar; nothing to scroll on a small board.
    void updateScrollRanges();
    void drawRulers();

    static constexpr int kRulerThickness = 24;
    static constexpr int kTickStep = 10;

private:
    void placeBoard();

    CompositionBoard& m_board;
    Widgets m_w;
};

} // namespace vellumo
