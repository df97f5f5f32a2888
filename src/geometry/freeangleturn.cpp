#include "geometry/freeangleturn.h"

#include "imaging/bmpcodec.h"
#include "platform/tr.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace vellumo {

namespace {

constexpr qint64 kHeaderSize = 54;
constexpr double kPi = 3.1415926535;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kTiny = 0.0000001;

quint32 field(const QByteArray& bmp, int offset) {
    return qFromLittleEndian<quint32>(bmp.constData() + offset);
}

void setField(QByteArray& bmp, int offset, quint32 value) {
    qToLittleEndian<quint32>(value, bmp.data() + offset);
}

/// The input as a bottom-up 24-bit BMP with a 40-byte header right before its pixels, which is
/// the layout the turn reads; other BMPs are converted.
Result<QByteArray> asPlain24Bit(const QByteArray& bmp) {
    const auto rows = bmp24Rows(bmp);
    if (rows && rows->step < 0 && field(bmp, 10) == quint32(kHeaderSize) && field(bmp, 14) == 40)
        return bmp;
    auto image = decodeBmp(bmp);
    if (!image)
        return Result<QByteArray>::failure(image.error());
    QByteArray plain = encodeBmp(*image);
    if (plain.isEmpty())
        return Result<QByteArray>::failure(Tr::tr("内存不足，无法转换图片"));
    return plain;
}

/// Row length from the image-size field when it describes whole rows inside the file; otherwise
/// the padded row length (a field of 0 is common and legal).
qint64 sourceRowLength(const QByteArray& bmp, int width, int height) {
    const qint64 fromField = qint64(field(bmp, 34)) / height;
    const bool fits = fromField >= 3 * qint64(width)
        && kHeaderSize + (height - 1) * fromField + 3 * qint64(width) <= bmp.size();
    return fits ? fromField : bmp24Stride(width);
}

struct Turn {
    float theta = 0;            // radians
    int width = 0;              // source
    int height = 0;
    qint64 rowLength = 0;
    int turnedWidth = 0;
    int turnedHeight = 0;
    qint64 turnedRowLength = 0;
};

// The turned size in double-precision pixels; each term is held in single precision on purpose,
// so that sizes round exactly as the turn has always rounded them.
std::pair<double, double> turnedExtent(float theta, int width, int height) {
    const float r = float(std::sqrt(double(width) * width + double(height) * height) / 2);
    const float phi = float(std::atan(double(height) / double(width)));
    const auto term = [&](double v) { return double(float(std::fabs(v * r) * 2)); };
    const double across = std::max(term(std::cos(double(theta) + phi)), term(std::cos(double(theta) - phi)));
    const double down = std::max(term(std::sin(double(theta) + phi)), term(std::sin(double(theta) - phi)));
    return {across, down};
}

/// The source pixel of one result pixel, computed exactly as the turn defines it (polar
/// coordinates, single-precision radius and angle); false when it lies outside the source.
bool exactSource(const Turn& t, int x, int y, int& sx, int& sy) {
    const double dy = y - t.turnedHeight / 2.0;
    const double dx = x - t.turnedWidth / 2.0;
    if (std::fabs(dy) <= kTiny && std::fabs(dx) <= kTiny) {
        sx = t.width / 2;
        sy = t.height / 2;
        return true;
    }
    const float rho = float(std::sqrt(dy * dy + dx * dx));
    float alpha = float(-(double(t.theta) + std::atan(-dy / dx)));
    if (dx < -kTiny)
        alpha = float(alpha - kPi);
    alpha = float(std::fmod(double(alpha), kTwoPi));
    sx = int(std::floor(rho * std::cos(double(alpha)) + t.width / 2.0 + 0.5));
    sy = int(std::floor(rho * std::sin(double(alpha)) + t.height / 2.0 + 0.5));
    return sx >= 0 && sx < t.width && sy >= 0 && sy < t.height;
}

/// The columns of one result row whose plain-rotation position base + dx × slope (dx measured
/// from the centre column) lies within [lo, hi], as [first, last]; first > last when none do.
std::pair<int, int> columnsWithin(double base, double slope, double lo, double hi, int width) {
    const double centre = width / 2.0;
    double from = -1e18;
    double to = 1e18;
    if (slope != 0) {
        from = (lo - base) / slope;
        to = (hi - base) / slope;
        if (from > to)
            std::swap(from, to);
    } else if (base < lo || base > hi) {
        return {1, 0};
    }
    const double first = std::max(0.0, std::ceil(from + centre));
    const double last = std::min(width - 1.0, std::floor(to + centre));
    return {int(std::min(first, double(width))), int(std::max(last, -1.0))};
}

/// Half the spacing of single-precision numbers at `magnitude`: the most that holding a value of
/// up to that size in single precision can change it.
double floatRounding(double magnitude) {
    int exponent = 0;
    std::frexp(magnitude, &exponent);
    return std::ldexp(1.0, exponent - 25);
}

/// How far the polar form can stray from a plain rotation, in pixels per pixel of radius: the
/// single-precision angle is rounded after the arctangent (|angle| ≤ |θ| + π/2), after the half
/// turn for left-hand pixels (≤ |θ| + 3π/2) and after reduction by 2π when that changes it; the
/// radius is rounded once. Doubled for safety, plus a little for the double-precision sums.
double polarErrorPerRadius(float theta) {
    const double afterArctangent = std::fabs(double(theta)) + kPi / 2;
    const double afterHalfTurn = afterArctangent + kPi;
    double angle = floatRounding(afterArctangent) + floatRounding(afterHalfTurn);
    if (afterHalfTurn >= kTwoPi)
        angle += floatRounding(kTwoPi);
    return 2 * (angle + 0x1p-24 + 1e-9);
}

/// Fills the result row by row. The polar form above equals a plain rotation of (dx, dy) up to
/// the single-precision rounding of its radius and angle (polarErrorPerRadius); so the rotation,
/// summed from per-row and per-column terms, decides every pixel whose position lies further
/// than that from a pixel edge, and only the rest go through exactSource. The result is the same
/// byte for byte, at a fraction of the cost of four library calls per pixel. Columns whose
/// position lies a whole pixel or more outside the source stay white unvisited.
void turnRows(const Turn& t, const uchar* source, uchar* turned) {
    const double c = std::cos(double(t.theta));
    const double s = std::sin(double(t.theta));
    std::vector<double> columnX(size_t(t.turnedWidth));
    std::vector<double> columnY(size_t(t.turnedWidth));
    for (int x = 0; x < t.turnedWidth; ++x) {
        const double dx = x - t.turnedWidth / 2.0;
        columnX[size_t(x)] = dx * c;
        columnY[size_t(x)] = dx * s;
    }
    const double perRadius = polarErrorPerRadius(t.theta);
    const double margin = perRadius * std::hypot(t.turnedWidth / 2.0, t.turnedHeight / 2.0) + 1e-6;
    for (int y = 0; y < t.turnedHeight; ++y) {
        const double dy = y - t.turnedHeight / 2.0;
        const double baseX = dy * s + t.width / 2.0 + 0.5;
        const double baseY = dy * c + t.height / 2.0 + 0.5;
        const auto [fromX, toX] = columnsWithin(baseX, c, -1, t.width + 1, t.turnedWidth);
        const auto [fromY, toY] = columnsWithin(baseY, -s, -1, t.height + 1, t.turnedWidth);
        const int last = std::min(toX, toY);
        uchar* out = turned + y * t.turnedRowLength;
        for (int x = std::max(fromX, fromY); x <= last; ++x) {
            const double vx = baseX + columnX[size_t(x)];
            const double vy = baseY - columnY[size_t(x)];
            // Positions here are above -2, where truncation after a shift of 2 is the floor.
            int sx = int(vx + 2) - 2;
            int sy = int(vy + 2) - 2;
            const double edge = std::min(std::min(vx - sx, sx + 1 - vx), std::min(vy - sy, sy + 1 - vy));
            // The page-wide margin first; the one for this pixel's own radius only near an edge.
            const bool nearEdge = edge < margin
                && edge < perRadius * std::hypot(x - t.turnedWidth / 2.0, dy) + 1e-6;
            if (nearEdge) {
                if (!exactSource(t, x, y, sx, sy))
                    continue;
            } else if (sx < 0 || sx >= t.width || sy < 0 || sy >= t.height) {
                continue;
            }
            const uchar* in = source + sy * t.rowLength + 3 * sx;
            uchar* at = out + 3 * x;
            at[0] = in[0];
            at[1] = in[1];
            at[2] = in[2];
        }
    }
}

} // namespace

