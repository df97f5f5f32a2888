#pragma once

#include <QObject>

class QFrame;
class QLabel;
class QScrollBar;
class QWidget;

namespace vellumo {

class PageDocument;

/// The preview: the composition board inside the preview frame between two rulers, the scroll
/// bars and the corner covers. It follows the page document.
class PreviewPane final : public QObject {
    Q_OBJECT
public:
    PreviewPane(QWidget* client, PageDocument& document);

    /// Shows the board's current content at its size.
    void showBoard();
    /// Rulers, scroll ranges, both scroll positions 0 and the board back at (24, 24).
    void viewReset();
    /// Scroll maxima: board size less the visible length of each bar; nothing to scroll on a small board.
    void updateScrollRanges();
    void drawRulers();

    QFrame* frame() const { return m_frame; }
    QLabel* board() const { return m_board; }
    QLabel* horizontalRuler() const { return m_horizontalRuler; }
    QLabel* verticalRuler() const { return m_verticalRuler; }
    QScrollBar* verticalScroll() const { return m_verticalScroll; }
    QScrollBar* horizontalScroll() const { return m_horizontalScroll; }
    QWidget* cornerCover() const { return m_cornerCover; }

    static constexpr int kTickStep = 10;

private:
    void build(QWidget* client);
    void placeBoard();

    PageDocument& m_document;
    QFrame* m_frame = nullptr;
    QLabel* m_board = nullptr;
    QLabel* m_horizontalRuler = nullptr;
    QLabel* m_verticalRuler = nullptr;
    QWidget* m_rulerCorner = nullptr;
    QScrollBar* m_verticalScroll = nullptr;
    QScrollBar* m_horizontalScroll = nullptr;
    QWidget* m_cornerCover = nullptr;
};

} // namespace vellumo
