/*
 * Moves a picture between BMP bytes and a Leptonica 32-bit Pix owned by ImageObject, so that
 * Leptonica's deskew can straighten it. loadBytes fills the Pix row by row, either straight from
 * the file's 24-bit rows or from the QImage that decodeBmp produces, and it keeps the file's
 * resolution. saveBytes writes the Pix back out as a bottom-up 24-bit BMP with that resolution.
 * correct replaces the Pix with its deskewed copy, and release or a new load frees the old one
 * through PixDeleter.
 */
#include "geometry/imageobject.h"

#include "imaging/bmpcodec.h"
#include "platform/tr.h"

#include <QImage>

#include <leptonica/allheaders.h>

#include <cstring>

namespace vellumo {

namespace {

// Leptonica keeps a 32-bit pixel as one word with red in the top byte, then green, then blue.
constexpr l_uint32 pixWord(quint32 red, quint32 green, quint32 blue) {
    // The byte not covered by the three shifts stays 0.
    return red << L_RED_SHIFT | green << L_GREEN_SHIFT | blue << L_BLUE_SHIFT;
}

/// A new picture whose rows `fillRow(y, words)` writes, top row first; null when out of memory.
template <typename FillRow>
Pix* filledPix(int width, int height, FillRow fillRow) {
    // pixCreateNoInit leaves the pixel words unset, so fillRow must write every word from 0 to
    // width − 1 of each row.
    Pix* pix = pixCreateNoInit(width, height, 32);
    if (!pix)
        return nullptr;
    l_uint32* data = pixGetData(pix);
    // Rows are wpl words apart. Because wpl is qint64, y * wpl is computed in 64 bits.
    const qint64 wpl = pixGetWpl(pix);
    for (int y = 0; y < height; ++y)
        fillRow(y, data + y * wpl);
    return pix;
}

// 24-bit files go straight from their rows into the picture; every other depth through decodeBmp.
Pix* pixFromBmp24(const Bmp24Rows& rows) {
    return filledPix(rows.width, rows.height, [&](int y, l_uint32* out) {
        const uchar* in = rows.row(y);
        // BMP stores each pixel as blue, green, red, so in[2] is red.
        for (int x = 0; x < rows.width; ++x, in += 3)
            out[x] = pixWord(in[2], in[1], in[0]);
    });
}

Pix* pixFromImage(const QImage& image) {
    return filledPix(image.width(), image.height(), [&](int y, l_uint32* out) {
        // decodeBmp gives Format_RGB32 images, so each scan line can be read as QRgb words.
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            out[x] = pixWord(quint32(qRed(in[x])), quint32(qGreen(in[x])), quint32(qBlue(in[x])));
    });
}

} // namespace

void ImageObject::PixDeleter::operator()(Pix* pix) const {
    pixDestroy(&pix);
}

ImageObject::ImageObject() = default;
ImageObject::~ImageObject() = default;
ImageObject::ImageObject(ImageObject&&) noexcept = default;
ImageObject& ImageObject::operator=(ImageObject&&) noexcept = default;

Status ImageObject::loadBytes(const QByteArray& bmp) {
    // Releasing first is what leaves the object empty after any failure below.
    release();
    const auto fail = [](const QString& why) { return Status::failure(Tr::tr("无法载入图片：%1").arg(why)); };
    Pix* pix = nullptr;
    // 24-bit files skip the QImage copy, and their rows are read directly out of `bmp`.
    if (const auto rows = bmp24Rows(bmp)) {
        pix = pixFromBmp24(*rows);
        m_dotsPerMeterX = rows->dotsPerMeterX;
        m_dotsPerMeterY = rows->dotsPerMeterY;
    } else {
        auto image = decodeBmp(bmp);
        if (!image)
            return fail(image.error());
        pix = pixFromImage(*image);
        // Negative resolutions are stored as 0, as bmp24Rows does on the other path.
        m_dotsPerMeterX = qMax(0, image->dotsPerMeterX());
        m_dotsPerMeterY = qMax(0, image->dotsPerMeterY());
    }
    // Both branches give a null picture only when Leptonica could not allocate it.
    if (!pix)
        return fail(Tr::tr("内存不足"));
    m_pix.reset(pix);
    return {};
}

Result<QByteArray> ImageObject::saveBytes() const {
    if (!m_pix)
        return Result<QByteArray>::failure(Tr::tr("没有可保存的图片"));
    const int w = width();
    const int h = height();
    // allocateBmp24 gives the 54-byte header with unset pixel bytes. It gives empty bytes when the
    // size does not fit or memory runs out.
    QByteArray bmp = allocateBmp24(w, h, m_dotsPerMeterX, m_dotsPerMeterY);
    if (bmp.isEmpty())
        return Result<QByteArray>::failure(Tr::tr("内存不足，无法保存 %1 × %2 的图片").arg(w).arg(h));
    const l_uint32* data = pixGetData(m_pix.get());
    const qint64 wpl = pixGetWpl(m_pix.get());
    const qint64 stride = bmp24Stride(w);
    auto* pixels = reinterpret_cast<uchar*>(bmp.data()) + 54;
    for (int y = 0; y < h; ++y) {
        const l_uint32* in = data + y * wpl;
        // Picture row 0 is the top, but BMP rows are stored bottom-up: with h = 3, row 0 goes to
        // file row 2.
        uchar* out = pixels + qint64(h - 1 - y) * stride;
        for (int x = 0; x < w; ++x, out += 3) {
            // Each shift brings one channel down to the low byte, and the uchar cast keeps just
            // that byte.
            out[0] = uchar(in[x] >> L_BLUE_SHIFT);
            out[1] = uchar(in[x] >> L_GREEN_SHIFT);
            out[2] = uchar(in[x] >> L_RED_SHIFT);
        }
        // out now points past the row's 3 × w colour bytes. The padding must be zeroed because the
        // buffer was not initialised; with w = 5 and a 16-byte stride, that is one byte.
        std::memset(out, 0, size_t(stride - 3 * qint64(w)));
    }
    return bmp;
}

int ImageObject::width() const {
    return m_pix ? pixGetWidth(m_pix.get()) : -1;
}

int ImageObject::height() const {
    return m_pix ? pixGetHeight(m_pix.get()) : -1;
}

Result<float> ImageObject::correct(int mode) {
    if (mode != 1)
        return Result<float>::failure(Tr::tr("不支持的矫正方式 %1").arg(mode));
    if (!m_pix)
        return Result<float>::failure(Tr::tr("没有可矫正的图片"));
    l_float32 angle = 0;
    l_float32 confidence = 0;
    // Defaults throughout: a sweep of ±7 degrees on a reduced binary copy, then a turn of the
    // colour picture by area mapping with white brought in at the corners.
    Pix* straight = pixDeskewGeneral(m_pix.get(), 0, 0, 0, 0, 0, &angle, &confidence);
    if (!straight)
        return Result<float>::failure(Tr::tr("图片矫正失败"));
    // The old picture is freed only here, once the straightened one exists, so a failed deskew
    // leaves it untouched.
    m_pix.reset(straight);
    return float(angle);
}

void ImageObject::release() {
    m_pix.reset();
    m_dotsPerMeterX = 0;
    m_dotsPerMeterY = 0;
}

} // namespace vellumo
