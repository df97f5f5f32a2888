#include "scanning/glassstreaks.h"

#include "platform/tr.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vellumo {

namespace {

constexpr int kBands = 16;
/// Neighbours compared with: from 3 to 12 columns away on each side, so a streak a few columns
/// wide is not its own reference.
constexpr int kNear = 3;
constexpr int kFar = 12;
/// Darker than the neighbours by this much (of 255) in a band ...
constexpr double kDarker = 8;
/// ... in at least this share of the bands.
constexpr double kConsistent = 0.8;

} // namespace

std::vector<double> glassStreaks(const QImage& emptyBed, int dotsPerInch) {
    const int width = emptyBed.width(), height = emptyBed.height();
    double dpi = dotsPerInch > 0 ? dotsPerInch : emptyBed.dotsPerMeterX() * 0.0254;
    if (emptyBed.isNull() || dpi <= 0 || width < 2 * kFar + 1 || height < kBands)
        return {};
    const QImage bed = emptyBed.convertToFormat(QImage::Format_RGB32);

    // The mean grey of every column within each band of rows.
    std::vector<std::vector<double>> bands(kBands, std::vector<double>(size_t(width), 0));
    for (int y = 0; y < height; ++y) {
        std::vector<double>& band = bands[size_t(y * kBands / height)];
        const auto* row = reinterpret_cast<const QRgb*>(bed.constScanLine(y));
        for (int x = 0; x < width; ++x)
            band[size_t(x)] += qGray(row[x]);
    }
    for (int b = 0; b < kBands; ++b) {
        const int rows = (b + 1) * height / kBands - b * height / kBands;
        for (double& sum : bands[size_t(b)])
            sum /= std::max(1, rows);
    }

    std::vector<bool> dark(size_t(width), false);
    std::vector<double> around;
    for (int x = kFar; x < width - kFar; ++x) {
        int darkBands = 0;
        for (const std::vector<double>& band : bands) {
            around.clear();
            for (int d = kNear; d <= kFar; ++d) {
                around.push_back(band[size_t(x - d)]);
                around.push_back(band[size_t(x + d)]);
            }
            std::nth_element(around.begin(), around.begin() + long(around.size() / 2), around.end());
            if (around[around.size() / 2] - band[size_t(x)] > kDarker)
                ++darkBands;
        }
        dark[size_t(x)] = darkBands >= kConsistent * kBands;
    }

    std::vector<double> streaks;
    for (int x = 0; x < width;) {
        if (!dark[size_t(x)]) {
            ++x;
            continue;
        }
        const int first = x;
        while (x < width && dark[size_t(x)])
            ++x;
        const double middle = (first + x) / 2.0; // pixel edges first .. x
        streaks.push_back(middle * 25.4 / dpi);
    }
    return streaks;
}

QString glassStreakWarning(const std::vector<double>& millimetres) {
    if (millimetres.empty())
        return {};
    QStringList places;
    for (const double mm : millimetres)
        places << Tr::tr("距左边缘 %1 毫米").arg(mm, 0, 'f', 1);
    return Tr::tr("扫描玻璃可能有污渍，位置：%1").arg(places.join(Tr::tr("、")));
}

} // namespace vellumo
