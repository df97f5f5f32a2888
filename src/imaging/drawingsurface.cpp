/*
 * Keeps an off-screen picture as a Format_RGB32 QImage, together with its nominal size, colours,
 * font, rotation and text position. Every drawing call returns at once while the image is null,
 * which is the case whenever a side is 0. setSize is the only place the image is reallocated;
 * drawPicture either paints through QPainter or, when given a transparent colour, copies pixels
 * itself through drawMasked. copyTo moves raw rows between surfaces, and toBmp hands the image to
 * encodeBmp.
 */
#include "imaging/drawingsurface.h"

#include "imaging/bitmap.h"
#include "imaging/bmpcodec.h"
#include "platform/tr.h"

#include <QFontMetrics>
#include <QPainter>
#include <cstring>
#include <vector>

namespace vellumo {

namespace {

constexpr int kDefaultFontPixels = 12;

// Returns the picture unchanged when it is already RGB32, so drawMasked can read its rows as
// quint32 pixels.
QImage asRgb32(const QImage& picture) {
    return picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
}

} // namespace

DrawingSurface::DrawingSurface() {
    m_font.setPixelSize(kDefaultFontPixels);
}

Status DrawingSurface::setSize(int width, int height) {
    if (width < 0 || height < 0)
        return Status::failure(Tr::tr("画布尺寸 %1 × %2 无效").arg(width).arg(height));
    // An unchanged size returns here, keeping the content and skipping reallocation.
    if (width == m_width && height == m_height)
        return {};
    QImage resized;
    // With either side 0, `resized` stays null, so the surface drops its pixels and later drawing
    // calls do nothing.
    if (width > 0 && height > 0) {
        if (Status s = checkPictureSize(width, height); !s)
            return s;
        resized = QImage(width, height, QImage::Format_RGB32);
        if (resized.isNull())
            return Status::failure(Tr::tr("内存不足，无法创建 %1 × %2 的画布").arg(width).arg(height));
        resized.fill(colourToRgb(m_backColour));
        // From 100 × 50 to 80 × 60, for example, the first 50 rows keep their first 80 pixels and
        // the rest stays background. From a null image, both minimums are 0, so nothing is copied.
        const int keepWidth = qMin(width, m_image.width());
        const int keepHeight = qMin(height, m_image.height());
        for (int y = 0; y < keepHeight; ++y)
            std::memcpy(resized.scanLine(y), m_image.constScanLine(y), size_t(keepWidth) * 4);
    }
    m_image = std::move(resized);
    m_width = width;
    m_height = height;
    return {};
}

void DrawingSurface::clear() {
    if (!m_image.isNull())
        m_image.fill(colourToRgb(m_backColour));
}

void DrawingSurface::drawPicture(const QImage& picture, int x, int y, int width, int height,
                                 std::optional<quint32> transparent) {
    if (m_image.isNull() || picture.isNull())
        return;
    // A width or height of 0 or less falls back to the picture's own, so an unstretched draw needs
    // only x and y.
    const QRect target(x, y, width > 0 ? width : picture.width(), height > 0 ? height : picture.height());
    if (transparent) {
        drawMasked(asRgb32(picture), target, colourToRgb(*transparent));
        return;
    }
    if (target == m_image.rect() && target.size() == picture.size() && !picture.hasAlphaChannel()
        && !m_image.isDetached()) {
        // Every pixel is about to be replaced: painting would first copy the shared content (a
        // whole page when the board is also the current image) only to overwrite it.
        m_image = QImage(m_image.size(), QImage::Format_RGB32);
    }
    QPainter painter(&m_image);
    // Smoothing is turned on only when stretching; at the picture's own size pixels are copied
    // unblended.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != picture.size());
    painter.drawImage(target, picture);
}

// Row by row with nearest-pixel sampling: an exact colour test needs unblended source colours.
void DrawingSurface::drawMasked(const QImage& picture, QRect target, QRgb key) {
    // Clipping to the surface first keeps every destination index inside the image; a picture
    // fully off the surface draws nothing.
    const QRect visible = target & m_image.rect();
    if (visible.isEmpty())
        return;
    const qint64 sourceWidth = picture.width();
    const qint64 sourceHeight = picture.height();
    // At the picture's own size a row is read straight through, which the compiler turns into
    // whole-register selects; a page overlay is drawn that way.
    const bool ownSize = target.size() == picture.size();
    // Source columns are worked out once for all rows: with a target 200 wide over a source 100
    // wide, and nothing clipped on the left, column i reads source pixel i × 100 / 200, that is i
    // / 2.
    std::vector<int> columns(ownSize ? 0 : size_t(visible.width()));
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i] = int(qint64(visible.left() + int(i) - target.left()) * sourceWidth / target.width());
    const int count = visible.width();
    for (int row = visible.top(); row <= visible.bottom(); ++row) {
        // Since row − target.top() lies in [0, target.height()), truncation gives a source row in
        // [0, sourceHeight).
        const int sourceRow = int(qint64(row - target.top()) * sourceHeight / target.height());
        const auto* src = reinterpret_cast<const quint32*>(picture.constScanLine(sourceRow));
        auto* dst = reinterpret_cast<quint32*>(m_image.scanLine(row)) + visible.left();
        if (ownSize) {
            src += visible.left() - target.left();
            for (int i = 0; i < count; ++i) {
                // Setting the alpha byte makes the comparison depend on the colour bytes only and
                // keeps the surface opaque.
                const quint32 p = src[i] | 0xFF000000u;
                dst[i] = p == key ? dst[i] : p;
            }
            continue;
        }
        for (int i = 0; i < count; ++i) {
            const quint32 p = src[columns[size_t(i)]] | 0xFF000000u;
            if (p != key)
                dst[i] = p;
        }
    }
}

