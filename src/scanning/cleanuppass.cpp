#include "scanning/cleanuppass.h"

#include "imaging/bitmap.h"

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

/// Snaps one row of RGB32 pixels from `from` into `to` (the same row when in place);
/// `replacement` is the target as an RGB32 pixel.
void snapRow(const quint32* from, quint32* to, int width, quint32 replacement, int tolerance) {
    const int tr = int(replacement >> 16 & 0xFF), tg = int(replacement >> 8 & 0xFF), tb = int(replacement & 0xFF);
    int x = 0;
#if defined(__SSE2__)
    // Eight pixels at a time: byte differences summed per pixel, compared as 16-bit lanes, then a
    // masked select. The alpha bytes of RGB32 are all 0xFF, so they add nothing to the sums.
    const __m128i target = _mm_set1_epi32(int(replacement | 0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    const __m128i limit = _mm_set1_epi16(short(std::min(tolerance, 3 * 255) + 1));
    for (; x + 8 <= width; x += 8) {
        const auto* in = reinterpret_cast<const __m128i*>(from + x);
        auto* out = reinterpret_cast<__m128i*>(to + x);
        const __m128i a = _mm_loadu_si128(in);
        const __m128i b = _mm_loadu_si128(in + 1);
        const __m128i sums = _mm_packs_epi32(pixelSums(absoluteDifference(a, target)),
                                             pixelSums(absoluteDifference(b, target)));
        const __m128i near = _mm_and_si128(_mm_cmpgt_epi16(sums, zero), _mm_cmpgt_epi16(limit, sums));
        _mm_storeu_si128(out, select(_mm_unpacklo_epi16(near, near), target, a));
        _mm_storeu_si128(out + 1, select(_mm_unpackhi_epi16(near, near), target, b));
    }
#endif
    for (; x < width; ++x) {
        const quint32 p = from[x];
        const int d = std::abs(int(p >> 16 & 0xFF) - tr) + std::abs(int(p >> 8 & 0xFF) - tg) + std::abs(int(p & 0xFF) - tb);
        to[x] = d > 0 && d <= tolerance ? replacement : p;
    }
}

QImage blankLike(const QImage& image) {
    QImage blank(image.size(), QImage::Format_RGB32);
    blank.setDotsPerMeterX(image.dotsPerMeterX());
    blank.setDotsPerMeterY(image.dotsPerMeterY());
    return blank;
}

/// Runs `rowJob(first, end, report)` over bands of rows: this thread takes the first band and
/// reports progress for the whole page, other cores take the rest. The passes are bound by
/// arithmetic, not memory.
template <typename RowJob>
void inRowBands(int height, const ProgressReport& progress, const RowJob& rowJob) {
    const int bands = std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
    if (bands == 1 || height < 256) {
        rowJob(0, height, progress);
        return;
    }
    std::vector<std::thread> helpers;
    const int band = (height + bands - 1) / bands;
    for (int i = 1; i < bands; ++i)
        helpers.emplace_back(rowJob, std::min(height, i * band), std::min(height, (i + 1) * band), ProgressReport());
    rowJob(0, band, progress ? ProgressReport([&](int percent) { progress(percent * (bands - 1) / bands); }) : ProgressReport());
    for (std::thread& helper : helpers)
        helper.join();
    if (progress)
        progress(100);
}

/// Calls `row(y)` for rows first..end-1, reporting about a hundred times.
template <typename Row>
void eachRow(int first, int end, const ProgressReport& report, const Row& row) {
    const int step = rowsPerReport(end - first);
    for (int y = first; y < end; ++y) {
        row(y);
        if (report && ((y + 1 - first) % step == 0 || y + 1 == end))
            report(int(qint64(y + 1 - first) * 100 / (end - first)));
    }
}

/// Whitens one row: a pixel within `backgroundTolerance` of its background pixel (equal
/// included), or near white within `colourTolerance` (equal excluded), becomes white.
void whitenRow(const quint32* from, quint32* row, const quint32* background, int width, int backgroundTolerance,
               int colourTolerance) {
    constexpr quint32 kWhitePixel = 0xFFFFFFFFu;
    int x = 0;
#if defined(__SSE2__)
    // As snapRow, with a second sum against the background row. Both pictures are RGB32 with
    // opaque alpha, so the alpha bytes add nothing.
    const __m128i white = _mm_set1_epi32(int(kWhitePixel));
    const __m128i zero = _mm_setzero_si128();
    const __m128i backgroundLimit = _mm_set1_epi16(short(std::clamp(backgroundTolerance, -1, 3 * 255) + 1));
    const __m128i colourLimit = _mm_set1_epi16(short(std::clamp(colourTolerance, 0, 3 * 255) + 1));
    for (; x + 8 <= width; x += 8) {
        const auto* in = reinterpret_cast<const __m128i*>(from + x);
        auto* at = reinterpret_cast<__m128i*>(row + x);
        const auto* behind = reinterpret_cast<const __m128i*>(background + x);
        const __m128i a = _mm_loadu_si128(in);
        const __m128i b = _mm_loadu_si128(in + 1);
        const __m128i fromBackground = _mm_packs_epi32(pixelSums(absoluteDifference(a, _mm_loadu_si128(behind))),
                                                       pixelSums(absoluteDifference(b, _mm_loadu_si128(behind + 1))));
        const __m128i fromWhite = _mm_packs_epi32(pixelSums(absoluteDifference(a, white)),
                                                  pixelSums(absoluteDifference(b, white)));
        const __m128i whiten = _mm_or_si128(
            _mm_cmpgt_epi16(backgroundLimit, fromBackground),
            _mm_and_si128(_mm_cmpgt_epi16(fromWhite, zero), _mm_cmpgt_epi16(colourLimit, fromWhite)));
        _mm_storeu_si128(at, select(_mm_unpacklo_epi16(whiten, whiten), white, a));
        _mm_storeu_si128(at + 1, select(_mm_unpackhi_epi16(whiten, whiten), white, b));
    }
#endif
    for (; x < width; ++x) {
        const quint32 p = from[x], q = background[x];
        const int toBackground = std::abs(int(p >> 16 & 0xFF) - int(q >> 16 & 0xFF))
                                 + std::abs(int(p >> 8 & 0xFF) - int(q >> 8 & 0xFF)) + std::abs(int(p & 0xFF) - int(q & 0xFF));
        const int toWhite = 765 - int(p >> 16 & 0xFF) - int(p >> 8 & 0xFF) - int(p & 0xFF);
        row[x] = toBackground <= backgroundTolerance || (toWhite > 0 && toWhite <= colourTolerance) ? kWhitePixel : p;
    }
}

} // namespace

void snapNearColours(QImage& image, quint32 target, int tolerance, const ProgressReport& progress) {
    const quint32 replacement = colourToRgb(target);
    const int height = image.height();
    const int width = image.width();
    // A page shared with another holder (the decoded page usually is) would be copied whole by
    // the first write and then passed over again: its rows are read where they are instead and
    // written into a fresh buffer, in one pass.
    QImage shared;
    if (tolerance > 0 && !image.isDetached()) {
        shared = image;
        image = blankLike(shared);
    }
    uchar* const to = tolerance > 0 ? image.bits() : nullptr;
    const uchar* const from = shared.isNull() ? to : shared.constBits();
    const qsizetype stride = image.bytesPerLine();
    inRowBands(height, progress, [&](int first, int end, const ProgressReport& report) {
        eachRow(first, end, report, [&](int y) {
            if (to)
                snapRow(reinterpret_cast<const quint32*>(from + y * stride), reinterpret_cast<quint32*>(to + y * stride),
                        width, replacement, tolerance);
        });
    });
}

void whitenAgainstBackground(QImage& image, const QImage& background, int backgroundTolerance, int colourTolerance,
                             const ProgressReport& progress) {
    const QImage behind = background.convertToFormat(QImage::Format_RGB32);
    const int width = image.width();
    // As in snapNearColours: a shared page is read where it is and written into a fresh buffer.
    QImage shared;
    if (!image.isDetached()) {
        shared = image;
        image = blankLike(shared);
    }
    uchar* const bits = image.bits();
    const uchar* const from = shared.isNull() ? bits : shared.constBits();
    const qsizetype stride = image.bytesPerLine();
    inRowBands(image.height(), progress, [&](int first, int end, const ProgressReport& report) {
        eachRow(first, end, report, [&](int y) {
            whitenRow(reinterpret_cast<const quint32*>(from + y * stride), reinterpret_cast<quint32*>(bits + y * stride),
                      reinterpret_cast<const quint32*>(behind.constScanLine(y)), width, backgroundTolerance,
                      colourTolerance);
        });
    });
}

} // namespace vellumo
