#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QImage>

namespace vellumo {

/// Decodes JPEG bytes with libjpeg straight into QImage::Format_BGR888, whose rows are a 24-bit
/// BMP's B, G, R bytes: a picture bound for a BMP needs no conversion on the way. The size from
/// the header is checked against the picture limits before pixel memory is allocated. Grey and
/// colour JPEGs are accepted; CMYK and damaged files give an error text (Picture::fromBytes,
/// through Qt, reads what this refuses).
Result<QImage> decodeJpegBgr(const QByteArray& bytes);

} // namespace vellumo
