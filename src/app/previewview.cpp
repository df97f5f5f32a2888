/*
 * Shows a CompositionBoard's surface in widgets that the caller creates and passes in. It does not
 * own these widgets. A changed signal redraws the board label and recomputes the scroll ranges.
 * Either scroll bar moving shifts the label by the scroll offset and redraws the rulers. The
 * constructor draws nothing, so the view stays empty until viewReset runs or the board changes.
 */
#include "app/previewview.h"

#include "collection/rulers.h"
#include "document/compositionboard.h"

#include <QLabel>
#include <QPixmap>
#include <QScrollBar>

namespace vellumo {

PreviewView::PreviewView(CompositionBoard& board, Widgets widgets, QObject* parent)
    : QObject(parent), m_board(board), m_w(widgets) {
    // Ranges follow every board change, so a board that shrinks pulls the scroll maximum down with
    // it.
    connect(&m_board, &CompositionBoard::changed, this, [this] {
        showBoard();
        updateScrollRanges();
    });
    // Scrolling moves the board under the fixed rulers; the rulers follow so that they read true.
    connect(m_w.verticalScroll, &QScrollBar::valueChanged, this, [this] {
        placeBoard();
        drawRulers();
    });
    connect(m_w.horizontalScroll, &QScrollBar::valueChanged, this, [this] {
        placeBoard();
        drawRulers();
    });
}

void PreviewView::showBoard() {
    const QImage& content = m_board.surface().image();
    m_w.board->setPixmap(content.isNull() ? QPixmap() : QPixmap::fromImage(content));
    m_w.board->resize(m_board.surface().width(), m_board.surface().height());
    placeBoard();
}

void PreviewView::placeBoard() {
    // Example: horizontal value 50 puts the board at x = 24 − 50 = −26. The frame clips the part
    // that falls under the 24 px ruler.
    m_w.board->move(kRulerThickness - m_w.horizontalScroll->value(), kRulerThickness - m_w.verticalScroll->value());
}

void PreviewView::updateScrollRanges() {
    // Maximum = surface length less bar length, never below 0. Example: width 1000 with a 600 px
    // bar gives 400.
    m_w.verticalScroll->setMaximum(std::max(0, m_board.surface().height() - m_w.verticalScroll->height()));
    m_w.horizontalScroll->setMaximum(std::max(0, m_board.surface().width() - m_w.horizontalScroll->width()));
    // At least 1, so a bar that has not been laid out yet still has a valid page step.
    m_w.verticalScroll->setPageStep(std::max(1, m_w.verticalScroll->height()));
    m_w.horizontalScroll->setPageStep(std::max(1, m_w.horizontalScroll->width()));
}

void PreviewView::drawRulers() {
    m_w.horizontalRuler->setPixmap(QPixmap::fromImage(drawHorizontalRuler(
        m_w.horizontalRuler->width(), kRulerThickness, kTickStep, m_w.horizontalScroll->value())));
    m_w.verticalRuler->setPixmap(QPixmap::fromImage(drawVerticalRuler(
        m_w.verticalRuler->height(), kRulerThickness, kTickStep, m_w.verticalScroll->value())));
}

// Rulers and ranges come first, and then the values are reset inside those ranges. If either value
// changes, valueChanged places the board and redraws the rulers. showBoard last places the board
// at the reset position.
void PreviewView::viewReset() {
    drawRulers();
    updateScrollRanges();
    m_w.verticalScroll->setValue(0);
    m_w.horizontalScroll->setValue(0);
    showBoard();
}

} // namespace vellumo
