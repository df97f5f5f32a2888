#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QTransform>

#include <random>
#include <vector>

namespace vellumo::test {

/// A photo or card to lay on a synthetic bed: centre (pixel (x, y) covers [x, x + 1]), upright
/// size and clockwise turn in degrees.
struct LaidPhoto {
    QPointF centre;
    QSizeF size;
    double angle = 0;
    QColor colour = QColor(60, 90, 150);
    bool content = true;
};

/// Draws the photo, antialiased, with content unless told not to: a white block and a black bar inside, and a red
/// band across its left quarter, so an upright cut can be told from a turned one.
inline void layPhoto(QImage& page, const LaidPhoto& photo) {
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(photo.centre);
    painter.rotate(photo.angle);
    const double w = photo.size.width(), h = photo.size.height();
    auto fill = [&](double x, double y, double fw, double fh, const QColor& colour) {
        QPainterPath path;
        path.addRect(QRectF(-w / 2 + x * w, -h / 2 + y * h, fw * w, fh * h));
        painter.fillPath(path, colour);
    };
    fill(0, 0, 1, 1, photo.colour);
    if (!photo.content)
        return;
    fill(0, 0, 0.25, 1, QColor(200, 30, 30));
    fill(0.4, 0.2, 0.3, 0.3, Qt::white);
    fill(0.35, 0.7, 0.5, 0.1, Qt::black);
}

/// A bed of one grey with every channel of every pixel moved by up to ±`noise` (fixed seed).
inline QImage bed(int width, int height, int grey, int noise) {
    QImage page(width, height, QImage::Format_RGB32);
    page.fill(QColor(grey, grey, grey));
    if (noise == 0)
        return page;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> shift(-noise, noise);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(page.scanLine(y));
        for (int x = 0; x < width; ++x) {
            auto channel = [&](int value) { return std::clamp(value + shift(random), 0, 255); };
            row[x] = qRgb(channel(qRed(row[x])), channel(qGreen(row[x])), channel(qBlue(row[x])));
        }
    }
    return page;
}

inline QImage photosOnBed(QImage page, const std::vector<LaidPhoto>& photos) {
    for (const LaidPhoto& photo : photos)
        layPhoto(page, photo);
    return page;
}

} // namespace vellumo::test
