/*
 * Resizes a page to an exact pixel size by a fixed-point area average, and works out that size
 * from the width and height fields. resizeToPixelSize screens the request, allocates the target
 * and converts the source to 32-bit RGB. resampled builds one list of spans for the columns and
 * one for the rows with spans. For each target row it sums that row's source rows through sumRow,
 * which refills one reused Sums buffer per source row, and then divides by the sample count.
 */
#include "collection/pixelresize.h"

#include "imaging/bmpcodec.h"
#include "platform/tr.h"
#include "settings/settings.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace vellumo {

namespace {

// Saturates at the int limits, so a huge typed width, or the proportional height it gives, cannot
// wrap around.
int clampedInt(qint64 value) {
    return int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

/// The sampled source positions (0-based) of one target column or row: `count` consecutive
/// ones from `first`, then `last` once more.
struct Span {
    int first;
    int last;
};

/// Spans for target positions 1 … target over a source of `length`, with the step in
/// thousandths truncated as the fixed-point scheme demands.
std::vector<Span> spans(int length, int target, int& whole) {
    // Example: length 10, target 4 gives step 2500 and whole 2; spans are {0,1}, {2,4}, {5,6},
    // {7,9}, so the columns summed are 0,1,1 then 2,3,4 then 5,6,6 then 7,8,9. Enlarging gives
    // whole 0, so only last is read: length 2, target 5 gives last 0,0,0,0,1.
    const qint64 step = qint64(length) * 1000 / target;
    whole = int(step / 1000);
    std::vector<Span> out(static_cast<size_t>(target));
    for (int i = 1; i <= target; ++i) {
        const qint64 from = step * (i - 1);
        const int start = from <= 0 ? 0 : int(from / 1000);
        // The max with 1 keeps last at 0 or above when the truncated end is 0, which happens for
        // the first positions when enlarging.
        const int end = std::max<qint64>(1, step * i / 1000);
        out[size_t(i - 1)] = {start, int(end - 1)};
    }
    return out;
}

// One source row's channel sums per target column, refilled for each source row so the row passes
// allocate nothing.
struct Sums {
    std::vector<std::uint32_t> b, g, r;
    explicit Sums(int n) : b(static_cast<size_t>(n)), g(static_cast<size_t>(n)), r(static_cast<size_t>(n)) {}
};

/// Horizontal pass over one source row: per target column, the channel sums of its samples.
/// At most 30001 samples of 255 each, so 32 bits hold them.
void sumRow(const quint32* row, const std::vector<Span>& columns, int whole, Sums& out) {
    for (size_t x = 0; x < columns.size(); ++x) {
        const Span s = columns[x];
        std::uint32_t b = 0, g = 0, r = 0;
        // Each pixel is a 32-bit word with blue in the low byte, green next and red above it,
        // which is why the source is converted to Format_RGB32 first.
        for (int c = s.first; c < s.first + whole; ++c) {
            const quint32 p = row[c];
            b += p & 0xFF;
            g += p >> 8 & 0xFF;
            r += p >> 16 & 0xFF;
        }
        const quint32 p = row[s.last];
        out.b[x] = b + (p & 0xFF);
        out.g[x] = g + (p >> 8 & 0xFF);
        out.r[x] = r + (p >> 16 & 0xFF);
    }
}

QImage resampled(const QImage& source, int width, int height, QImage target) {
    int kx = 0, ky = 0;
    const std::vector<Span> columns = spans(source.width(), width, kx);
    const std::vector<Span> rows = spans(source.height(), height, ky);
    // Each target pixel reads kx+1 columns of each of ky+1 rows; for example, kx 2 and ky 2 give 9
    // samples, with the last column and row counted again.
    const std::uint64_t count = std::uint64_t(kx + 1) * std::uint64_t(ky + 1);
    Sums line(width);
    const auto n = static_cast<size_t>(width);
    std::vector<std::uint64_t> b(n), g(n), r(n);
    for (int y = 0; y < height; ++y) {
        std::fill(b.begin(), b.end(), 0);
        std::fill(g.begin(), g.end(), 0);
        std::fill(r.begin(), r.end(), 0);
        const Span span = rows[size_t(y)];
        // Reads rows first … first+ky−1 and then last, mirroring sumRow's columns, with the row
        // sums accumulated in 64 bits.
        for (int i = 0; i <= ky; ++i) {
            const int sourceRow = i < ky ? span.first + i : span.last;
            sumRow(reinterpret_cast<const quint32*>(source.constScanLine(sourceRow)), columns, kx, line);
            for (int x = 0; x < width; ++x) {
                b[size_t(x)] += line.b[size_t(x)];
                g[size_t(x)] += line.g[size_t(x)];
                r[size_t(x)] += line.r[size_t(x)];
            }
        }
        // Alpha is forced to 0xFF, and each channel's average is truncated by the integer
        // division.
        auto* out = reinterpret_cast<quint32*>(target.scanLine(y));
        for (int x = 0; x < width; ++x)
            out[x] = 0xFF000000u | quint32(r[size_t(x)] / count) << 16 | quint32(g[size_t(x)] / count) << 8
                | quint32(b[size_t(x)] / count);
    }
    return target;
}

} // namespace

std::optional<QSize> pixelTargetSize(const QString& widthText, const QString& heightText, QSize source) {
    // An empty source counts as 1 wide or high, so the proportion never divides by zero. Example:
    // 2480 × 3508 with width 1240 gives height 1240 × 3508 / 2480 = 1754.
    const qint64 w0 = std::max(1, source.width());
    const qint64 h0 = std::max(1, source.height());
    if (!widthText.isEmpty()) {
        const qint64 w = toInteger(widthText);
        return QSize(clampedInt(w), clampedInt(w * h0 / w0));
    }
    if (!heightText.isEmpty()) {
        const qint64 h = toInteger(heightText);
        return QSize(clampedInt(h * w0 / h0), clampedInt(h));
    }
    return std::nullopt;
}

Result<QImage> resizeToPixelSize(const QImage& source, int width, int height) {
    // Negative sizes are treated like 0: both negative would otherwise pass a product test.
    if (source.isNull() || source.width() < 1 || source.height() < 1 || width < 1 || height < 1) {
        // Filled with all bits set, which in Format_RGB32 is opaque white.
        QImage white(1, 1, QImage::Format_RGB32);
        white.fill(0xFFFFFFFFu);
        return white;
    }
    if (const Status fits = checkPictureSize(width, height); !fits)
        return Result<QImage>::failure(Tr::tr("图片像素设置过大：") + fits.error());
    QImage target(width, height, QImage::Format_RGB32);
    // A null QImage at this point means the pixel buffer could not be allocated.
    if (target.isNull())
        return Result<QImage>::failure(Tr::tr("内存不足，无法生成 %1 × %2 的图片").arg(width).arg(height));
    // The source is used without conversion when it is already Format_RGB32.
    const QImage rgb = source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    return resampled(rgb, width, height, std::move(target));
}

} // namespace vellumo
