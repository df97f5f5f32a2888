/*
 * Implements the image tools on a PageDocument: quarter turns act on the current image, free turns
 * always start from the rotation base and its stored angle, and the two view tools only redraw the
 * board at another size. Each tool returns without change when there is no page.
 */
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

} // namespace

Status quarterTurn(PageDocument& document, bool clockwise) {
    if (document.currentImage().isNull())
        return {};
    // A conversion failure is returned as the status and the page is left as it was.
    auto bitmap = Bitmap::fromImage(document.currentImage());
    if (!bitmap)
        return Status::failure(bitmap.error());
    document.replacePage(bitmap->quarterTurn(clockwise).image());
    return {};
}

Status freeTurn(PageDocument& document, int degrees) {
    // A copy is taken because showPage and replacePage replace the stored base.
    const RotationBase base = document.rotationBase();
    if (document.currentImage().isNull() || base.base.isNull())
        return {};
    // The stored angle plus the new step, for example 10 + 5 = 15, passed through foldedTurn.
    const float total = float(foldedTurn(double(base.angle) + degrees));
    auto bitmap = Bitmap::fromImage(base.base);
    if (!bitmap)
        return Status::failure(bitmap.error());
    // Corners the turned page no longer covers are filled with white.
    auto turned = bitmap->rotated(total, kWhite);
    if (!turned)
        return Status::failure(turned.error());
    const QImage page = turned->image();
    // A total that is a multiple of 90 needs no base of its own any more.
    if (isQuarterTurn(total))
        document.replacePage(page);
    else
        document.showPage(page, {base.base, total});
    return {};
}

void naturalSize(PageDocument& document) {
    if (!document.currentImage().isNull())
        document.showCurrentImageAt(document.currentImage().size());
}

void fitToView(PageDocument& document, QSize view) {
    const QImage& page = document.currentImage();
    if (page.isNull() || view.isEmpty())
        return;
    // Both aspects are height over width; a 1000×2000 page (r = 2) in an 800×600 view (v = 0.75)
    // gives a 300×600 board.
    const double r = double(page.height()) / page.width();
    const double v = double(view.height()) / view.width();
    QSize board = view;
    // Aspects equal within the tolerance keep the view's size; std::max keeps each side at least
    // one pixel.
    if (r - v > kAngleTolerance)
        board.setWidth(std::max(1, int(view.height() / r)));
    else if (v - r > kAngleTolerance)
        board.setHeight(std::max(1, int(view.width() * r)));
    document.showCurrentImageAt(board);
}

} // namespace vellumo::pagetools
