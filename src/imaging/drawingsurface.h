#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <optional>

namespace vellumo {

/// An off-screen drawing area: the composition board, the rulers, the part boards and the
/// composer's canvas. Pixels live in a Format_RGB32 QImage; colours are 0x00BBGGRR. A side may be 0
/// (the composer starts its canvas that way); the surface then holds no pixels.
class DrawingSurface {
public:
    DrawingSurface();

    int width() const { return m_width; }
    int height() const { return m_height; }
    /// Resizing keeps the content at the top left; new area gets the background colour. Negative
    /// sizes and sizes beyond the picture limits are refused and leave the surface as it was.
    Status setSize(int width, int height);
    Status setWidth(int width) { return setSize(width, m_height); }
    Status setHeight(int height) { return setSize(m_width, height); }

    quint32 backColour() const { return m_backColour; }
    void setBackColour(quint32 colour) { m_backColour = colour; }
    quint32 foreColour() const { return m_foreColour; }
    void setForeColour(quint32 colour) { m_foreColour = colour; }

    /// Fills everything with the background colour.
    void clear();

    /// Draws a picture with its top left at (x, y), stretched to width × height; a width or height
    /// of 0 (or less) means the picture's own. With a transparent colour, source pixels of exactly
    /// that colour leave the surface unchanged and stretching picks the nearest source pixel, so
    /// that colour survives; without one, stretching is smooth.
    void drawPicture(const QImage& picture, int x, int y, int width = 0, int height = 0,
                     std::optional<quint32> transparent = std::nullopt);

    /// A one-pixel line in the foreground colour; like a pen moved from the start to the end
    /// point, the end point itself is not drawn.
    void line(int x1, int y1, int x2, int y2);

    QPoint textPosition() const { return m_textPosition; }
    void setTextPosition(int x, int y) { m_textPosition = QPoint(x, y); }
    /// Writes text in the foreground colour with the top left of its (unturned) box at the text
    /// position, turned by the font rotation about that point. The position does not move.
    void writeText(const QString& text);
    /// The advance width of the text in the current font, unturned.
    int textWidth(const QString& text) const;
    /// Font rotation in tenths of a degree, counter-clockwise: 900 writes upwards.
    int fontRotation() const { return m_fontRotation; }
    void setFontRotation(int tenths) { m_fontRotation = tenths; }
    const QFont& font() const { return m_font; }
    /// Point sizes are taken at 96 dots per inch, so text looks the same on every screen.
    void setFont(const QFont& font);

    /// Copies the part of `from` that lies on this surface to `at` on the target, clipped to it.
    /// The target may be this surface itself, overlapping or not.
    void copyTo(DrawingSurface& target, QPoint at, QRect from) const;

    /// A further surface with this one's size, colours, font, font rotation and text position,
    /// cleared to the background colour (the content is not copied: use copyTo for that).
    DrawingSurface clone() const;

    /// The whole content as 24-bit BMP bytes; empty while a side is 0.
    QByteArray toBmp() const;
    /// The whole content; null while a side is 0.
    const QImage& image() const { return m_image; }

private:
    void drawMasked(const QImage& picture, QRect target, QRgb key);

    QImage m_image;
    int m_width = 0;
    int m_height = 0;
    quint32 m_backColour = 0xFFFFFF;
    quint32 m_foreColour = 0x000000;
    QFont m_font;
    int m_fontRotation = 0;
    QPoint m_textPosition;
};

} // namespace vellumo
