#pragma once

#include <QtGlobal>
#include <functional>

class QImage;

namespace vellumo {

/// Colours are 0x00BBGGRR. True exactly when 0 < |Δr| + |Δg| + |Δb| <= tolerance:
/// identical colours are not "near", and a tolerance of 0 matches nothing.
bool nearColour(quint32 a, quint32 b, int tolerance);

/// Receives the whole-number percentage done; called often enough for a live progress label.
using ProgressReport = std::function<void(int percent)>;

/// Sets every pixel near `target` to `target`, in place, row by row. `image` must be RGB32.
void snapNearColours(QImage& image, quint32 target, int tolerance, const ProgressReport& progress = {});

/// Background correction of `image` (RGB32, same size as `background`), in place: a pixel whose
/// summed channel difference to its background pixel is at most `backgroundTolerance` (equal
/// pixels included) becomes white, and so does a pixel near white by nearColour().
void whitenAgainstBackground(QImage& image, const QImage& background, int backgroundTolerance, int colourTolerance,
                             const ProgressReport& progress = {});

enum class CleanUpTarget { White, Colour };

} // namespace vellumo
