/*
 * Implements Bitmap, which keeps its pixels as a Format_RGB32 QImage and converts the program's
 * 0x00BBGGRR colours at each pixel access. Quarter turns move pixels with Qt's exact transforms
 * through quarterTurned. rotated sends angles within a small margin of a multiple of 90 there too.
 * It paints any other angle, smoothed, onto a larger canvas filled with the background colour.
 */
#include "imaging/bitmap.h"

#include "imaging/bmpcodec.h"
#include "platform/tr.h"

#include <QPainter>
#include <QTransform>
#include <cmath>

namespace vellumo {

namespace {

// Two angles count as equal within this margin, so 89.99999999 from repeated sums still turns exactly.
constexpr double kAngleEpsilon = 0.0000001;
constexpr double kPi = 3.14159265358979323846;

QImage quarterTurned(const QImage& image, int quarters) {
    // Only the low two bits count, so 5 or −1 quarters act as 1 or 3. With y downwards, rotate(90)
    // is a clockwise quarter turn.
    switch (quarters & 3) {
    case 1: return image.transformed(QTransform().rotate(90));
    case 2: return image.mirrored(true, true);
    case 3: return image.transformed(QTransform().rotate(270));
    // copy() gives a picture that does not share data with this one.
    default: return image.copy();
    }
}

} // namespace

Result<Bitmap> Bitmap::fromBmp(const QByteArray& bytes) {
    auto image = decodeBmp(bytes);
    if (!image)
        return Result<Bitmap>::failure(image.error());
    return Bitmap(std::move(image).value());
}

Result<Bitmap> Bitmap::fromImage(const QImage& image) {
    if (image.isNull())
        return Result<Bitmap>::failure(Tr::tr("图片为空"));
    if (image.format() == QImage::Format_RGB32)
        return Bitmap(image);
    return Bitmap(image.convertToFormat(QImage::Format_RGB32));
}

Result<Bitmap> Bitmap::blank(int width, int height, quint32 fill) {
    if (Status s = checkPictureSize(width, height); !s)
        return Result<Bitmap>::failure(s.error());
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return Result<Bitmap>::failure(Tr::tr("内存不足，无法处理 %1 × %2 的图片").arg(width).arg(height));
    image.fill(colourToRgb(fill));
    return Bitmap(std::move(image));
}

quint32 Bitmap::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return 0;
    return rgbToColour(reinterpret_cast<const quint32*>(m_image.constScanLine(y))[x]);
}

void Bitmap::setPixel(int x, int y, quint32 colour) {
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return;
    reinterpret_cast<quint32*>(m_image.scanLine(y))[x] = colourToRgb(colour);
}

Bitmap Bitmap::quarterTurn(bool clockwise) const {
    if (isNull())
        return {};
    return Bitmap(quarterTurned(m_image, clockwise ? 1 : 3));
}

Result<Bitmap> Bitmap::rotated(double degrees, quint32 background) const {
    if (isNull())
        return Result<Bitmap>::failure(Tr::tr("图片为空"));
    if (!std::isfinite(degrees))
        return Result<Bitmap>::failure(Tr::tr("旋转角度无效"));
    // fmod keeps the sign of its input, so −30 becomes 330 here.
    double angle = std::fmod(degrees, 360.0);
    if (angle < 0)
        angle += 360.0;
    const double quarters = std::round(angle / 90.0);
    // For example, 359.99999999 rounds to 4 quarters and lies within the margin, and 4 & 3 = 0
    // returns an unturned copy. 330 also rounds to 4 but is 30 away, so it takes the painted path.
    if (std::fabs(angle - quarters * 90.0) <= kAngleEpsilon)
        return Bitmap(quarterTurned(m_image, int(quarters)));

    const double radians = angle * kPi / 180.0;
    const double c = std::fabs(std::cos(radians));
    const double s = std::fabs(std::sin(radians));
    const qint64 w = width();
    const qint64 h = height();
    // The bounding box of the turned rectangle, rounded: 100 × 50 at 30 degrees gives 111.6 → 112
    // wide and 93.3 → 93 high.
    const qint64 turnedWidth = qMax<qint64>(1, qint64(std::floor(w * c + h * s + 0.5)));
    const qint64 turnedHeight = qMax<qint64>(1, qint64(std::floor(w * s + h * c + 0.5)));
    if (Status st = checkPictureSize(turnedWidth, turnedHeight); !st)
        return Result<Bitmap>::failure(st.error());

    QImage turned(int(turnedWidth), int(turnedHeight), QImage::Format_RGB32);
    if (turned.isNull())
        return Result<Bitmap>::failure(Tr::tr("内存不足，无法旋转图片"));
    // The fill stays visible only in the corners that the turned picture leaves uncovered.
    turned.fill(colourToRgb(background));
    QPainter painter(&turned);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    painter.translate(turnedWidth / 2.0, turnedHeight / 2.0);
    painter.rotate(angle); // y points down, so a positive Qt angle turns clockwise on screen
    painter.drawImage(QPointF(-w / 2.0, -h / 2.0), m_image);
    painter.end();
    turned.setDotsPerMeterX(m_image.dotsPerMeterX());
    turned.setDotsPerMeterY(m_image.dotsPerMeterY());
    return Bitmap(std::move(turned));
}

QByteArray Bitmap::toBmp() const {
    return encodeBmp(m_image);
}

} // namespace vellumo
