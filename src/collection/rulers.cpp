/*
 * Draws the horizontal and vertical ruler strips beside the board. Each builds a grey strip with a
 * small font, walks the visible ticks through forEachTick, and draws a short tick for each tick.
 * Every fifth board unit gets a long tick with its number centred on it, and the strip's image is
 * returned.
 */
#include "collection/rulers.h"

#include "imaging/drawingsurface.h"

namespace vellumo {

namespace {

constexpr quint32 kRulerBackground = 0xF0F0F0;

struct Tick {
    int at;      // pixel along the strip
    int number;  // board unit
};

/// Calls `draw` for every tick whose board position falls inside the visible strip.
template <typename Draw>
void forEachTick(int length, int step, int scrollPosition, Draw draw) {
    // A non-positive step draws no ticks, which also keeps the division below from dividing by
    // zero.
    if (step <= 0)
        return;
    // Example: step 20 and scroll 45 give first 3, drawn at 60 − 45 = 15 pixels. A tick at pixel 0
    // is never drawn, while one exactly at length still is.
    const int first = scrollPosition / step + 1;
    for (int k = first;; ++k) {
        const int at = k * step - scrollPosition;
        if (at > length)
            break;
        draw(Tick{at, k});
    }
}

DrawingSurface strip(int width, int height) {
    DrawingSurface surface;
    surface.setBackColour(kRulerBackground);
    // Negative sizes become an empty strip.
    surface.setSize(std::max(0, width), std::max(0, height));
    surface.clear();
    QFont font = surface.font();
    font.setPointSize(7);
    surface.setFont(font);
    return surface;
}

} // namespace

QImage drawHorizontalRuler(int width, int thickness, int step, int scrollPosition) {
    DrawingSurface s = strip(width, thickness);
    forEachTick(width, step, scrollPosition, [&](Tick t) {
        const bool major = t.number % 5 == 0;
        // Ticks rise from the bottom edge: 11 pixels long for every fifth unit, 6 for the rest.
        s.line(t.at, major ? thickness - 11 : thickness - 6, t.at, thickness);
        if (major) {
            const QString text = QString::number(t.number);
            s.setTextPosition(t.at - s.textWidth(text) / 2, 2);
            s.writeText(text);
        }
    });
    return s.image();
}

QImage drawVerticalRuler(int height, int thickness, int step, int scrollPosition) {
    DrawingSurface s = strip(thickness, height);
    // Numbers on the vertical ruler are drawn rotated, so their text width runs along the strip's
    // length.
    s.setFontRotation(900);
    bool firstMajor = true;
    forEachTick(height, step, scrollPosition, [&](Tick t) {
        const bool major = t.number % 5 == 0;
        s.line(major ? thickness - 11 : thickness - 6, t.at, thickness, t.at);
        if (major) {
            const QString text = QString::number(t.number);
            // Written upwards from its start; the first number sits 5 pixels higher than the rest.
            s.setTextPosition(2, t.at - s.textWidth(text) / 2 + (firstMajor ? 7 : 12));
            s.writeText(text);
            firstMajor = false;
        }
    });
    return s.image();
}

} // namespace vellumo
