#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace vellumo {

/// Largest picture any decoder accepts: each side at most 30000 pixels, at most 300 megapixels.
/// Checked from the header, before any pixel memory is allocated.
constexpr int kMaxPictureSide = 30000;
constexpr qint64 kMaxPictureArea = 300'000'000;

/// Ok when width × height is a picture size we are willing to hold in memory.
Status checkPictureSize(qint64 width, qint64 height);

/// Width and height from the file and info headers of BMP bytes (the first 138 bytes suffice),
/// with the same header checks as decodeBmp except the pixel-data length.
Result<QSize> bmpDimensions(const QByteArray& bytes);

/// Decodes a complete BMP file: 1, 4 and 8 bits with a palette, 24 bits, 32 bits (BI_RGB or
/// BI_BITFIELDS), bottom-up or top-down, with a core (12-byte) or info (40 to 124-byte) header.
/// Every header field is checked against the byte count before a pixel is read; malformed or
/// truncated input gives an error text. The image is always QImage::Format_RGB32 (alpha ignored),
/// so that callers can walk rows as quint32 without caring about the file's depth.
Result<QImage> decodeBmp(const QByteArray& bytes);

/// Encodes as a 24-bit bottom-up BMP with a 54-byte header, rows padded to 4 bytes and the image
/// data size filled in. A null image gives empty bytes.
QByteArray encodeBmp(const QImage& image);

} // namespace vellumo