Result<QByteArray> freeAngleTurn(const QByteArray& bmp, double degrees) {
    const auto fail = [](const QString& why) {
        return Result<QByteArray>::failure(Tr::tr("无法旋转图片：%1").arg(why));
    };
    if (!std::isfinite(degrees))
        return fail(Tr::tr("旋转角度无效"));
    auto plain = asPlain24Bit(bmp);
    if (!plain)
        return fail(plain.error());
    const QByteArray& source = *plain;

    Turn t;
    t.theta = float(std::fmod(degrees, 360.0) / 180.0 * kPi);
    t.width = int(field(source, 18));
    t.height = int(field(source, 22));
    t.rowLength = sourceRowLength(source, t.width, t.height);
    const auto [across, down] = turnedExtent(t.theta, t.width, t.height);
    const qint64 turnedWidth = qint64(std::floor(across + 0.5));
    const qint64 turnedHeight = qint64(std::floor(down + 0.5));
    if (Status s = checkPictureSize(turnedWidth, turnedHeight); !s)
        return fail(s.error());
    t.turnedWidth = int(turnedWidth);
    t.turnedHeight = int(turnedHeight);
    t.turnedRowLength = bmp24Stride(t.turnedWidth);
    const qint64 turnedSize = t.turnedRowLength * t.turnedHeight;

    QByteArray turned;
    try {
        turned = QByteArray(kHeaderSize + turnedSize, char(0xFF));
    } catch (const std::bad_alloc&) {
        return fail(Tr::tr("内存不足"));
    }
    std::memcpy(turned.data(), source.constData(), kHeaderSize);
    setField(turned, 2, quint32(kHeaderSize + turnedSize));
    setField(turned, 18, quint32(t.turnedWidth));
    setField(turned, 22, quint32(t.turnedHeight));
    setField(turned, 34, quint32(turnedSize));
    turnRows(t, reinterpret_cast<const uchar*>(source.constData()) + kHeaderSize,
             reinterpret_cast<uchar*>(turned.data()) + kHeaderSize);
    return turned;
}

} // namespace vellumo
