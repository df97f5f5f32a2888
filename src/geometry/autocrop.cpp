#include "geometry/autocrop.h"

#include "imaging/bmpcodec.h"
#include "platform/tr.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace vellumo {

namespace {

constexpr double kPi = 3.14159265358979323846;
/// A pixel is an item's when it differs from the bed by this much at least, or by several times
/// the bed's own noise when that is larger: noise that far out is rare enough not to join two
/// items across a gap of a few pixels.
constexpr int kMinContrast = 40;
constexpr int kNoiseFactor = 6;
constexpr QRgb kWhiteRgb = 0xFFFFFFFF;

struct Point {
    double x;
    double y;
};

/// A run of item pixels on one row, x0..x1 inclusive.
struct Run {
    int y;
    int x0;
    int x1;
};

int channelDistance(QRgb a, QRgb b) {
    const int dr = std::abs(qRed(a) - qRed(b));
    const int dg = std::abs(qGreen(a) - qGreen(b));
    const int db = std::abs(qBlue(a) - qBlue(b));
    return std::max(dr, std::max(dg, db));
}

int median(std::vector<int>& values) {
    if (values.empty())
        return 0;
    auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

/// What the page's border says of the bed: its colour (per channel median) when no empty-bed
/// data is at hand, and how far bed pixels stray from the reference, which sets the threshold.
class BedModel {
public:
    BedModel(const QImage& page, const QImage& bed) : m_page(page), m_bed(bed) {
        std::vector<QPoint> border = borderSamples(page.width(), page.height());
        if (m_bed.isNull()) {
            std::vector<int> r, g, b;
            for (const QPoint p : border) {
                const QRgb c = page.pixel(p);
                r.push_back(qRed(c));
                g.push_back(qGreen(c));
                b.push_back(qBlue(c));
            }
            m_colour = qRgb(median(r), median(g), median(b));
        }
        std::vector<int> distances;
        for (const QPoint p : border)
            distances.push_back(channelDistance(page.pixel(p), reference(p.x(), p.y())));
        m_threshold = std::max(kMinContrast, kNoiseFactor * median(distances));
    }

    QRgb reference(int x, int y) const {
        return m_bed.isNull() ? m_colour : m_bed.pixel(x, y);
    }
    int threshold() const { return m_threshold; }

    /// The item pixels of row y, as runs.
    void rowRuns(int y, std::vector<Run>& runs) const {
        const auto* row = reinterpret_cast<const QRgb*>(m_page.constScanLine(y));
        const auto* bedRow = m_bed.isNull() ? nullptr : reinterpret_cast<const QRgb*>(m_bed.constScanLine(y));
        const int width = m_page.width();
        int start = -1;
        for (int x = 0; x < width; ++x) {
            const bool item = channelDistance(row[x], bedRow ? bedRow[x] : m_colour) > m_threshold;
            if (item && start < 0)
                start = x;
            else if (!item && start >= 0) {
                runs.push_back({y, start, x - 1});
                start = -1;
            }
        }
        if (start >= 0)
            runs.push_back({y, start, width - 1});
    }

private:
    static std::vector<QPoint> borderSamples(int width, int height) {
        std::vector<QPoint> samples;
        const int step = std::max(1, (width + height) / 1000);
        for (int x = 0; x < width; x += step) {
            samples.emplace_back(x, 0);
            samples.emplace_back(x, height - 1);
        }
        for (int y = 0; y < height; y += step) {
            samples.emplace_back(0, y);
            samples.emplace_back(width - 1, y);
        }
        return samples;
    }

    const QImage& m_page;
    const QImage& m_bed;
    QRgb m_colour = 0;
    int m_threshold = kMinContrast;
};

/// Union-find over run indices.
struct Joins {
    std::vector<int> parent;
    int root(int i) {
        while (parent[size_t(i)] != i) {
            parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
            i = parent[size_t(i)];
        }
        return i;
    }
    void join(int a, int b) {
        a = root(a);
        b = root(b);
        if (a != b)
            parent[size_t(std::max(a, b))] = std::min(a, b);
    }
};

/// Every item pixel of the page as runs, and the connected regions (8-neighbourhood) they form.
std::vector<std::vector<Run>> regions(const QImage& page, const BedModel& bed) {
    std::vector<Run> runs;
    std::vector<size_t> rowStart(size_t(page.height()) + 1);
    for (int y = 0; y < page.height(); ++y) {
        rowStart[size_t(y)] = runs.size();
        bed.rowRuns(y, runs);
    }
    rowStart[size_t(page.height())] = runs.size();

    Joins joins;
    joins.parent.resize(runs.size());
    std::iota(joins.parent.begin(), joins.parent.end(), 0);
    for (int y = 1; y < page.height(); ++y) {
        size_t above = rowStart[size_t(y - 1)];
        const size_t aboveEnd = rowStart[size_t(y)];
        for (size_t i = rowStart[size_t(y)]; i < rowStart[size_t(y) + 1]; ++i) {
            while (above < aboveEnd && runs[above].x1 < runs[i].x0 - 1)
                ++above;
            for (size_t k = above; k < aboveEnd && runs[k].x0 <= runs[i].x1 + 1; ++k)
                joins.join(int(i), int(k));
        }
    }
    std::vector<int> regionOf(runs.size(), -1);
    std::vector<std::vector<Run>> found;
    for (size_t i = 0; i < runs.size(); ++i) {
        const int root = joins.root(int(i));
        if (regionOf[size_t(root)] < 0) {
            regionOf[size_t(root)] = int(found.size());
            found.emplace_back();
        }
        found[size_t(regionOf[size_t(root)])].push_back(runs[i]);
    }
    return found;
}

double cross(const Point& o, const Point& a, const Point& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

std::vector<Point> convexHull(std::vector<Point> points) {
    std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    if (points.size() < 3)
        return points;
    std::vector<Point> hull(2 * points.size());
    size_t k = 0;
    for (const Point& p : points) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    return hull;
}

/// The angle (radians, within ±π/4) of the smallest rectangle holding the hull.
double minimumRectangleAngle(const std::vector<Point>& hull) {
    double best = 0;
    double bestArea = std::numeric_limits<double>::max();
    for (size_t i = 0; i < hull.size(); ++i) {
        const Point& a = hull[i];
        const Point& b = hull[(i + 1) % hull.size()];
        const double angle = std::atan2(b.y - a.y, b.x - a.x);
        const double c = std::cos(angle), s = std::sin(angle);
        double minU = 1e18, maxU = -1e18, minV = 1e18, maxV = -1e18;
        for (const Point& p : hull) {
            const double u = p.x * c + p.y * s;
            const double v = -p.x * s + p.y * c;
            minU = std::min(minU, u);
            maxU = std::max(maxU, u);
            minV = std::min(minV, v);
            maxV = std::max(maxV, v);
        }
        const double area = (maxU - minU) * (maxV - minV);
        if (area < bestArea) {
            bestArea = area;
            best = angle;
        }
    }
    return std::remainder(best, kPi / 2);
}

/// An edge point: a corner of a region's outermost pixel, and whether that pixel lies on the
/// page's border (where the page, not the item, ends).
struct EdgePoint {
    Point at;
    bool onBorder;
};

/// The outline of a region: both ends of every run and the top and bottom of every column, on
/// the outer sides of those pixels (pixel (x, y) covers [x, x + 1] × [y, y + 1]).
std::vector<EdgePoint> outline(const std::vector<Run>& runs, int pageWidth, int pageHeight) {
    int left = pageWidth, right = -1;
    for (const Run& run : runs) {
        left = std::min(left, run.x0);
        right = std::max(right, run.x1);
    }
    std::vector<int> top(size_t(right - left + 1), pageHeight);
    std::vector<int> bottom(size_t(right - left + 1), -1);
    std::vector<EdgePoint> points;
    points.reserve(runs.size() * 2 + top.size() * 2);
    for (const Run& run : runs) {
        points.push_back({{double(run.x0), run.y + 0.5}, run.x0 == 0});
        points.push_back({{run.x1 + 1.0, run.y + 0.5}, run.x1 == pageWidth - 1});
        for (int x = run.x0; x <= run.x1; ++x) {
            const size_t column = size_t(x - left);
            top[column] = std::min(top[column], run.y);
            bottom[column] = std::max(bottom[column], run.y);
        }
    }
    for (size_t column = 0; column < top.size(); ++column) {
        if (bottom[column] < 0)
            continue;
        const double x = left + double(column) + 0.5;
        points.push_back({{x, double(top[column])}, top[column] == 0});
        points.push_back({{x, bottom[column] + 1.0}, bottom[column] == pageHeight - 1});
    }
    return points;
}

/// A rectangle in a turned frame: u = (cos θ, sin θ) runs along the width, v = (-sin θ, cos θ)
/// along the height; side k has the outward normal u, v, -u, -v for k = 0..3 and lies at
/// offset[k] along it.
struct Frame {
    double angle = 0;
    double offset[4] = {};

    Point normal(int side) const {
        const double phi = angle + side * kPi / 2;
        return {std::cos(phi), std::sin(phi)};
    }
    /// Where a point lies along a side: its projection on the next side's normal.
    double along(int side, const Point& p) const {
        const Point n = normal(side);
        return -p.x * n.y + p.y * n.x;
    }
    double middleAlong(int side) const {
        return (offset[(side + 1) % 4] - offset[(side + 3) % 4]) / 2;
    }
    double halfLength(int side) const {
        return (offset[(side + 1) % 4] + offset[(side + 3) % 4]) / 2;
    }
};

double project(const Point& p, const Point& n) {
    return p.x * n.x + p.y * n.y;
}

Frame boundingFrame(const std::vector<EdgePoint>& points, double angle) {
    Frame frame;
    frame.angle = angle;
    for (int side = 0; side < 4; ++side) {
        const Point n = frame.normal(side);
        double most = -1e18;
        for (const EdgePoint& p : points)
            most = std::max(most, project(p.at, n));
        frame.offset[side] = most;
    }
    return frame;
}

/// The points of one side: near its line, away from the corners, not on the page's border.
std::vector<Point> sidePoints(const std::vector<EdgePoint>& points, const Frame& frame, int side, double band) {
    const Point n = frame.normal(side);
    const double middle = frame.middleAlong(side);
    const double reach = 0.8 * frame.halfLength(side);
    std::vector<Point> chosen;
    for (const EdgePoint& p : points) {
        if (p.onBorder || project(p.at, n) < frame.offset[side] - band)
            continue;
        if (std::abs(frame.along(side, p.at) - middle) <= reach)
            chosen.push_back(p.at);
    }
    return chosen;
}

/// Least-squares line through the side's points in its own frame (normal offset against the
/// position along it), refitted twice without the points that stray more than a pixel and a
/// half; the turn it gives the side (radians) and the points kept.
struct SideFit {
    double turn = 0;
    std::vector<Point> kept;
};
SideFit fitSide(std::vector<Point> chosen, const Frame& frame, int side) {
    const Point n = frame.normal(side);
    SideFit fit;
    for (int pass = 0; pass < 3 && chosen.size() >= 8; ++pass) {
        double st = 0, so = 0, stt = 0, sto = 0;
        for (const Point& p : chosen) {
            const double t = frame.along(side, p), o = project(p, n);
            st += t;
            so += o;
            stt += t * t;
            sto += t * o;
        }
        const double count = double(chosen.size());
        const double denominator = count * stt - st * st;
        if (denominator <= 0)
            break;
        const double slope = (count * sto - st * so) / denominator;
        const double intercept = (so - slope * st) / count;
        fit.turn = -std::atan(slope);
        fit.kept = chosen;
        std::erase_if(chosen, [&](const Point& p) {
            return std::abs(project(p, n) - (intercept + slope * frame.along(side, p))) > 1.5;
        });
    }
    return fit;
}

/// The region measured by its edges: the minimum rectangle's angle refined by a line fit of each
/// side, then each side placed at the mean of its points.
FoundItem measure(const std::vector<EdgePoint>& points) {
    std::vector<Point> corners;
    corners.reserve(points.size());
    for (const EdgePoint& p : points)
        corners.push_back(p.at);
    const double coarse = minimumRectangleAngle(convexHull(std::move(corners)));
    Frame frame = boundingFrame(points, coarse);

    SideFit fits[4];
    double turnSum = 0, weight = 0;
    for (int side = 0; side < 4; ++side) {
        const double band = 3 + 0.02 * frame.halfLength(side);
        fits[side] = fitSide(sidePoints(points, frame, side, band), frame, side);
        turnSum += fits[side].turn * double(fits[side].kept.size());
        weight += double(fits[side].kept.size());
    }
    Frame refined = frame;
    if (weight > 0)
        refined.angle = coarse + turnSum / weight;
    Frame bounds = boundingFrame(points, refined.angle);
    for (int side = 0; side < 4; ++side) {
        // A side cut off by the page, or too short to fit, keeps the outermost extent.
        refined.offset[side] = bounds.offset[side];
        if (fits[side].kept.size() < 8)
            continue;
        const Point n = refined.normal(side);
        double sum = 0;
        for (const Point& p : fits[side].kept)
            sum += project(p, n);
        refined.offset[side] = sum / double(fits[side].kept.size());
    }
    const Point u = refined.normal(0), v = refined.normal(1);
    const double alongU = (refined.offset[0] - refined.offset[2]) / 2;
    const double alongV = (refined.offset[1] - refined.offset[3]) / 2;
    FoundItem item;
    item.centre = QPointF(u.x * alongU + v.x * alongV, u.y * alongU + v.y * alongV);
    item.size = QSizeF(refined.offset[0] + refined.offset[2], refined.offset[1] + refined.offset[3]);
    item.angle = refined.angle * 180 / kPi;
    return item;
}

bool contains(const FoundItem& outer, const QPointF& point) {
    const double theta = outer.angle * kPi / 180;
    const QPointF d = point - outer.centre;
    const double u = d.x() * std::cos(theta) + d.y() * std::sin(theta);
    const double v = -d.x() * std::sin(theta) + d.y() * std::cos(theta);
    return std::abs(u) <= outer.size.width() / 2 && std::abs(v) <= outer.size.height() / 2;
}

} // namespace

std::vector<FoundItem> findItems(const QImage& page, const QImage& emptyBed) {
    if (page.isNull())
        return {};
    const QImage pixels = page.convertToFormat(QImage::Format_RGB32);
    const QImage bedPixels = emptyBed.size() == page.size() ? emptyBed.convertToFormat(QImage::Format_RGB32) : QImage();
    const BedModel bed(pixels, bedPixels);
    const double smallest = std::min(page.width(), page.height()) / 20.0;

    std::vector<FoundItem> found;
    for (const std::vector<Run>& region : regions(pixels, bed)) {
        qint64 area = 0;
        int top = page.height(), bottom = -1;
        for (const Run& run : region) {
            area += run.x1 - run.x0 + 1;
            top = std::min(top, run.y);
            bottom = std::max(bottom, run.y);
        }
        if (area < smallest * smallest || bottom - top + 1 < smallest)
            continue;
        const FoundItem item = measure(outline(region, page.width(), page.height()));
        if (std::min(item.size.width(), item.size.height()) >= smallest)
            found.push_back(item);
    }
    // Largest first, so that what lies inside an item (a picture on a card) joins it.
    std::sort(found.begin(), found.end(), [](const FoundItem& a, const FoundItem& b) {
        return a.size.width() * a.size.height() > b.size.width() * b.size.height();
    });
    std::vector<FoundItem> kept;
    for (const FoundItem& item : found)
        if (std::none_of(kept.begin(), kept.end(), [&](const FoundItem& k) { return contains(k, item.centre); }))
            kept.push_back(item);
    std::sort(kept.begin(), kept.end(), [](const FoundItem& a, const FoundItem& b) {
        const double rowA = a.centre.y() - a.size.height() / 2, rowB = b.centre.y() - b.size.height() / 2;
        // Items whose tops are within half the smaller one's height share a row.
        if (std::abs(rowA - rowB) > std::min(a.size.height(), b.size.height()) / 2)
            return rowA < rowB;
        return a.centre.x() < b.centre.x();
    });
    return kept;
}

Result<QImage> cutItem(const QImage& page, const FoundItem& item) {
    const int width = int(std::lround(item.size.width()));
    const int height = int(std::lround(item.size.height()));
    if (page.isNull() || width <= 0 || height <= 0)
        return Result<QImage>::failure(Tr::tr("没有可裁切的图片"));
    if (const Status fits = checkPictureSize(width, height); !fits)
        return Result<QImage>::failure(fits.error());
    const QImage source = page.convertToFormat(QImage::Format_RGB32);
    QImage cut(width, height, QImage::Format_RGB32);
    if (cut.isNull())
        return Result<QImage>::failure(Tr::tr("内存不足，无法裁切图片"));

    const double theta = item.angle * kPi / 180;
    const double c = std::cos(theta), s = std::sin(theta);
    const int sw = source.width(), sh = source.height();
    // Positions in 16.16 fixed point, stepped along each row; weights of 8 bits.
    constexpr double kOne = 65536;
    const auto stepX = qint64(std::llround(c * kOne)), stepY = qint64(std::llround(s * kOne));
    auto at = [&](int px, int py) -> QRgb {
        if (px < 0 || py < 0 || px >= sw || py >= sh)
            return kWhiteRgb;
        return reinterpret_cast<const QRgb*>(source.constScanLine(py))[px];
    };
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(cut.scanLine(y));
        const double dv = y + 0.5 - height / 2.0;
        const double du = 0.5 - width / 2.0;
        // Pixel centres sit at integer + 0.5; bilinear between the four centres around a point.
        auto fx = qint64(std::llround((item.centre.x() + du * c - dv * s - 0.5) * kOne));
        auto fy = qint64(std::llround((item.centre.y() + du * s + dv * c - 0.5) * kOne));
        for (int x = 0; x < width; ++x, fx += stepX, fy += stepY) {
            const int x0 = int(fx >> 16), y0 = int(fy >> 16);
            const quint32 ax = quint32(fx >> 8) & 0xFF, ay = quint32(fy >> 8) & 0xFF;
            QRgb p00, p10, p01, p11;
            if (x0 >= 0 && y0 >= 0 && x0 + 1 < sw && y0 + 1 < sh) {
                const auto* top = reinterpret_cast<const QRgb*>(source.constScanLine(y0)) + x0;
                const auto* bottom = reinterpret_cast<const QRgb*>(source.constScanLine(y0 + 1)) + x0;
                p00 = top[0], p10 = top[1], p01 = bottom[0], p11 = bottom[1];
            } else {
                p00 = at(x0, y0), p10 = at(x0 + 1, y0), p01 = at(x0, y0 + 1), p11 = at(x0 + 1, y0 + 1);
            }
            auto mix = [&](int shift) {
                const quint32 top = ((p00 >> shift) & 0xFF) * (256 - ax) + ((p10 >> shift) & 0xFF) * ax;
                const quint32 bottom = ((p01 >> shift) & 0xFF) * (256 - ax) + ((p11 >> shift) & 0xFF) * ax;
                return ((top * (256 - ay) + bottom * ay + 32768) >> 16) << shift;
            };
            row[x] = 0xFF000000u | mix(16) | mix(8) | mix(0);
        }
    }
    return cut;
}

} // namespace vellumo
