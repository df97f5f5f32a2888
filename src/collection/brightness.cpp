#include "collection/brightness.h"

#include "imaging/bmpcodec.h"
#include "platform/tr.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellumo {

namespace {

constexpr int kWhiteSum = 765;
/// More than a desktop processor's last-level cache holds.
constexpr qsizetype kCacheBytes = 16 * 1024 * 1024;

/// The channel sum from which a pixel is left alone; above any real sum when white is not spared.
int sparedFromSum(const BrightnessChange& change) {
    if (!change.ignoreWhite)
        return INT_MAX;
    // Widened so that a huge or very negative allowed difference cannot overflow.
    const long long threshold = kWhiteSum - static_cast<long long>(change.allowedDifference);
    return int(std::clamp<long long>(threshold, INT_MIN, INT_MAX));
}

/// The rule pixel by pixel, `PixelBytes` apart with blue, green and red in the first three bytes;
/// any further byte of a pixel is copied. Serves BMP rows and what is left of an RGB32 row after
/// the groups of four; `from` and `to` may be the same row.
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

#if defined(__SSE2__)
__m128i moveBytes(__m128i bytes, bool lighter, __m128i step) {
    return lighter ? _mm_adds_epu8(bytes, step) : _mm_subs_epu8(bytes, step);
}

/// Four RGB32 pixels with saturating byte arithmetic. With `Spare`, a pixel whose blue + green +
/// red is not below `limit` keeps its bytes; without, the sum is not even formed, which halves
/// the cost of the common case.
template <bool Spare>
__m128i adjustQuad(__m128i p, bool lighter, __m128i step, __m128i limit) {
    const __m128i moved = moveBytes(p, lighter, step);
    if constexpr (!Spare)
        return moved;
    // Blue and red, then green alone, as 16-bit pairs that one multiply-add each sums into 32 bits.
    const __m128i blueRed = _mm_and_si128(p, _mm_set1_epi32(0x00FF00FF));
    const __m128i greenAlpha = _mm_srli_epi16(p, 8);
    const __m128i sum = _mm_add_epi32(_mm_madd_epi16(blueRed, _mm_set1_epi32(0x00010001)),
                                      _mm_madd_epi16(greenAlpha, _mm_set1_epi32(0x00000001)));
    const __m128i change = _mm_cmplt_epi32(sum, limit);
    return _mm_xor_si128(p, _mm_and_si128(change, _mm_xor_si128(p, moved)));
}

template <bool Spare>
int adjustQuads(const uchar* from, uchar* to, int width, int offset, int sparedFrom, bool stream) {
    const int magnitude = std::min(std::abs(offset), 255);
    const __m128i step = _mm_set1_epi32(magnitude * 0x010101); // blue, green, red; alpha stays
    const __m128i limit = _mm_set1_epi32(sparedFrom);
    const bool lighter = offset > 0;
    // A result far larger than the caches: streaming stores skip reading it in first, a third of
    // the memory traffic. A small one (the preview) is better left in the cache for its next use.
    const bool streamed = stream && (reinterpret_cast<quintptr>(to) & 15) == 0;
    int k = 0;
    for (; k + 4 <= width; k += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * k));
        const __m128i out = adjustQuad<Spare>(p, lighter, step, limit);
        auto* target = reinterpret_cast<__m128i*>(to + 4 * k);
        if (streamed)
            _mm_stream_si128(target, out);
        else
            _mm_storeu_si128(target, out);
    }
    _mm_sfence();
    return k;
}
#endif

/// As many whole groups of four RGB32 pixels as the row holds; returns how many pixels it did
/// (none without SSE2). The per-pixel loop leaves the compiler nothing to vectorise across the
/// three-channel sum, and an A4 page then takes three times as long.
int adjustRgb32Quads(const uchar* from, uchar* to, int width, int offset, int sparedFrom, bool stream) {
#if defined(__SSE2__)
    return sparedFrom == INT_MAX ? adjustQuads<false>(from, to, width, offset, sparedFrom, stream)
                                 : adjustQuads<true>(from, to, width, offset, sparedFrom, stream);
#else
    Q_UNUSED(from) Q_UNUSED(to) Q_UNUSED(width) Q_UNUSED(offset) Q_UNUSED(sparedFrom) Q_UNUSED(stream)
    return 0;
#endif
}

/// The leading whole groups of sixteen 24-bit pixels of a BMP row when no pixel is spared: every
/// byte is then a channel byte, so saturating arithmetic runs straight along the row. Returns how
/// many pixels it did (none without SSE2).
int adjustBgrSixteens(uchar* row, int width, int offset) {
#if defined(__SSE2__)
    const __m128i step = _mm_set1_epi8(char(std::min(std::abs(offset), 255)));
    const bool lighter = offset > 0;
    const int bytes = width / 16 * 48;
    for (int i = 0; i < bytes; i += 16) {
        auto* at = reinterpret_cast<__m128i*>(row + i);
        _mm_storeu_si128(at, moveBytes(_mm_loadu_si128(at), lighter, step));
    }
    return bytes / 3;
#else
    Q_UNUSED(row) Q_UNUSED(width) Q_UNUSED(offset)
    return 0;
#endif
}

QString notAPageMessage(const QByteArray& bmp) {
    const QString reason = bmpDimensions(bmp).error();
    const QString message = Tr::tr("页面不是完整的 24 位未压缩 BMP 图片，无法调节亮度。");
    return reason.isEmpty() ? message : message + Tr::tr("（%1）").arg(reason);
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
        const int done = sparedFrom == INT_MAX ? adjustBgrSixteens(row, rows->width, change.offset) : 0;
        adjustRow<3>(row + 3 * done, row + 3 * done, rows->width - done, change.offset, sparedFrom);
    }
    return adjusted;
}

Result<QImage> adjustBrightness(const QImage& page, const BrightnessChange& change) {
    if (page.isNull())
        return Result<QImage>::failure(Tr::tr("还没有页面，无法调节亮度。"));
    const QImage source = page.format() == QImage::Format_RGB32 ? page : page.convertToFormat(QImage::Format_RGB32);
    if (change.offset == 0)
        return source;
    QImage adjusted(source.size(), QImage::Format_RGB32);
    if (adjusted.isNull())
        return Result<QImage>::failure(Tr::tr("内存不足，无法调节亮度。"));
    adjusted.setDotsPerMeterX(source.dotsPerMeterX());
    adjusted.setDotsPerMeterY(source.dotsPerMeterY());
    const int sparedFrom = sparedFromSum(change);
    const bool stream = adjusted.sizeInBytes() > kCacheBytes;
    // QImage stores RGB32 as 0xAARRGGBB words: blue, green, red, alpha in memory on
    // little-endian machines, the same order as a BMP pixel.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "RGB32 rows are read as B, G, R bytes");
    for (int y = 0; y < source.height(); ++y) {
        const uchar* from = source.constScanLine(y);
        uchar* to = adjusted.scanLine(y);
        const int done = adjustRgb32Quads(from, to, source.width(), change.offset, sparedFrom, stream);
        adjustRow<4>(from + 4 * done, to + 4 * done, source.width() - done, change.offset, sparedFrom);
    }
    return adjusted;
}

} // namespace vellumo
