// The picture loaders: any bytes (JPEG, PNG, GIF, BMP, or something else such as TIFF, which is
// refused) give a picture or an error text, never a crash. An accepted picture is within the
// limits and has no alpha channel; our own JPEG decoder agrees with it on the size.
#include "imaging/bmpcodec.h"
#include "imaging/jpegdecoder.h"
#include "imaging/picture.h"

#include <QBuffer>
#include <QImageReader>
#include <cstdint>
#include <cstdlib>

namespace {

/// Pictures the limits allow can still be huge (300 megapixels): a 30-byte header would then
/// cost the fuzzer seconds of filling memory, so inputs claiming more than this are skipped.
constexpr qint64 kFuzzArea = 1 << 22;

bool claimsHugeSize(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QSize size = QImageReader(&buffer).size();
    return size.isValid() && qint64(size.width()) * size.height() > kFuzzArea;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (claimsHugeSize(bytes))
        return 0;
    const auto picture = vellumo::Picture::fromBytes(bytes);
    if (!picture) {
        if (picture.error().isEmpty())
            std::abort();
    } else if (picture->isNull() || picture->image().hasAlphaChannel()
               || !vellumo::checkPictureSize(picture->width(), picture->height())) {
        std::abort();
    }
    const auto jpeg = vellumo::decodeJpegBgr(bytes);
    if (!jpeg) {
        if (jpeg.error().isEmpty())
            std::abort();
    } else {
        if (jpeg->format() != QImage::Format_BGR888 || !vellumo::checkPictureSize(jpeg->width(), jpeg->height()))
            std::abort();
        if (picture && picture->image().size() != jpeg->size())
            std::abort();
    }
    return 0;
}
