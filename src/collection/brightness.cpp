#include "collection/brightness.h"

#include "imaging/bmpcodec.h"

#include <algorithm>
#include <climits>

namespace vellumo {

namespace {

constexpr int kWhiteSum = 765;

/// The channel sum from which a pixel is left alone; above any real sum when white is not spared.
int sparedFromSum(const BrightnessChange& change) {
    if (!change.ignoreWhite)
        return INT_MAX;
    // Widened so that a huge or very negative allowed difference cannot overflow.
    const long long threshold = kWhiteSum - static_cast<long long>(change.allowedDifference);
    return int(std::clamp<long long>(threshold, INT_MIN, INT_MAX));
}

/// One row, `PixelBytes` apart with blue, green and red in the first three bytes; any further
/// byte of a pixel is copied. Written without branches or table look-ups so that the compiler
/// turns it into vector code; `from` and `to` may be the same row.
template <int PixelBytes>
void adjustRow(const uchar* from, uchar* to, int width, int offset, int sparedFrom) {
    offset = std::clamp(offset, -255, 255); // same result, and no overflow below
    for (int k = 0; k < width; ++k) {
        const uchar* s = from + k * PixelBytes;
        uchar* d = to + k * PixelBytes;
        const bool change = s[0] + s[1] + s[2] < sparedFrom;
        for (int c = 0; c < 3; ++c) {
            const int moved = std::clamp(s[c] + offset, 0, 255);
            d[c] = uchar(change ? moved : s[c]);
        }
        for (int c = 3; c < PixelBytes; ++c)
            d[c] = s[c];
    }
}

QString notAPageMessage(const QByteArray& bmp) {
    const QString reason = bmpDimensions(bmp).error();
    const QString message = QStringLiteral("页面不是完整的 24 位未压缩 BMP 图片，无法调节亮度。");
    return reason.isEmpty() ? message : message + QStringLiteral("（%1）").arg(reason);
}

} // namespace

Result<QByteArray> adjustBrightness(const QByteArray& bmp, const BrightnessChange& change) {
    const auto rows = bmp24Rows(bmp);
    if (!rows)
        return Result<QByteArray>::failure(notAPageMessage(bmp));
    QByteArray adjusted = bmp;
    if (change.offset == 0)
        return adjusted;
    auto* base = reinterpret_cast<uchar*>(adjusted.data());
    const auto* source = reinterpret_cast<const uchar*>(bmp.constData());
    const int sparedFrom = sparedFromSum(change);
    for (int y = 0; y < rows->height; ++y) {
        uchar* row = base + (rows->row(y) - source);
        adjustRow<3>(row, row, rows->width, change.offset, sparedFrom);
    }
    return adjusted;
}

Result<QImage> adjustBrightness(const QImage& page, const BrightnessChange& change) {
    if (page.isNull())
        return Result<QImage>::failure(QStringLiteral("还没有页面，无法调节亮度。"));
    const QImage source = page.format() == QImage::Format_RGB32 ? page : page.convertToFormat(QImage::Format_RGB32);
    if (change.offset == 0)
        return source;
    QImage adjusted(source.size(), QImage::Format_RGB32);
    if (adjusted.isNull())
        return Result<QImage>::failure(QStringLiteral("内存不足，无法调节亮度。"));
    adjusted.setDotsPerMeterX(source.dotsPerMeterX());
    adjusted.setDotsPerMeterY(source.dotsPerMeterY());
    const int sparedFrom = sparedFromSum(change);
    // QImage stores RGB32 as 0xAARRGGBB words: blue, green, red, alpha in memory on
    // little-endian machines, the same order as a BMP pixel.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "RGB32 rows are read as B, G, R bytes");
    for (int y = 0; y < source.height(); ++y)
        adjustRow<4>(source.constScanLine(y), adjusted.scanLine(y), source.width(), change.offset, sparedFrom);
    return adjusted;
}

} // namespace vellumo
