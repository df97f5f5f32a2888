#include "document/pagetools.h"

#include "document/pagedocument.h"
#include "imaging/bitmap.h"
#include "imaging/turnangle.h"

#include <QImage>

#include <cmath>

namespace vellumo::pagetools {

namespace {

constexpr quint32 kWhite = 0xFFFFFF;
constexpr double kAngleTolerance = 0.0000001;

/// The board shows `page` at its own size and takes it as the current image.
void showAsPage(PageDocument& document, const QImage& page) {
    DrawingSurface& board = document.board();
    board.setSize(page.width(), page.height());
    board.clear();
    board.drawPicture(page, 0, 0, page.width(), page.height());
    document.setCurrentImage(board.image());
}

/// Shows the current image on a board of `size`, stretched; the current image stays.
void showCurrentImageAt(PageDocument& document, QSize size) {
    DrawingSurface& board = document.board();
    board.setSize(size.width(), size.height());
    board.clear();
    board.drawPicture(document.currentImage(), 0, 0, size.width(), size.height());
    document.boardEdited();
}

} // namespace

void replacePage(PageDocument& document, const QImage& page) {
    showAsPage(document, page);
    document.rotationBase() = {document.currentImage(), 0};
    document.boardEdited();
}

Status quarterTurn(PageDocument& document, bool clockwise) {
    if (document.currentImage().isNull())
        return {};
    auto bitmap = Bitmap::fromImage(document.currentImage());
    if (!bitmap)
        return Status::failure(bitmap.error());
    replacePage(document, bitmap->quarterTurn(clockwise).image());
    return {};
}

Status freeTurn(PageDocument& document, int degrees) {
    RotationBase& base = document.rotationBase();
    if (document.currentImage().isNull() || base.base.isNull())
        return {};
    const float total = float(foldedTurn(double(base.angle) + degrees));
    auto bitmap = Bitmap::fromImage(base.base);
    if (!bitmap)
        return Status::failure(bitmap.error());
    auto turned = bitmap->rotated(total, kWhite);
    if (!turned)
        return Status::failure(turned.error());
    showAsPage(document, turned->image());
    if (isQuarterTurn(total))
        base = {document.currentImage(), 0};
    else
        base.angle = total;
    document.boardEdited();
    return {};
}

void naturalSize(PageDocument& document) {
    if (!document.currentImage().isNull())
        showCurrentImageAt(document, document.currentImage().size());
}

void fitToView(PageDocument& document, QSize view) {
    const QImage& page = document.currentImage();
    if (page.isNull() || view.isEmpty())
        return;
    const double r = double(page.height()) / page.width();
    const double v = double(view.height()) / view.width();
    QSize board = view;
    if (r - v > kAngleTolerance)
        board.setWidth(std::max(1, int(view.height() / r)));
    else if (v - r > kAngleTolerance)
        board.setHeight(std::max(1, int(view.width() * r)));
    showCurrentImageAt(document, board);
}

} // namespace vellumo::pagetools
