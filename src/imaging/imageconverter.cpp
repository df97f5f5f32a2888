#include "imaging/imageconverter.h"

#include "imaging/bmpcodec.h"
#include "imaging/jpegstripes.h"
#include "imaging/picturefile.h"
#include "imaging/pictureheader.h"
#include "platform/atomicfile.h"
#include "platform/tr.h"

#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <new>
#include <thread>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#include <zlib.h>

namespace vellumo {

namespace {

// Both C encoders report errors by longjmp. The functions that call setjmp hold only plain C
// data, so the jump skips no destructor; everything owned lives in their callers. Both write
// into a QByteArray of the caller, which owns every byte written so far at any moment.

// QImage's RGB32 rows are B, G, R, X in memory on little-endian machines and X, R, G, B otherwise.
constexpr bool kLittleEndian = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;

int dotsPerInch(int dotsPerMeter) {
    return dotsPerMeter > 0 ? qRound(dotsPerMeter * 0.0254) : 0;
}

QImage asRgb32(const QImage& image) {
    return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

/// Rows for the encoders: either a QImage in Format_RGB32 or a 24-bit BMP read in place, which
/// spares the save path decoding a whole page first.
struct RowSource {
    Bmp24Rows rows;
    bool threeBytes = false; // B, G, R (a BMP) rather than native RGB32

    static RowSource of(const QImage& rgb32) {
        RowSource source;
        source.rows = {rgb32.constBits(), rgb32.bytesPerLine(), rgb32.width(), rgb32.height(),
                       rgb32.dotsPerMeterX(), rgb32.dotsPerMeterY()};
        return source;
    }
    static RowSource of(const Bmp24Rows& bmp) { return {bmp, true}; }
};

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jpegErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void jpegDropMessage(j_common_ptr, int) {}

/// The compressed data goes straight into a QByteArray that grows as needed, as on the PNG path.
/// libjpeg's own memory destination frees and replaces its buffer as it grows but hands the new
/// one to the caller only at the end: after an error the caller would hold a freed pointer.
struct JpegDestination {
    jpeg_destination_mgr manager; // first, so libjpeg's pointer to it is a pointer to the whole
    QByteArray* out;
};

constexpr qsizetype kJpegFirstChunk = 64 * 1024;

/// Points libjpeg at the unused tail of the array, from `used` bytes on.
void offerTail(JpegDestination* d, qsizetype used) {
    d->manager.next_output_byte = reinterpret_cast<JOCTET*>(d->out->data()) + used;
    d->manager.free_in_buffer = size_t(d->out->size() - used);
}

/// Resizes without letting an exception cross libjpeg's C frames: a failure becomes libjpeg's
/// own out-of-memory error, which jumps back to our setjmp.
void resizeOrFail(j_compress_ptr info, QByteArray& out, qsizetype size) {
    bool resized = true;
    try {
        out.resize(size);
    } catch (const std::bad_alloc&) {
        resized = false;
    }
    if (!resized)
        ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
}

void startDestination(j_compress_ptr info) {
    auto* d = reinterpret_cast<JpegDestination*>(info->dest);
    resizeOrFail(info, *d->out, kJpegFirstChunk);
    offerTail(d, 0);
}

// Called when the whole array is full.
boolean growDestination(j_compress_ptr info) {
    auto* d = reinterpret_cast<JpegDestination*>(info->dest);
    const qsizetype used = d->out->size();
    resizeOrFail(info, *d->out, used * 2);
    offerTail(d, used);
    return TRUE;
}

void finishDestination(j_compress_ptr info) {
    auto* d = reinterpret_cast<JpegDestination*>(info->dest);
    d->out->truncate(d->out->size() - qsizetype(d->manager.free_in_buffer));
}

bool compressJpeg(const RowSource& source, int quality, QByteArray* out) {
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.emit_message = jpegDropMessage;
    JpegDestination destination{{}, out};
    destination.manager.init_destination = startDestination;
    destination.manager.empty_output_buffer = growDestination;
    destination.manager.term_destination = finishDestination;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    info.dest = &destination.manager;
    const Bmp24Rows& rows = source.rows;
    info.image_width = JDIMENSION(rows.width);
    info.image_height = JDIMENSION(rows.height);
    info.input_components = source.threeBytes ? 3 : 4;
    info.in_color_space = source.threeBytes ? JCS_EXT_BGR : kLittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    jpeg_set_defaults(&info); // YCbCr 4:2:0, like cjpeg
    jpeg_set_quality(&info, quality, TRUE);
    info.dct_method = JDCT_ISLOW; // SIMD-accelerated in libjpeg-turbo; IFAST saves little and loses accuracy
    if (const int dpi = dotsPerInch(rows.dotsPerMeterX); dpi > 0 && dpi <= 65535) {
        info.density_unit = 1;
        info.X_density = UINT16(dpi);
        info.Y_density = UINT16(qBound(1, dotsPerInch(rows.dotsPerMeterY), 65535));
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rows.row(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

/// Below this many pixels a page is encoded on one thread: starting threads would cost more.
constexpr qint64 kStripedJpegPixels = 2'000'000;

/// A page encoded as horizontal stripes side by side, one per core, joined as restart intervals:
/// the same coefficients as on one thread, in about half the time on two cores. Nothing when the
/// page is too small for it to pay, or the cores are too few.
std::optional<bool> compressJpegStriped(const RowSource& source, int quality, QByteArray* out) {
    const Bmp24Rows& rows = source.rows;
    const int cores = int(std::min(4u, std::thread::hardware_concurrency()));
    if (cores < 2 || qint64(rows.width) * rows.height < kStripedJpegPixels || rows.height > 0xFFFF)
        return std::nullopt;
    const int mcusPerRow = (rows.width + kJpegMcuRows - 1) / kJpegMcuRows;
    const int mcuRows = (rows.height + kJpegMcuRows - 1) / kJpegMcuRows;
    // A restart interval counts at most 65535 MCUs.
    const int stripeMcuRows = std::min((mcuRows + cores - 1) / cores, 0xFFFF / mcusPerRow);
    if (stripeMcuRows < 1)
        return std::nullopt;
    const int stripeRows = stripeMcuRows * kJpegMcuRows;
    const int count = (rows.height + stripeRows - 1) / stripeRows;
    std::vector<QByteArray> stripes(static_cast<size_t>(count));
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    const auto encodeStripes = [&] {
        for (int k = next++; k < count && !failed; k = next++) {
            RowSource stripe = source;
            stripe.rows.top = rows.row(k * stripeRows);
            stripe.rows.height = std::min(stripeRows, rows.height - k * stripeRows);
            if (!compressJpeg(stripe, quality, &stripes[size_t(k)]))
                failed = true;
        }
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < std::min(cores, count); ++t)
        helpers.emplace_back(encodeStripes);
    encodeStripes();
    for (std::thread& helper : helpers)
        helper.join();
    if (failed)
        return false;
    std::optional<QByteArray> joined = joinJpegStripes(stripes, stripeMcuRows * mcusPerRow, rows.height);
    if (!joined)
        return std::nullopt;
    *out = std::move(*joined);
    return true;
}

[[noreturn]] void pngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void pngDropWarning(png_structp, png_const_charp) {}

// As for JPEG: no exception may cross libpng's C frames.
void pngAppend(png_structp png, png_bytep data, png_size_t length) {
    bool appended = true;
    try {
        static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), qsizetype(length));
    } catch (const std::bad_alloc&) {
        appended = false;
    }
    if (!appended)
        png_error(png, "out of memory");
}

void pngFlush(png_structp) {}

void setPngHeader(png_structp png, png_infop info, const Bmp24Rows& rows) {
    png_set_IHDR(png, info, png_uint_32(rows.width), png_uint_32(rows.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (rows.dotsPerMeterX > 0 && rows.dotsPerMeterY > 0)
        png_set_pHYs(png, info, png_uint_32(rows.dotsPerMeterX), png_uint_32(rows.dotsPerMeterY),
                     PNG_RESOLUTION_METER);
    // Measured on A4 300-dpi pages against ImageMagick's default (deflate level 7, adaptive row
    // filters): sensor noise leaves deflate few matches worth their cost, so what decides the size
    // is the row filter and the entropy coding. Adaptive filters with run-length matching only
    // give 13.48 MB on a noisy scan (ImageMagick 13.55 MB; no filter at level 1, 14.87 MB) and
    // 2.27 MB on the same page cleaned to white (2.36 MB), in about a seventh of its time.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_compression_strategy(png, Z_RLE);
}

bool compressPng(const RowSource& source, QByteArray* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngDropWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, pngAppend, pngFlush);
    setPngHeader(png, info, source.rows);
    png_write_info(png, info);
    if (source.threeBytes || kLittleEndian)
        png_set_bgr(png);
    if (!source.threeBytes)
        png_set_filler(png, 0, kLittleEndian ? PNG_FILLER_AFTER : PNG_FILLER_BEFORE);
    for (int y = 0; y < source.rows.height; ++y)
        png_write_row(png, const_cast<png_bytep>(source.rows.row(y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

Result<QByteArray> jpegFrom(const RowSource& source, int quality) {
    if (quality < 1 || quality > 100)
        return Result<QByteArray>::failure(Tr::tr("JPEG 质量 %1 超出 1 到 100 的范围").arg(quality));
    QByteArray out;
    const std::optional<bool> striped = compressJpegStriped(source, quality, &out);
    if (!(striped ? *striped : compressJpeg(source, quality, &out)))
        return Result<QByteArray>::failure(Tr::tr("JPEG 编码失败"));
    return out;
}

Result<QByteArray> pngFrom(const RowSource& source) {
    QByteArray out;
    out.reserve(qsizetype(source.rows.width) * source.rows.height / 4);
    if (!compressPng(source, &out))
        return Result<QByteArray>::failure(Tr::tr("PNG 编码失败"));
    return out;
}

/// Encodes the rows (or, for BMP, the decoded picture) and writes the result over `target`.
int writeConverted(const RowSource& pixels, const QImage& image, const QString& target, PictureFormat kind,
                   int quality) {
    Result<QByteArray> encoded = kind == PictureFormat::Jpeg ? jpegFrom(pixels, quality)
        : kind == PictureFormat::Png                         ? pngFrom(pixels)
                                                             : Result<QByteArray>(encodeBmp(image));
    if (!encoded || encoded->isEmpty())
        return kConversionEncoderFailed;
    return writeFileAtomically(target, *encoded) ? kConversionOk : kConversionTargetUnwritable;
}

int convertBmpData(const QByteArray& bytes, const QString& target, PictureFormat kind, int quality);

int convertBmp(const QString& source, const QString& target, PictureFormat kind, int quality) {
    auto opened = openPictureFile(source);
    if (!opened)
        return kConversionSourceUnreadable;
    QFile& in = *opened.value();
    // Mapped rather than copied (a page is 26 MB); the mapping lives while `in` is open. Our
    // working files are replaced by rename, never truncated in place, so the mapping stays valid.
    const uchar* mapped = in.size() > 0 ? in.map(0, in.size()) : nullptr;
    const QByteArray bytes = mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), in.size())
                                    : in.readAll();
    if (!mapped && in.error() != QFileDevice::NoError)
        return kConversionSourceUnreadable;
    return convertBmpData(bytes, target, kind, quality);
}

int convertBmpData(const QByteArray& bytes, const QString& target, PictureFormat kind, int quality) {
    // Pages arrive as 24-bit BMPs: their rows go to the encoder straight from the file bytes.
    const auto rows = kind == PictureFormat::Bmp ? std::nullopt : bmp24Rows(bytes);
    QImage image;
    if (!rows) {
        auto decoded = decodeBmp(bytes);
        if (!decoded)
            return kConversionSourceInvalid;
        image = std::move(decoded).value();
    }
    return writeConverted(rows ? RowSource::of(*rows) : RowSource::of(image), image, target, kind, quality);
}

} // namespace

Result<QByteArray> encodeJpeg(const QImage& image, int quality) {
    if (image.isNull())
        return Result<QByteArray>::failure(Tr::tr("图片为空"));
    const QImage rows = asRgb32(image);
    return jpegFrom(RowSource::of(rows), quality);
}

Result<QByteArray> encodeJpegFromBmp(const QByteArray& bmp, int quality) {
    if (const std::optional<Bmp24Rows> rows = bmp24Rows(bmp))
        return jpegFrom(RowSource::of(*rows), quality);
    Result<QImage> decoded = decodeBmp(bmp);
    if (!decoded)
        return Result<QByteArray>::failure(decoded.error());
    return encodeJpeg(*decoded, quality);
}

Result<QByteArray> encodePng(const QImage& image) {
    if (image.isNull())
        return Result<QByteArray>::failure(Tr::tr("图片为空"));
    const QImage rows = asRgb32(image);
    return pngFrom(RowSource::of(rows));
}

int convertBmpToJpeg(const QString& source, const QString& target, int quality) {
    if (quality < 1 || quality > 100)
        return kConversionBadQuality;
    return convertBmp(source, target, PictureFormat::Jpeg, quality);
}

int convertBmpToBmp(const QString& source, const QString& target) {
    return convertBmp(source, target, PictureFormat::Bmp, 0);
}

int convertBmpToPng(const QString& source, const QString& target) {
    return convertBmp(source, target, PictureFormat::Png, 0);
}

int convertBmpBytes(const QByteArray& bmp, const QString& target, PictureFormat format, int quality) {
    if (format == PictureFormat::Jpeg && (quality < 1 || quality > 100))
        return kConversionBadQuality;
    return convertBmpData(bmp, target, format, quality);
}

int convertImage(const QImage& image, const QString& target, PictureFormat format, int quality) {
    if (image.isNull())
        return kConversionSourceInvalid;
    if (format == PictureFormat::Jpeg && (quality < 1 || quality > 100))
        return kConversionBadQuality;
    const QImage rows = asRgb32(image);
    return writeConverted(RowSource::of(rows), rows, target, format, quality);
}

std::optional<QSize> imageFileSize(const QString& path) {
    auto opened = openPictureFile(path);
    if (!opened)
        return std::nullopt;
    QFile& file = *opened.value();
    const QByteArray head = file.read(138); // the largest BMP file and info headers together
    if (head.startsWith("BM")) {
        auto size = bmpDimensions(head);
        return size ? std::optional<QSize>(*size) : std::nullopt;
    }
    file.seek(0);
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format != "jpeg" && format != "png" && format != "gif")
        return std::nullopt;
    const Result<QSize> size = pictureHeaderSize(reader, head);
    return size ? std::optional<QSize>(*size) : std::nullopt;
}

} // namespace vellumo
