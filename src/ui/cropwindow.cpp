/*
 * Shows a picture on a fixed board where the mouse draws and resizes a crop rectangle. CropBoard
 * takes its size from cropViewFor and stretches the picture onto it. It hands each left press,
 * drag and release to its CropSelection, then placeMarkers moves the black line and handle widgets
 * to match. CropWindow puts the button "裁减" under the board; pressing it marks the window
 * confirmed, emits cropped and closes it unless setClosesOnCrop(false) was called. cropPage checks
 * one page, runs the window modally and crops the page with what the board reports.
 */
#include "ui/cropwindow.h"

#include "geometry/cropview.h"
#include "platform/prompts.h"
#include "platform/tr.h"
#include "ui/captionroom.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>

namespace vellumo {

namespace {

// The board of a picture that cannot be shown keeps its design size.
constexpr QSize kEmptyBoard(456, kCropBoardHeight);
// Below the board: the button "裁减" 4 pixels down, and the window's bottom edge.
constexpr int kButtonGap = 4;
constexpr int kButtonInset = 8;
constexpr int kButtonHeight = 24;
// Room under the board: a 4-pixel gap and a 24-pixel button leave 32 of the 60 pixels as bottom
// margin.
constexpr int kBelowBoard = 60;
// Narrow enough pages still leave the button room for its caption.
constexpr int kMinClientWidth = 160;

// Entry i names the CropLine(i) marker, so this order has to match that enumeration; the strings
// are only marked here and are translated when marker builds the widgets.
const char* const kLineNames[] = {QT_TRANSLATE_NOOP("Vellumo", "上"), QT_TRANSLATE_NOOP("Vellumo", "下"), QT_TRANSLATE_NOOP("Vellumo", "左"), QT_TRANSLATE_NOOP("Vellumo", "右")};
// Entry i names the handle CropHandle(i + 1), as placeMarkers counts them.
const char* const kHandleNames[] = {QT_TRANSLATE_NOOP("Vellumo", "左上"), QT_TRANSLATE_NOOP("Vellumo", "上中"), QT_TRANSLATE_NOOP("Vellumo", "右上"), QT_TRANSLATE_NOOP("Vellumo", "左中"), QT_TRANSLATE_NOOP("Vellumo", "右中"), QT_TRANSLATE_NOOP("Vellumo", "左下"), QT_TRANSLATE_NOOP("Vellumo", "下中"), QT_TRANSLATE_NOOP("Vellumo", "右下")};

// A crop tool's two interlocking brackets, drawn in black on white so it shows on any page; the
// point where they cross is the hot spot.
QCursor cropPointer() {
    QPixmap shape(32, 32);
    shape.fill(Qt::transparent);
    QPainter p(&shape);
    // The white 3-pixel pass is drawn first and the black 1-pixel pass over it, so each black line
    // keeps a white edge.
    for (const auto& [pen, width] : {std::pair{Qt::white, 3}, std::pair{Qt::black, 1}}) {
        p.setPen(QPen(QColor(pen), width, Qt::SolidLine, Qt::SquareCap));
        p.drawPolyline(QPolygon({QPoint(9, 2), QPoint(9, 22), QPoint(29, 22)}));
        p.drawPolyline(QPolygon({QPoint(2, 9), QPoint(22, 9), QPoint(22, 29)}));
    }
    p.end();
    // The vertical bracket runs along x = 9 and the horizontal one along y = 9, so (9, 9) is where
    // they cross.
    return QCursor(shape, 9, 9);
}

// Corners get diagonal arrows and side middles horizontal ones; every other value, the top and
// bottom middles included, falls to the vertical arrow.
Qt::CursorShape sizingPointer(CropHandle h) {
    switch (h) {
    case CropHandle::TopLeft:
    case CropHandle::BottomRight: return Qt::SizeFDiagCursor;
    case CropHandle::TopRight:
    case CropHandle::BottomLeft: return Qt::SizeBDiagCursor;
    case CropHandle::MiddleLeft:
    case CropHandle::MiddleRight: return Qt::SizeHorCursor;
    default: return Qt::SizeVerCursor;
    }
}

// Lines and handles are drawn by the board's children, named by their captions; the board does
// the hit testing, so they let the mouse through.
QWidget* marker(const char* name, QWidget* board) {
    auto* w = new QWidget(board);
    w->setObjectName(QString::fromUtf8(name));
    w->setAccessibleName(Tr::tr(name));
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Auto-filled with a black window colour, each marker paints as a solid black rectangle; it
    // starts hidden until placeMarkers shows it.
    w->setAutoFillBackground(true);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, Qt::black);
    w->setPalette(palette);
    w->hide();
    return w;
}

} // namespace

