#pragma once

#include <QPoint>
#include <QString>
#include <optional>

namespace vellumo {

/// The angle of mouse rotation shown while the line is drawn from `anchor` to `pointer` (part
/// pixels, y downwards), in degrees from 0 to below 360.
float shownTurnAngle(QPoint anchor, QPoint pointer);

/// The turn that releasing the button at `pointer` asks for, in degrees as *turnPart* takes
/// them; nothing when the pointer is back at the anchor, where no line gives an angle.
std::optional<float> releaseTurnAngle(QPoint anchor, QPoint pointer);

/// The text shown for a mouse-rotation angle.
QString shownAngleText(float degrees);
/// The status text when the button is released at the anchor.
QString noTurnAngleText();

/// The turn for a typed angle (clockwise on screen): 360 minus the number, as one turn from 0 up
/// to below 360; nothing when the text is not a finite decimal number.
std::optional<float> typedTurnAngle(const QString& text);

} // namespace vellumo
