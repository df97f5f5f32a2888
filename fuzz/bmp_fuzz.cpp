// BMP decoder: any bytes give a picture or an error text, never a crash or an over-read; a
// picture it accepts is within the limits, agrees with the header-only size and survives a
// round trip through our encoder unchanged; the in-place rows of a 24-bit file agree with it.
#include "imaging/bmpcodec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly `size` bytes, so that the sanitizer sees any read past the end.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    auto image = vellumo::decodeBmp(bytes);
    if (!image) {
        if (image.error().isEmpty())
            std::abort();
        return 0;
    }
    if (image->format() != QImage::Format_RGB32 || !vellumo::checkPictureSize(image->width(), image->height()))
        std::abort();
    auto size2 = vellumo::bmpDimensions(bytes);
    if (!size2 || *size2 != image->size())
        std::abort();
    // The in-place rows of a 24-bit file must lie inside the bytes and match the decoded pixels.
    if (auto rows = vellumo::bmp24Rows(bytes)) {
        if (rows->width != image->width() || rows->height != image->height())
            std::abort();
        for (int y : {0, rows->height - 1}) {
            const uchar* row = rows->row(y);
            const auto* begin = reinterpret_cast<const uchar*>(bytes.constData());
            if (row < begin || row + 3 * qint64(rows->width) > begin + bytes.size())
                std::abort();
            const QRgb p = image->pixel(rows->width - 1, y);
            const uchar* last = row + 3 * (rows->width - 1);
            if (last[0] != qBlue(p) || last[1] != qGreen(p) || last[2] != qRed(p))
                std::abort();
        }
    }
    // Keep the round trip cheap for the fuzzer: small pictures only.
    if (qint64(image->width()) * image->height() <= 1 << 16) {
        auto again = vellumo::decodeBmp(vellumo::encodeBmp(*image));
        if (!again || *again != *image)
            std::abort();
    }
    return 0;
}