void DrawingSurface::line(int x1, int y1, int x2, int y2) {
    if (m_image.isNull())
        return;
    QPainter painter(&m_image);
    QPen pen(QColor::fromRgb(colourToRgb(m_foreColour)));
    pen.setWidth(1);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(x1, y1, x2, y2);
}

void DrawingSurface::writeText(const QString& text) {
    if (m_image.isNull() || text.isEmpty())
        return;
    QPainter painter(&m_image);
    painter.setFont(m_font);
    painter.setPen(QColor::fromRgb(colourToRgb(m_foreColour)));
    painter.translate(m_textPosition);
    painter.rotate(-m_fontRotation / 10.0); // counter-clockwise on screen, where y points down
    // drawText places the baseline at the given point, so moving down by the ascent puts the top
    // of the text box at the text position.
    painter.drawText(QPoint(0, QFontMetrics(m_font).ascent()), text);
}

int DrawingSurface::textWidth(const QString& text) const {
    return QFontMetrics(m_font).horizontalAdvance(text);
}

void DrawingSurface::setFont(const QFont& font) {
    m_font = font;
    // Only fonts set in points are converted: 12 pt × 96 / 72 gives 16 pixels. qMax keeps a tiny
    // point size at 1 pixel at least.
    if (m_font.pixelSize() <= 0 && m_font.pointSizeF() > 0)
        m_font.setPixelSize(qMax(1, qRound(m_font.pointSizeF() * 96.0 / 72.0)));
}

void DrawingSurface::copyTo(DrawingSurface& target, QPoint at, QRect from) const {
    if (m_image.isNull() || target.m_image.isNull())
        return;
    QRect source = from & m_image.rect();
    if (source.isEmpty())
        return;
    // Copying from (10, 10) to (0, 0) gives a shift of (−10, −10).
    const QPoint shift = at - from.topLeft();
    const QRect dest = source.translated(shift) & target.m_image.rect();
    if (dest.isEmpty())
        return;
    // The source is taken back from the clipped destination, so both rectangles have the same size
    // after clipping on either surface.
    source = dest.translated(-shift);
    // A detached copy when source and target are one surface, so overlapping rows read old pixels.
    const QImage pixels = (&target == this) ? m_image.copy(source) : m_image;
    // The detached copy begins at the source's top left, so its rows are read from (0, 0).
    const QPoint origin = (&target == this) ? QPoint(0, 0) : source.topLeft();
    for (int row = 0; row < dest.height(); ++row) {
        const auto* src = reinterpret_cast<const quint32*>(pixels.constScanLine(origin.y() + row)) + origin.x();
        auto* dst = reinterpret_cast<quint32*>(target.m_image.scanLine(dest.top() + row)) + dest.left();
        std::memcpy(dst, src, size_t(dest.width()) * 4);
    }
}

DrawingSurface DrawingSurface::clone() const {
    DrawingSurface copy;
    copy.m_backColour = m_backColour;
    copy.m_foreColour = m_foreColour;
    copy.m_font = m_font;
    copy.m_fontRotation = m_fontRotation;
    copy.m_textPosition = m_textPosition;
    // The colours are set before the resize, so the new image is filled with the copied background
    // colour.
    copy.setSize(m_width, m_height); // already known to fit
    return copy;
}

QByteArray DrawingSurface::toBmp() const {
    return encodeBmp(m_image);
}

} // namespace vellumo
