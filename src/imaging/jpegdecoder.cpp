/*
 * Decodes JPEG bytes with libjpeg into a 24-bit BGR QImage: decompress reads the header, checks
 * the size against the picture limits, allocates the image and fills it row by row, and
 * decodeJpegBgr turns its Outcome into a translated error text. Failures inside libjpeg come back
 * through errorExit's longjmp to the setjmp in decompress.
 */
#include "imaging/jpegdecoder.h"

#include "imaging/bmpcodec.h"
#include "platform/tr.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace vellumo {

namespace {

// libjpeg reports errors by longjmp. decompress() holds only plain C data and writes into the
// caller's image, so the jump skips no destructor.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void errorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Warnings and trace messages are dropped rather than printed.
void dropMessage(j_common_ptr, int) {}

enum class Outcome { Decoded, Damaged, TooLarge, NoMemory };

Outcome decompress(const QByteArray& bytes, QImage* out) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = errorExit;
    error.manager.emit_message = dropMessage;
    // setjmp returns 0 now and 1 when errorExit jumps back, so every libjpeg failure, including a
    // colour conversion it cannot do, ends here as Damaged.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return Outcome::Damaged;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // qint64 keeps the area check from overflowing: 60000 by 60000 is 3.6 billion, beyond int.
    const qint64 width = info.image_width, height = info.image_height;
    if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide
        || width * height > kMaxPictureArea) {
        jpeg_destroy_decompress(&info);
        return Outcome::TooLarge;
    }
    info.out_color_space = JCS_EXT_BGR;
    *out = QImage(int(width), int(height), QImage::Format_BGR888);
    if (out->isNull()) {
        jpeg_destroy_decompress(&info);
        return Outcome::NoMemory;
    }
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        // Each row goes straight into the image's own scanline, because QImage rows may be padded
        // beyond width times 3 bytes.
        JSAMPROW row = out->scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return Outcome::Decoded;
}

} // namespace

Result<QImage> decodeJpegBgr(const QByteArray& bytes) {
    QImage image;
    switch (decompress(bytes, &image)) {
    case Outcome::Decoded: return image;
    case Outcome::Damaged: return Result<QImage>::failure(Tr::tr("JPEG 数据已损坏或格式不受支持"));
    case Outcome::TooLarge: return Result<QImage>::failure(Tr::tr("JPEG 图片尺寸超出限制"));
    case Outcome::NoMemory: break;
    }
    return Result<QImage>::failure(Tr::tr("内存不足，无法读取 JPEG 图片"));
}

} // namespace vellumo
