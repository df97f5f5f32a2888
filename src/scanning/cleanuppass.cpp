#include "scanning/cleanuppass.h"

#include "platform/bmpcodec.h"

#include <QImage>

#include <cstdlib>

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

void snapNearColours(QImage& image, quint32 target, int tolerance, const ProgressReport& progress) {
    const int tr = int(target & 0xFF), tg = int(target >> 8 & 0xFF), tb = int(target >> 16 & 0xFF);
    const quint32 replacement = 0xFF000000u | quint32(tr) << 16 | quint32(tg) << 8 | quint32(tb);
    const int width = image.width();
    const int height = image.height();
    const int step = rowsPerReport(height);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const quint32 p = row[x];
            const int d = std::abs(int(p >> 16 & 0xFF) - tr) + std::abs(int(p >> 8 & 0xFF) - tg) +
                          std::abs(int(p & 0xFF) - tb);
            row[x] = (d > 0 && d <= tolerance) ? replacement : p;
        }
        if (progress && ((y + 1) % step == 0 || y + 1 == height))
            progress(int(qint64(y + 1) * 100 / height));
    }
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
