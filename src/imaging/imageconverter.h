#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace vellumo {

/// What a file conversion returns: 1 on success, another code saying what went wrong.
/// On every failure the target path is left as it was: output goes to a temporary file in the
/// target's folder and is renamed over the target only when complete.
enum ConversionCode : int {
    kConversionOk = 1,
    kConversionSourceUnreadable = 2, // the source file is missing or cannot be read
    kConversionSourceInvalid = 3,    // the source is not a BMP we accept (see decodeBmp)
    kConversionTargetUnwritable = 4, // the target folder or file cannot be written
    kConversionEncoderFailed = 5,    // the encoder reported an error
    kConversionBadQuality = 6,       // JPEG quality outside 1 to 100
};

/// JPEG with the given quality (1 to 100): 4:2:0 chroma subsampling and the accurate integer
/// DCT, as cjpeg does by default, without Huffman optimisation (a second pass for about 5% less).
int convertBmpToJpeg(const QString& source, const QString& target, int quality);
/// A 24-bit BMP, whatever depth the source had.
int convertBmpToBmp(const QString& source, const QString& target);
/// A 24-bit (8 bits per channel RGB) PNG.
int convertBmpToPng(const QString& source, const QString& target);

enum class PictureFormat { Jpeg, Bmp, Png };

/// The same conversions from a BMP file's bytes already in memory: what the file conversions
/// do after reading the file.
int convertBmpBytes(const QByteArray& bmp, const QString& target, PictureFormat format, int quality);

/// The same conversions from a picture in memory (JPEG quality as above, ignored otherwise);
/// a null picture gives kConversionSourceInvalid.
int convertImage(const QImage& image, const QString& target, PictureFormat format, int quality);

/// The in-memory encoders behind the conversions; any non-null image is accepted.
Result<QByteArray> encodeJpeg(const QImage& image, int quality);
Result<QByteArray> encodePng(const QImage& image);
/// A JPEG of a BMP file's bytes: a 24-bit one (every scanned page) is encoded from its rows as
/// they lie in the file, any other is decoded first.
Result<QByteArray> encodeJpegFromBmp(const QByteArray& bmp, int quality);

/// Width and height of a BMP, JPEG, PNG or GIF file read from its header alone; nothing for a
/// missing file, any other content, or a size beyond the picture limits (which no loader accepts).
std::optional<QSize> imageFileSize(const QString& path);

} // namespace vellumo
