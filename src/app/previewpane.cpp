/*
 * Builds the preview frame, with the board label between two rulers, plus the scroll bars and a
 * corner cover, and keeps them in step with the PageDocument. A boardChanged signal redraws the
 * board and recomputes the scroll ranges. A scroll moves the board label under the fixed rulers
 * and redraws the rulers. Scrolling is done by placing the label at a negative offset inside the
 * frame, which clips it. The constructor ends with viewReset, so the pane is drawn as soon as it
 * exists.
 */
#include "app/previewpane.h"

#include "app/designgeometry.h"
#include "app/placement.h"
#include "collection/rulers.h"
#include "document/pagedocument.h"
#include "platform/tr.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>

namespace vellumo {

using namespace placement;

PreviewPane::PreviewPane(QWidget* client, PageDocument& document) : m_document(document) {
    build(client);
    connect(&m_document, &PageDocument::boardChanged, this, [this] {
        showBoard();
        updateScrollRanges();
    });
    // Scrolling moves the board under the fixed rulers; the rulers follow so that they read true.
    for (QScrollBar* bar : {m_verticalScroll, m_horizontalScroll}) {
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            placeBoard();
            drawRulers();
        });
    }
    viewReset();
}

void PreviewPane::build(QWidget* client) {
    m_frame = place<QFrame>(client, design::kPreviewFrame);
    m_frame->setFrameShape(QFrame::Box);
    m_frame->setAccessibleName(Tr::tr("预览"));
    const int ruler = design::kRulerThickness;
    // Starts at zero size; showBoard gives it the document board's size.
    m_board = place<QLabel>(m_frame, QRect(ruler, ruler, 0, 0));
    m_board->setAccessibleName(Tr::tr("画板"));
    m_board->setFocusPolicy(Qt::ClickFocus);
    // The rulers are created after the board, so as later siblings they paint above it when it
    // scrolls under them.
    m_horizontalRuler = place<QLabel>(m_frame, QRect(ruler, 0, design::kPreviewFrame.width(), ruler));
    m_verticalRuler = place<QLabel>(m_frame, QRect(0, ruler, ruler, design::kPreviewFrame.height()));
    // The square where the rulers meet; with the rulers it stacks above the scrolled board.
    m_rulerCorner = place<QWidget>(m_frame, QRect(0, 0, ruler, ruler));
    m_rulerCorner->setAutoFillBackground(true);

    // The scroll bars and the corner cover are children of client, not of the frame, so the
    // frame's clipping does not hide them.
    m_verticalScroll = place<QScrollBar>(client, design::kVerticalScroll, Qt::Vertical);
    m_horizontalScroll = place<QScrollBar>(client, design::kHorizontalScroll, Qt::Horizontal);
    m_verticalScroll->setAccessibleName(Tr::tr("垂直滚动条"));
    m_horizontalScroll->setAccessibleName(Tr::tr("水平滚动条"));
    m_cornerCover = place<QWidget>(client, design::kCornerCover);
    m_cornerCover->setAutoFillBackground(true);
}

void PreviewPane::showBoard() {
    const QImage& content = m_document.board().image();
    // A null image clears the label instead of converting an empty image.
    m_board->setPixmap(content.isNull() ? QPixmap() : QPixmap::fromImage(content));
    // The size comes from the document board, not from the pixmap, so the label is sized correctly
    // even while the image is null.
    m_board->resize(m_document.board().width(), m_document.board().height());
    placeBoard();
}

void PreviewPane::placeBoard() {
    const int ruler = design::kRulerThickness;
    // Example: with horizontal scroll 100 the board's x becomes ruler − 100, so its first 100
    // columns slide under the ruler and out of view.
    m_board->move(ruler - m_horizontalScroll->value(), ruler - m_verticalScroll->value());
}

void PreviewPane::updateScrollRanges() {
    // Example: board height 1200 and bar height 400 give a maximum of 800. A 300-high board gives
    // 0, so there is nothing to scroll.
    m_verticalScroll->setMaximum(std::max(0, m_document.board().height() - m_verticalScroll->height()));
    m_horizontalScroll->setMaximum(std::max(0, m_document.board().width() - m_horizontalScroll->width()));
    // The step is kept at least 1 even if a bar has no height yet.
    m_verticalScroll->setPageStep(std::max(1, m_verticalScroll->height()));
    m_horizontalScroll->setPageStep(std::max(1, m_horizontalScroll->width()));
}

void PreviewPane::drawRulers() {
    const int ruler = design::kRulerThickness;
    // The current scroll value goes into the drawing so that the marks move with the board.
    m_horizontalRuler->setPixmap(QPixmap::fromImage(
        drawHorizontalRuler(m_horizontalRuler->width(), ruler, kTickStep, m_horizontalScroll->value())));
    m_verticalRuler->setPixmap(QPixmap::fromImage(
        drawVerticalRuler(m_verticalRuler->height(), ruler, kTickStep, m_verticalScroll->value())));
}

// Ranges are set before the values go to 0. If a value was non-zero, setValue emits valueChanged,
// which places the board and redraws the rulers again. showBoard comes last so the board is placed
// at the reset position.
void PreviewPane::viewReset() {
    drawRulers();
    updateScrollRanges();
    m_verticalScroll->setValue(0);
    m_horizontalScroll->setValue(0);
    showBoard();
}

} // namespace vellumo
