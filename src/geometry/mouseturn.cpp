/*
 * Turns mouse positions and typed text into turn angles in degrees for the split-image window.
 * shownTurnAngle gives the angle displayed while dragging, and releaseTurnAngle gives the turn
 * passed on when the button is released. typedTurnAngle gives the turn for a typed angle.
 */
#include "geometry/mouseturn.h"

#include "imaging/turnangle.h"
#include "platform/tr.h"

#include <cmath>

namespace vellumo {

namespace {

constexpr double kEpsilon = 0.0000001;
constexpr double kPi = 3.1415926535;

double atanDegrees(double value) {
    return std::atan(value) * 180 / kPi;
}

} // namespace

float shownTurnAngle(QPoint anchor, QPoint pointer) {
    const double dx = pointer.x() - anchor.x();
    const double dy = pointer.y() - anchor.y();
    // Traced with y downwards: a pointer 10 right of the anchor gives 180, and 10 right and 10 up
    // gives 135. 10 left and 10 down gives 315, and 10 left on the same row gives 0.
    if (dx > kEpsilon)
        return float(180 + atanDegrees(dy / dx));
    if (dx >= -kEpsilon)
        return dy > kEpsilon ? 270 : 90;
    if (dy > kEpsilon)
        return float(360 + atanDegrees(dy / dx));
    if (dy >= -kEpsilon)
        return 0;
    return float(atanDegrees(dy / dx));
}

std::optional<float> releaseTurnAngle(QPoint anchor, QPoint pointer) {
    if (pointer == anchor)
        return std::nullopt;
    const double dx = pointer.x() - anchor.x();
    const double dy = pointer.y() - anchor.y();
    // For (dx, dy) = (10, 10) the result is 45, and (10, −10) gives 315. (−10, −10) gives 225,
    // while (−10, 10) stays −45 for turnPart to fold.
    const double t = dx != 0 ? atanDegrees(dy / dx) : (dy > 0 ? 90 : -90);
    const bool right = dx > kEpsilon;
    const bool down = dy > kEpsilon;
    if (down)
        return float(t);
    return float(right ? t + 360 : t + 180);
}

QString shownAngleText(float degrees) {
    return Tr::tr("当前角度   ") + QString::number(degrees, 'f', 2);
}

QString noTurnAngleText() {
    return Tr::tr("旋转角度错误，点击鼠标左键不放，调整好角度后松开按键");
}

std::optional<float> typedTurnAngle(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return float(foldedTurn(360 - value));
}

} // namespace vellumo