class CropBoard final : public QWidget {
public:
    // A picture without a crop view gets the empty design board with scale 0, so nothing is drawn
    // on it. m_selection is built from m_view.board, which works only because m_view is declared
    // before it.
    CropBoard(const QImage& picture, QWidget* parent)
        : QWidget(parent), m_view(cropViewFor(picture.size()).value_or(CropView{0, kEmptyBoard})),
          m_selection(m_view.board) {
        setObjectName(Tr::tr("画板1"));
        setAccessibleName(Tr::tr("画板1"));
        setFixedSize(m_view.board);
        // Tracking delivers moves with no button held, which showPointer needs to switch pointers
        // over handles.
        setMouseTracking(true);
        setCursor(cropPointer());
        // The board size already comes from the view, so the picture is stretched to it exactly.
        if (m_view.scale > 0)
            m_shown = picture.scaled(m_view.board, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        for (size_t i = 0; i < m_lines.size(); ++i)
            m_lines[i] = marker(kLineNames[i], this);
        for (size_t i = 0; i < m_handles.size(); ++i)
            m_handles[i] = marker(kHandleNames[i], this);
        placeMarkers();
    }

    const CropSelection& selection() const { return m_selection; }
    float scale() const { return m_view.scale; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (m_shown.isNull())
            return;
        QPainter(this).drawImage(0, 0, m_shown);
    }

    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton)
            return;
        m_selection.press(e->position().toPoint());
        placeMarkers();
    }

    void mouseMoveEvent(QMouseEvent* e) override {
        if (!m_selection.dragging()) {
            showPointer(m_selection.handleAt(e->position().toPoint()));
            return;
        }
        m_selection.move(e->position().toPoint());
        placeMarkers();
    }

    void mouseReleaseEvent(QMouseEvent* e) override {
        // Only a left release that ends a drag counts, so other buttons or stray releases leave
        // the selection as it is.
        if (e->button() != Qt::LeftButton || !m_selection.dragging())
            return;
        m_selection.release();
        // From the first finished rectangle on, showPointer drops the crop pointer for the default
        // one.
        m_released = true;
        placeMarkers();
        showPointer(CropHandle::None);
    }

private:
    // Over a handle the board shows that handle's sizing pointer (the handles let the mouse
    // through); elsewhere the crop pointer until the first rectangle is drawn.
    void showPointer(CropHandle over) {
        if (over != CropHandle::None)
            setCursor(sizingPointer(over));
        else if (m_released)
            unsetCursor();
        else
            setCursor(cropPointer());
    }

    // Sets every marker's place from the selection and shows or hides lines and handles as the
    // selection says; called after each change.
    void placeMarkers() {
        for (size_t i = 0; i < m_lines.size(); ++i) {
            m_lines[i]->setGeometry(m_selection.line(CropLine(i)));
            m_lines[i]->setVisible(m_selection.linesShown());
        }
        for (size_t i = 0; i < m_handles.size(); ++i) {
            m_handles[i]->setGeometry(m_selection.handle(CropHandle(i + 1)));
            m_handles[i]->setVisible(m_selection.handlesShown());
        }
    }

    CropView m_view;
    QImage m_shown;
    CropSelection m_selection;
    std::array<QWidget*, 4> m_lines{};
    std::array<QWidget*, 8> m_handles{};
    bool m_released = false;
};

CropWindow::CropWindow(const QImage& picture, QWidget* parent)
    : QDialog(parent), m_board(new CropBoard(picture, this)), m_crop(new QPushButton(Tr::tr("裁减"), this)) {
    setWindowTitle(Tr::tr("图片裁减"));
    setAccessibleName(Tr::tr("图片裁减"));
    m_crop->setAccessibleName(Tr::tr("裁减"));
    const QSize board = m_board->size();
    // A narrow board still gets a 160-pixel window: a 120-pixel board gives a button 144 wide from
    // x = 8, a 456-pixel board one 440 wide.
    const int width = std::max(board.width(), kMinClientWidth);
    m_board->move(0, 0);
    m_crop->setGeometry(kButtonInset, board.height() + kButtonGap, width - 2 * kButtonInset, kButtonHeight);
    setFixedSize(width, board.height() + kBelowBoard);
    move(50, 50);
    connect(m_crop, &QPushButton::clicked, this, &CropWindow::confirm);
    giveCaptionsRoom(this);
}

CropWindow::~CropWindow() = default;

QWidget* CropWindow::board() const {
    return m_board;
}

// The selection rectangle in board pixels, with the board's scale and size beside it, as
// cropPicture receives them.
CropResult CropWindow::cropResult() const {
    return {m_board->selection().rect(), m_board->scale(), m_board->size()};
}

void CropWindow::confirm() {
    // Set before the signal, so a receiver already reads confirmed() as true.
    m_confirmed = true;
    Q_EMIT cropped(cropResult());
    if (m_closesOnCrop)
        accept();
}

std::optional<QImage> cropPage(const QImage& page, Prompts& prompts, QWidget* parent) {
    if (page.isNull())
        return std::nullopt;
    if (Status s = checkCropPage(page); !s) {
        prompts.message(s.error(), PromptIcon::Error);
        return std::nullopt;
    }
    CropWindow window(page, parent);
    window.exec();
    // Closing the window any other way leaves confirmed false and gives nothing.
    if (!window.confirmed())
        return std::nullopt;
    Result<QImage> cropped = cropPicture(page, window.cropResult());
    if (!cropped) {
        prompts.message(cropped.error(), PromptIcon::Error);
        return std::nullopt;
    }
    return std::move(cropped).value();
}

} // namespace vellumo
