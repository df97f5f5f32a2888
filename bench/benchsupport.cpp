#include "benchsupport.h"

#include <QPainter>
#include <QRandomGenerator>

namespace vellumo::bench {

QImage documentPage(int width, int height, quint32 seed) {
    QImage page(width, height, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint32*>(page.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int n = int(rng.bounded(5)) - 2;
            row[x] = qRgb(250 + n, 249 + n, 246 + n);
        }
    }
    QPainter p(&page);
    p.scale(width / 2480.0, width / 2480.0);
    p.fillRect(200, 150, 900, 180, QColor(30, 80, 160));
    QLinearGradient gradient(1500, 400, 2300, 1000);
    gradient.setColorAt(0, QColor(200, 120, 40));
    gradient.setColorAt(1, QColor(40, 150, 90));
    p.fillRect(1500, 400, 800, 600, gradient);
    for (int line = 0; line < 90; ++line) {
        int x = 200;
        const int y = 1150 + line * 24;
        while (x < 2250) {
            const int word = 30 + int(rng.bounded(140));
            p.fillRect(x, y, qMin(word, 2280 - x), 14, QColor(25, 25, 28));
            x += word + 18;
        }
    }
    p.end();
    page.setDotsPerMeterX(11811);
    page.setDotsPerMeterY(11811);
    return page;
}

} // namespace vellumo::bench
