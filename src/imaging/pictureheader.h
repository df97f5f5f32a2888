#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QSize>

class QImageReader;

namespace vellumo {

/// The size a JPEG, PNG or GIF picture decodes to, from its header alone: `reader` has decided
/// the format and `head` holds the file's first bytes. Refused when unreadable, beyond the
/// picture limits, or a GIF whose logical screen (which Qt's reader fills, whatever its frames)
/// is larger than the size the reader reports.
Result<QSize> pictureHeaderSize(QImageReader& reader, const QByteArray& head);

/// Said when a picture's pixels do not have the size its header gave.
QString pictureSizeMismatch();

} // namespace vellumo
