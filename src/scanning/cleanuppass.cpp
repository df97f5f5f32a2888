#include "scanning/cleanuppass.h"

#include "imaging/bitmap.h"
#include "imaging/bmpcodec.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellumo {

namespace {

/// Rows per progress report: about a hundred reports for a page, whatever its height.
int rowsPerReport(int height) {
    return std::max(1, height / 100);
}

} // namespace

bool nearColour(quint32 a, quint32 b, int tolerance) {
    const int d = std::abs(int(a & 0xFF) - int(b & 0xFF)) + std::abs(int(a >> 8 & 0xFF) - int(b >> 8 & 0xFF)) +
                  std::abs(int(a >> 16 & 0xFF) - int(b >> 16 & 0xFF));
    return d > 0 && d <= tolerance;
}

namespace {

#if defined(__SSE2__)
inline __m128i absoluteDifference(__m128i a, __m128i b) {
    return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a));
}

/// The sum of the four byte differences of each pixel, as 32-bit lanes.
inline __m128i pixelSums(__m128i difference) {
    const __m128i lowBytes = _mm_set1_epi32(0x00FF00FF);
    const __m128i pairs = _mm_add_epi16(_mm_and_si128(difference, lowBytes),
                                        _mm_and_si128(_mm_srli_epi16(difference, 8), lowBytes));
    return _mm_madd_epi16(pairs, _mm_set1_epi16(1));
}

inline __m128i select(__m128i mask, __m128i ifSet, __m128i otherwise) {
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, otherwise));
}
#endif

/// Snaps one row of RGB32 pixels; `replacement` is the target as an RGB32 pixel.
void snapRow(quint32* row, int width, quint32 replacement, int tolerance) {
    const int tr = int(replacement >> 16 & 0xFF), tg = int(replacement >> 8 & 0xFF), tb = int(replacement & 0xFF);
    int x = 0;
#if defined(__SSE2__)
    // Eight pixels at a time: byte differences summed per pixel, compared as 16-bit lanes, then a
    // masked select. The alpha bytes of RGB32 are all 0xFF, so they add nothing to the sums.
    const __m128i target = _mm_set1_epi32(int(replacement | 0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    const __m128i limit = _mm_set1_epi16(short(std::min(tolerance, 3 * 255) + 1));
    for (; x + 8 <= width; x += 8) {
        auto* at = reinterpret_cast<__m128i*>(row + x);
        const __m128i a = _mm_loadu_si128(at);
        const __m128i b = _mm_loadu_si128(at + 1);
        const __m128i sums = _mm_packs_epi32(pixelSums(absoluteDifference(a, target)),
                                             pixelSums(absoluteDifference(b, target)));
        const __m128i near = _mm_and_si128(_mm_cmpgt_epi16(sums, zero), _mm_cmpgt_epi16(limit, sums));
        _mm_storeu_si128(at, select(_mm_unpacklo_epi16(near, near), target, a));
        _mm_storeu_si128(at + 1, select(_mm_unpackhi_epi16(near, near), target, b));
    }
#endif
    for (; x < width; ++x) {
        const quint32 p = row[x];
        const int d = std::abs(int(p >> 16 & 0xFF) - tr) + std::abs(int(p >> 8 & 0xFF) - tg) + std::abs(int(p & 0xFF) - tb);
        if (d > 0 && d <= tolerance)
            row[x] = replacement;
    }
}

} // namespace

void snapNearColours(QImage& image, quint32 target, int tolerance, const ProgressReport& progress) {
    const quint32 replacement = colourToRgb(target);
    const int height = image.height();
    const int width = image.width();
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const auto snapRows = [&](int from, int to, const ProgressReport& report) {
        const int step = rowsPerReport(to - from);
        for (int y = from; y < to; ++y) {
            if (tolerance > 0)
                snapRow(reinterpret_cast<quint32*>(bits + y * stride), width, replacement, tolerance);
            if (report && ((y + 1 - from) % step == 0 || y + 1 == to))
                report(int(qint64(y + 1 - from) * 100 / (to - from)));
        }
    };
    // The pass is bound by arithmetic, not memory: other cores take bands of rows while this
    // thread does the first band and reports progress for the whole page.
    const int bands = std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
    if (bands == 1 || height < 256) {
        snapRows(0, height, progress);
        return;
    }
    std::vector<std::thread> helpers;
    const int band = (height + bands - 1) / bands;
    for (int i = 1; i < bands; ++i)
        helpers.emplace_back(snapRows, std::min(height, i * band), std::min(height, (i + 1) * band), ProgressReport());
    snapRows(0, band, progress ? ProgressReport([&](int percent) { progress(percent * (bands - 1) / bands); }) : ProgressReport());
    for (std::thread& helper : helpers)
        helper.join();
    if (progress)
        progress(100);
}

QByteArray cleanUpPass(const QByteArray& bmp, quint32 colour, CleanUpTarget mode, int tolerance,
                       const ProgressReport& progress) {
    auto decoded = decodeBmp(bmp);
    if (!decoded)
        return bmp;
    QImage image = std::move(decoded).value();
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    if (progress)
        progress(0);
    snapNearColours(image, mode == CleanUpTarget::White ? 0xFFFFFFu : colour, tolerance, progress);
    return encodeBmp(image);
}

} // namespace vellumo
