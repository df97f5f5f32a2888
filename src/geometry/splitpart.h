#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QImage>

namespace vellumo {

/// One part of the split-image window: the picture turns and corrections start from (BMP
/// bytes), what the part shows, and the turn still to be applied to the source to get what it
/// shows. The angle is non-zero only after a turn that is not a multiple of 90 degrees, so every
/// free turn resamples the unturned source once rather than an already turned picture.
struct SplitPart {
    QByteArray source;
    QImage shown;
    float angle = 0;

    /// A part whose source and picture are `picture`, unturned.
    static Result<SplitPart> from(const QImage& picture);
};

/// Turns the part by `degrees` more, counter-clockwise on screen, as the free-angle turn counts
/// (so "顺时针90°" passes 270 and a typed angle arrives as 360 minus it). The sum is folded into
/// one turn; a multiple of 90 turns the source exactly, makes the result the new source and
/// clears the angle; any other sum shows the free-angle turn of the unturned source by that sum
/// and keeps the source. A failed turn leaves the part as it was.
Status turnPart(SplitPart& part, float degrees);

/// Straightens the part with the image library's deskew, always from the unturned source;
/// the straightened picture becomes the source and the angle returns to 0. A failure leaves
/// the part as it was.
Status correctPart(SplitPart& part);

} // namespace vellumo
