#pragma once

#include "platform/result.h"

#include <QByteArray>

namespace vellumo {

/// Turns a BMP by any angle in degrees, counter-clockwise on screen for positive angles, by
/// nearest neighbour; the corners it uncovers are white. The result is a 24-bit BMP just large
/// enough for the turned picture, built on the source's 54-byte header. The turn measures from
/// pixel corners, so it sits one pixel off an exact turn (a 180-degree turn leaves the left column
/// and bottom row white).
///
/// Any BMP that decodeBmp accepts is turned; one that is not a bottom-up 24-bit file with a 40-byte
/// header is converted to one first. Rows are as long as the image-size field says when that field
/// describes whole rows within the file, otherwise width × 3 padded to 4 bytes. Bad input, or a
/// result beyond the picture limits, gives an error text.
Result<QByteArray> freeAngleTurn(const QByteArray& bmp, double degrees);

} // namespace vellumo
