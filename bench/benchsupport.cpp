/*
 * Builds the synthetic pages the benchmarks measure, and the entry point every benchmark program
 * shares. documentPage fills each pixel with near-white noise and then paints blocks and words on
 * top. noisyScanPage goes paper shading, then painted glyph text, then per-pixel noise, so the
 * noise covers the text as well. Both lay the page out in 2480-unit coordinates, scale them by
 * width / 2480 and mark the result as 300 dpi. The text layout and the noise come only from the
 * seed.
 */
#include "benchsupport.h"

#include "imaging/pagememory.h"

#include <benchmark/benchmark.h>

#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <algorithm>

namespace vellumo::bench {

QImage documentPage(int width, int height, quint32 seed) {
    QImage page(width, height, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint32*>(page.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // n is -2 to 2, so red varies between 248 and 252, and green and blue move with it.
            const int n = int(rng.bounded(5)) - 2;
            row[x] = qRgb(250 + n, 249 + n, 246 + n);
        }
    }
    QPainter p(&page);
    // Both axes scale by width, so the layout keeps its shape. At width 1240 everything is drawn
    // at half size, and a height off the A4 ratio only cuts off the bottom or leaves it blank.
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
    // 11811 dots per metre is 300 dots per inch (300 / 0.0254).
    page.setDotsPerMeterX(11811);
    page.setDotsPerMeterY(11811);
    return page;
}

namespace {

/// Paper a little yellow and lit unevenly: about eight levels darker from top left to bottom right.
void fillPaper(QImage& page) {
    const double w = page.width(), h = page.height();
    for (int y = 0; y < page.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(page.scanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            // After truncation shade runs from 0 to 7: the top-left pixel is (241, 238, 229) and
            // the bottom-right one is (234, 231, 222).
            const int shade = int(5.0 * x / w + 3.0 * y / h);
            row[x] = qRgb(241 - shade, 238 - shade, 229 - shade);
        }
    }
}

/// One glyph of one to three pen strokes in a box `advance` wide whose baseline is at `base`.
void drawGlyph(QPainter& p, QRandomGenerator& rng, double x, double base, double advance) {
    constexpr double xHeight = 26, ascender = 38;
    // The last six units of each box stay empty, so neighbouring glyphs don't touch.
    const double right = x + advance - 6;
    const int strokes = 1 + int(rng.bounded(3));
    for (int i = 0; i < strokes; ++i) {
        switch (rng.bounded(5)) {
        // A stem up from the baseline; one in three reaches ascender height.
        case 0: p.drawLine(QPointF(x, base), QPointF(x, base - (rng.bounded(3) == 0 ? ascender : xHeight))); break;
        // Qt arc angles are in sixteenths of a degree, so this is a bowl from 30 degrees round 300
        // degrees, open on the right.
        case 1: p.drawArc(QRectF(x, base - xHeight, right - x, xHeight), 16 * 30, 16 * 300); break;
        case 2: p.drawLine(QPointF(x, base - xHeight / 2), QPointF(right, base - xHeight / 2)); break;
        case 3: p.drawLine(QPointF(x, base), QPointF(right, base - xHeight)); break;
        default: p.drawLine(QPointF(right, base), QPointF(right, base - xHeight)); break;
        }
    }
}

/// Lines of words from margin to margin, a short last line and a gap closing each paragraph.
void drawText(QPainter& p, QRandomGenerator& rng) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(42, 40, 46), 3.4, Qt::SolidLine, Qt::RoundCap));
    constexpr double left = 240, right = 2240, lineStep = 62;
    int lineInParagraph = 0;
    // Baselines start at 360, stop before 3208 and sit 62 units apart.
    for (double base = 360; base < 3508 - 300; base += lineStep) {
        const int paragraphLength = 6 + int(rng.bounded(8));
        // A line ends its paragraph when its count reaches the length drawn for it. That line
        // stops between 640 and 1839, while a full line runs to 2240.
        const double end = lineInParagraph + 1 == paragraphLength ? left + 400 + rng.bounded(1200) : right;
        for (double x = left; x < end;) {
            const int letters = 2 + int(rng.bounded(8));
            // The x < end test can cut a word off partway at the line end.
            for (int i = 0; i < letters && x < end; ++i) {
                const double advance = 22 + rng.bounded(10);
                drawGlyph(p, rng, x, base, advance);
                x += advance;
            }
            x += 22;
        }
        if (++lineInParagraph == paragraphLength) {
            lineInParagraph = 0;
            // The extra step leaves a blank line between paragraphs.
            base += lineStep;
        }
    }
}

/// Sensor noise: a brightness part shared by the channels (sigma about 2.5 levels) plus a
/// smaller part of each channel's own (about 1.5).
void addSensorNoise(QImage& page, quint32 seed) {
    // Xorshift stays at zero once it gets there, so setting the low bit keeps any seed usable,
    // zero included.
    quint32 state = seed | 1u;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    const auto bell = [](quint32 r) { // sum of four bytes, centred: roughly normal, sigma 148
        return int(r & 0xFF) + int(r >> 8 & 0xFF) + int(r >> 16 & 0xFF) + int(r >> 24) - 510;
    };
    for (int y = 0; y < page.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(page.scanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            // bell spans -510 to 510, so dividing by 59 gives about -8 to 8 with a sigma near 2.5.
            const int shared = bell(next()) / 59;
            const quint32 own = next();
            const auto channel = [&](int value, int byte) {
                // Each channel takes its own byte of own; (byte - 128) / 50 gives -2 to 2 with a
                // sigma near 1.5, and the sum is clamped to 0 to 255.
                return std::clamp(value + shared + (int(own >> byte & 0xFF) - 128) / 50, 0, 255);
            };
            const QRgb p = row[x];
            row[x] = qRgb(channel(qRed(p), 0), channel(qGreen(p), 8), channel(qBlue(p), 16));
        }
    }
}

} // namespace

QImage noisyScanPage(int width, int height, quint32 seed) {
    QImage page(width, height, QImage::Format_RGB32);
    fillPaper(page);
    QRandomGenerator rng(seed);
    QPainter p(&page);
    p.scale(width / 2480.0, width / 2480.0);
    drawText(p, rng);
    // The painter has to end before addSensorNoise writes the scan lines directly.
    p.end();
    addSensorNoise(page, seed);
    page.setDotsPerMeterX(11811);
    page.setDotsPerMeterY(11811);
    return page;
}

int runBenchmarks(int argc, char** argv) {
    keepPageMemory(); // as the application does
    benchmark::Initialize(&argc, argv);
    // If the library leaves any arguments unconsumed, the program returns 1 before any benchmark
    // runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace vellumo::bench
