#pragma once

#include <QImage>

namespace vellumo {

/// A ruler strip for the board: a tick every `step` pixels, a long tick with its number every
/// fifth. Numbers count board units (one per step), so they read true at any scroll position.
QImage drawHorizontalRuler(int width, int thickness, int step, int scrollPosition);
QImage drawVerticalRuler(int height, int thickness, int step, int scrollPosition);

} // namespace vellumo
