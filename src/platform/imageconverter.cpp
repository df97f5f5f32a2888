/*
 * Converts BMP files to JPEG, PNG or BMP, encodes images with libjpeg and libpng, and reads a
 * file's picture size from its header alone. Each encoder first makes the image RGB32 and hands
 * its rows to the C library unchanged, telling the library the in-memory byte order instead of
 * reordering pixels. convertBmp reads the whole source, decodes it with decodeBmp, encodes it,
 * then replaces the target through QSaveFile, and returns a separate code for each step that
 * fails. Encoder errors reach the caller as text copied into a message buffer before the library
 * jumps back.
 */
#include "platform/imageconverter.h"

#include "platform/bmpcodec.h"

#include <QFile>
#include <QImageReader>
#include <QSaveFile>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <png.h>

namespace vellumo {

namespace {

// Both C encoders report errors by longjmp. The functions that call setjmp hold only plain C
// data, so the jump skips no destructor; everything owned lives in their callers.
constexpr size_t kMessageSize = 256;

// QImage's RGB32 rows are B, G, R, X in memory on little-endian machines and X, R, G, B otherwise.
constexpr bool kLittleEndian = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;

// Converts to inches and rounds: 2835 dots per metre × 0.0254 = 72.009, giving 72 dpi. A zero or
// negative resolution gives 0, meaning unknown.
int dotsPerInch(int dotsPerMeter) {
    return dotsPerMeter > 0 ? qRound(dotsPerMeter * 0.0254) : 0;
}

// Returns the same image when it is already RGB32; any other format is converted, so every row is
// four bytes per pixel.
QImage asRgb32(const QImage& image) {
    return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

// manager must stay the first member: libjpeg keeps a pointer to it, and jpegErrorExit casts that
// pointer back to the whole struct to reach jump and message.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Formats libjpeg's error text into the struct's buffer, then jumps back to the setjmp in
// compressJpeg instead of returning to the library.
[[noreturn]] void jpegErrorExit(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

// Warnings and trace messages are dropped, so the library prints nothing.
void jpegDropMessage(j_common_ptr, int) {}

bool compressJpeg(const QImage& image, int quality, unsigned char** out, unsigned long* outSize, char* message) {
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.emit_message = jpegDropMessage;
    // Reached again through longjmp on any later error: the text is copied into the caller's
    // buffer, cut to kMessageSize, and the partial compressor is destroyed.
    if (setjmp(error.jump)) {
        std::snprintf(message, kMessageSize, "%s", error.message);
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    // The library fills *out and *outSize with a buffer of its own; encodeJpeg frees it on both
    // outcomes.
    jpeg_mem_dest(&info, out, outSize);
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    info.input_components = 4;
    // Four bytes per pixel, with the unused byte skipped. The order is B,G,R,X on little-endian
    // and X,R,G,B otherwise, matching RGB32 rows, so rows are passed without conversion.
    info.in_color_space = kLittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    jpeg_set_defaults(&info); // YCbCr 4:2:0, like cjpeg
    jpeg_set_quality(&info, quality, TRUE);
    info.dct_method = JDCT_ISLOW; // SIMD-accelerated in libjpeg-turbo; IFAST saves little and loses accuracy
    // Density is written only when the horizontal dpi fits JPEG's 16-bit field. The vertical value
    // is clamped to 1 through 65535, so an unknown vertical resolution still gives a valid field.
    if (const int dpi = dotsPerInch(image.dotsPerMeterX()); dpi > 0 && dpi <= 65535) {
        info.density_unit = 1;
        info.X_density = UINT16(dpi);
        info.Y_density = UINT16(qBound(1, dotsPerInch(image.dotsPerMeterY()), 65535));
    }
    jpeg_start_compress(&info, TRUE);
    // One row per call; the const_cast only satisfies the API's non-const row type.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// The error pointer given to png_create_write_struct is the caller's message buffer, so the text
// lands there before the jump back to compressPng.
[[noreturn]] void pngError(png_structp png, png_const_charp text) {
    std::snprintf(static_cast<char*>(png_get_error_ptr(png)), kMessageSize, "%s", text);
    png_longjmp(png, 1);
}

void pngDropWarning(png_structp, png_const_charp) {}

// Each block of compressed output libpng produces is appended to the QByteArray given to
// png_set_write_fn.
void pngAppend(png_structp png, png_bytep data, png_size_t length) {
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

// Output goes to memory, so there is nothing to flush.
void pngFlush(png_structp) {}

// Writes 8-bit RGB with no alpha, because the fourth byte of RGB32 rows is unused. The
// physical-size chunk is written only when both resolutions are known.
void setPngHeader(png_structp png, png_infop info, const QImage& image) {
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0)
        png_set_pHYs(png, info, png_uint_32(image.dotsPerMeterX()), png_uint_32(image.dotsPerMeterY()),
                     PNG_RESOLUTION_METER);
    // Scanned pages are mostly flat paper: the SUB filter with fast deflate and run-length
    // matching keeps an A4 page well under a third of a second at a size close to level 6.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, 3 /* Z_RLE */);
}

// When libpng cannot allocate its structures it returns false, and message stays empty.
bool compressPng(const QImage& image, QByteArray* out, char* message) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, message, pngError, pngDropWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Any later libpng error lands here after pngError has filled message.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, pngAppend, pngFlush);
    setPngHeader(png, info, image);
    png_write_info(png, info);
    // Row transformations set after png_write_info. Little-endian rows are B,G,R,X, so colour
    // order is swapped and the trailing filler dropped; otherwise rows are X,R,G,B and the leading
    // filler is dropped.
    if (kLittleEndian) {
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else {
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
    }
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png, const_cast<png_bytep>(image.constScanLine(y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// On a short write, cancelWriting discards the temporary file and the target stays as it was;
// commit puts the complete file in its place.
bool writeAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

enum class Target { Jpeg, Bmp, Png };

// Each return code names the first step that failed: a source that cannot be opened or read in
// full, bytes decodeBmp rejects, an encoder error or empty output, or a target that cannot be
// written.
int convertBmp(const QString& source, const QString& target, Target kind, int quality) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return kConversionSourceUnreadable;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return kConversionSourceUnreadable;
    in.close();
    auto image = decodeBmp(bytes);
    if (!image)
        return kConversionSourceInvalid;
    // Each case assigns it; empty output, which encodeBmp gives for a null image, counts as an
    // encoder failure.
    Result<QByteArray> encoded = QByteArray();
    switch (kind) {
    case Target::Jpeg: encoded = encodeJpeg(*image, quality); break;
    case Target::Png: encoded = encodePng(*image); break;
    case Target::Bmp: encoded = encodeBmp(*image); break;
    }
    if (!encoded || encoded->isEmpty())
        return kConversionEncoderFailed;
    return writeAtomically(target, *encoded) ? kConversionOk : kConversionTargetUnwritable;
}

} // namespace

// A null image or a quality outside 1 to 100 is refused before libjpeg is touched.
Result<QByteArray> encodeJpeg(const QImage& image, int quality) {
    if (image.isNull())
        return Result<QByteArray>::failure(QStringLiteral("the picture is empty"));
    if (quality < 1 || quality > 100)
        return Result<QByteArray>::failure(QStringLiteral("JPEG quality %1 is outside 1 to 100").arg(quality));
    const QImage rows = asRgb32(image);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    char message[kMessageSize] = {};
    const bool ok = compressJpeg(rows, quality, &buffer, &size, message);
    // Takes ownership after the call, so the library's buffer is freed on the failure return as
    // well as on success.
    const std::unique_ptr<unsigned char, decltype(&std::free)> owned(buffer, &std::free);
    if (!ok)
        return Result<QByteArray>::failure(QStringLiteral("JPEG encoder: %1").arg(QString::fromLocal8Bit(message)));
    // The bytes are copied into the QByteArray before owned frees the buffer.
    return QByteArray(reinterpret_cast<const char*>(buffer), qsizetype(size));
}

Result<QByteArray> encodePng(const QImage& image) {
    if (image.isNull())
        return Result<QByteArray>::failure(QStringLiteral("the picture is empty"));
    const QImage rows = asRgb32(image);
    QByteArray out;
    // Reserves a quarter of width × height as a guess at the compressed size; 1600 × 1600 reserves
    // 640,000 bytes.
    out.reserve(qsizetype(rows.width()) * rows.height() / 4);
    char message[kMessageSize] = {};
    if (!compressPng(rows, &out, message))
        return Result<QByteArray>::failure(QStringLiteral("PNG encoder: %1").arg(QString::fromLocal8Bit(message)));
    return out;
}

// Checked here too, so a bad quality gives its own code instead of kConversionEncoderFailed from
// encodeJpeg.
int convertBmpToJpeg(const QString& source, const QString& target, int quality) {
    if (quality < 1 || quality > 100)
        return kConversionBadQuality;
    return convertBmp(source, target, Target::Jpeg, quality);
}

// Decoding and re-encoding gives a 24-bit bottom-up file whatever the source's depth or header.
int convertBmpToBmp(const QString& source, const QString& target) {
    return convertBmp(source, target, Target::Bmp, 0);
}

int convertBmpToPng(const QString& source, const QString& target) {
    return convertBmp(source, target, Target::Png, 0);
}

// For a BMP only 138 bytes are read and no pixel data; other files go to QImageReader, which takes
// the size from the header.
std::optional<QSize> imageFileSize(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(138); // the largest BMP file and info headers together
    if (head.startsWith("BM")) {
        auto size = bmpDimensions(head);
        return size ? std::optional<QSize>(*size) : std::nullopt;
    }
    file.seek(0);
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    // Only JPEG, PNG and GIF are accepted; any other format gives no size, even one Qt can read.
    if (format != "jpeg" && format != "png" && format != "gif")
        return std::nullopt;
    const QSize size = reader.size();
    // The same size limit as the BMP path, so an oversized picture is refused in every accepted
    // format.
    if (!size.isValid() || !checkPictureSize(size.width(), size.height()))
        return std::nullopt;
    return size;
}

} // namespace vellumo
