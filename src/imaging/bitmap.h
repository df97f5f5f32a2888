#pragma once

#include "platform/colourswap.h"
#include "platform/result.h"

#include <QByteArray>
#include <QImage>

namespace vellumo {

/// Colours travel through the program as 0x00BBGGRR (red in the low byte); QImage pixels are
/// 0xAARRGGBB. These two convert between them.
constexpr QRgb colourToRgb(quint32 colour) {
    return 0xFF000000u | swapRedAndBlue(colour);
}
constexpr quint32 rgbToColour(QRgb rgb) {
    return swapRedAndBlue(rgb);
}

/// One picture in memory. The pixels are always a QImage in Format_RGB32, so row-wise work can
/// read and write scanLine() as quint32 directly; turns return new bitmaps and leave this one alone.
class Bitmap {
public:
    /// An empty (0 × 0) bitmap.
    Bitmap() = default;

    /// Decodes BMP bytes (see decodeBmp for what is accepted).
    static Result<Bitmap> fromBmp(const QByteArray& bytes);
    /// Takes over any non-null image, converted to Format_RGB32.
    static Result<Bitmap> fromImage(const QImage& image);
    /// A bitmap of the given size filled with one 0x00BBGGRR colour; sizes beyond the picture
    /// limits are refused.
    static Result<Bitmap> blank(int width, int height, quint32 fill);

    bool isNull() const { return m_image.isNull(); }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }

    /// The 0x00BBGGRR colour at (x, y); 0 outside the bitmap.
    quint32 pixel(int x, int y) const;
    /// Sets one pixel; positions outside the bitmap are ignored.
    void setPixel(int x, int y, quint32 colour);

    /// A quarter turn, clockwise or counter-clockwise; exact (pixels are moved, not resampled).
    Bitmap quarterTurn(bool clockwise) const;
    /// Turned by any angle in degrees, clockwise for positive angles. The result is just large
    /// enough to hold the whole turned picture (sides rounded to the nearest pixel); the corners it
    /// uncovers are the 0x00BBGGRR background. Multiples of 90 degrees are exact quarter turns.
    /// Fails when the turned picture would exceed the picture limits.
    Result<Bitmap> rotated(double degrees, quint32 background) const;

    /// 24-bit BMP file bytes; empty for an empty bitmap.
    QByteArray toBmp() const;

    /// The pixels, for whole-row work. Keep the format Format_RGB32 when writing through it.
    const QImage& image() const { return m_image; }
    QImage& image() { return m_image; }

private:
    explicit Bitmap(QImage image) : m_image(std::move(image)) {}

    QImage m_image;
};

} // namespace vellumo
