#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <optional>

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

/// Every check decodeBmp makes, without decoding: ok when decodeBmp would accept the bytes.
Status checkBmp(const QByteArray& bytes);

/// Decodes a complete BMP file: 1, 4 and 8 bits with a palette, 24 bits, 32 bits (BI_RGB or
/// BI_BITFIELDS), bottom-up or top-down, with a core (12-byte) or info (40 to 124-byte) header.
/// Every header field is checked against the byte count before a pixel is read; malformed or
/// truncated input gives an error text. The image is always QImage::Format_RGB32 (alpha ignored),
/// so that callers can walk rows as quint32 without caring about the file's depth.
Result<QImage> decodeBmp(const QByteArray& bytes);

/// The pixel rows of a 24-bit uncompressed BMP where they lie in the file bytes (B, G, R per
/// pixel), so that an encoder can read them without decoding. `row(0)` is the top row.
struct Bmp24Rows {
    const uchar* top = nullptr;
    qint64 step = 0; // bytes from one row to the next one down; negative for bottom-up files
    int width = 0;
    int height = 0;
    int dotsPerMeterX = 0;
    int dotsPerMeterY = 0;

    const uchar* row(int y) const { return top + y * step; }
};

/// The rows of a 24-bit BI_RGB file that passes every check of decodeBmp; nothing for any other
/// file. The bytes must outlive the result.
std::optional<Bmp24Rows> bmp24Rows(const QByteArray& bytes);

/// Bytes per row of a 24-bit BMP: three per pixel, padded to a multiple of 4.
constexpr qint64 bmp24Stride(qint64 width) { return (width * 3 + 3) & ~qint64(3); }

/// The 54-byte header of a 24-bit bottom-up BMP of that size; empty when the file would not fit
/// the format's 32-bit size field.
QByteArray bmp24Header(int width, int height, int dotsPerMeterX, int dotsPerMeterY);

/// One row of RGB32 pixels as BMP's B, G, R bytes; the padding after them is left to the caller.
void encodeBmp24Row(const quint32* row, uchar* out, int width);

/// A 24-bit bottom-up BMP file with its 54-byte header written and the pixel rows (padding
/// included) left uninitialised for the caller to fill. Empty when the file would not fit the
/// format's 32-bit size field or memory runs out.
QByteArray allocateBmp24(int width, int height, int dotsPerMeterX, int dotsPerMeterY);

/// Encodes as a 24-bit bottom-up BMP with a 54-byte header, rows padded to 4 bytes and the image
/// data size filled in. A null image gives empty bytes.
QByteArray encodeBmp(const QImage& image);

} // namespace vellumo
