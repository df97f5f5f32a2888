/*
 * Reads and writes BMP files. parseHeader is the single gate for reading. It checks the signature,
 * header length, size limits, depth and compression, and, when pixels are wanted, that the palette
 * and every row lie inside the bytes. decodeBmp then converts each row into a Format_RGB32 QImage,
 * while bmp24Rows hands back pointers into the file's own 24-bit rows. Writing always produces a
 * bottom-up 24-bit file with a 40-byte header: allocateBmp24 makes the header and the room, and
 * encodeBmp or a caller fills every row, padding included. Row conversion uses a byte-shuffle path
 * when the build and processor offer it.
 */
#include "imaging/bmpcodec.h"

#include "platform/byteshuffle.h"
#include "platform/tr.h"

#include <QtEndian>

#include <array>
#include <bit>
#include <cstring>
#include <new>

namespace vellumo {

namespace {

constexpr qint64 kFileHeaderSize = 14;
// Values of the compression field: uncompressed pixels, and pixels described by channel masks.
constexpr quint32 kBiRgb = 0;
constexpr quint32 kBiBitfields = 3;

// BMP fields are little-endian. These helpers read them byte by byte, so the position need not be
// aligned.
quint32 le16(const uchar* p) { return quint32(p[0]) | quint32(p[1]) << 8; }
quint32 le32(const uchar* p) { return le16(p) | le16(p + 2) << 16; }
qint32 les32(const uchar* p) { return qint32(le32(p)); }

void put16(uchar* p, quint32 v) { p[0] = uchar(v); p[1] = uchar(v >> 8); }
void put32(uchar* p, quint32 v) { put16(p, v); put16(p + 2, v >> 16); }

/// One colour channel of a BI_BITFIELDS pixel: where it sits and how to widen it to 8 bits.
struct Channel {
    quint32 mask = 0;
    int shift = 0;
    int bits = 0;

    quint32 extract(quint32 pixel) const {
        // Channels wider than 8 bits keep their top 8 bits. Narrower ones are scaled with
        // rounding: a 5-bit value 16 gives (16·255 + 15) / 31 = 132, and 31 gives 255.
        const quint32 v = (pixel & mask) >> shift;
        if (bits >= 8)
            return v >> (bits - 8);
        const quint32 maxValue = (1u << bits) - 1;
        return (v * 255 + maxValue / 2) / maxValue;
    }
};

// What parseHeader learns from the headers. width and height are qint64 so that sign flips and
// products stay exact. After reading, height is positive and topDown records the row order.
struct Header {
    qint64 width = 0;
    qint64 height = 0;
    bool topDown = false;
    int bitCount = 0;
    quint32 compression = kBiRgb;
    qint64 headerSize = 0;
    qint64 pixelOffset = 0;
    qint64 paletteStart = 0;
    int paletteEntrySize = 4;
    qint64 paletteCount = 0;
    std::array<Channel, 3> channels; // red, green, blue
    int dotsPerMeterX = 0;
    int dotsPerMeterY = 0;

    // Rows are padded to whole 32-bit words. Width 5 at 24 bits gives (120 + 31) / 32 × 4 = 16
    // bytes, and width 10 at 1 bit gives 4 bytes.
    qint64 stride() const { return (width * bitCount + 31) / 32 * 4; }
};

Result<Channel> makeChannel(quint32 mask, const QString& name) {
    if (mask == 0)
        return Result<Channel>::failure(Tr::tr("BMP 的%1颜色掩码为空").arg(name));
    Channel c;
    c.mask = mask;
    // Mask 0xFF00 gives shift 8 and run 0xFF. run & (run + 1) is 0 only when the run is all ones,
    // so 0xF0F0 (run 0xF0F) is refused.
    c.shift = std::countr_zero(mask);
    const quint32 run = mask >> c.shift;
    if ((run & (run + 1)) != 0)
        return Result<Channel>::failure(Tr::tr("BMP 的%1颜色掩码不连续").arg(name));
    c.bits = std::popcount(run);
    return c;
}

// Header fields that differ between the 12-byte core header and the 40-byte-and-later info headers.
Status readSizeFields(const uchar* d, Header& h, quint32& colorsUsed) {
    const uchar* info = d + kFileHeaderSize;
    quint32 planes = 0;
    // The 12-byte core header holds unsigned 16-bit sizes and 3-byte palette entries. It has no
    // compression, resolution or colour count, so those fields keep their defaults.
    if (h.headerSize == 12) {
        h.width = le16(info + 4);
        h.height = le16(info + 6);
        planes = le16(info + 8);
        h.bitCount = int(le16(info + 10));
        h.paletteEntrySize = 3;
    } else {
        // Later headers hold signed 32-bit sizes, and a negative height marks a top-down file.
        h.width = les32(info + 4);
        h.height = les32(info + 8);
        planes = le16(info + 12);
        h.bitCount = int(le16(info + 14));
        h.compression = le32(info + 16);
        h.dotsPerMeterX = les32(info + 24);
        h.dotsPerMeterY = les32(info + 28);
        colorsUsed = le32(info + 32);
    }
    if (planes != 1)
        return Status::failure(Tr::tr("BMP 文件头的位面数为 %1，应为 1").arg(planes));
    if (h.width <= 0)
        return Status::failure(Tr::tr("BMP 宽度 %1 无效").arg(h.width));
    if (h.height == 0)
        return Status::failure(Tr::tr("BMP 高度为 0"));
    h.topDown = h.height < 0;
    h.height = h.topDown ? -h.height : h.height; // qint64: even INT32_MIN negates safely
    return {};
}

Status readMasks(const QByteArray& bytes, Header& h) {
    // The three masks are always read at file offset 54, which is inside headers longer than 40
    // bytes and right after a 40-byte one.
    qint64 at = kFileHeaderSize + 40;
    if (h.headerSize == 40) {
        // A plain info header is followed by the three masks, before the palette.
        if (bytes.size() < at + 12)
            return Status::failure(Tr::tr("BMP 颜色掩码不完整"));
        h.paletteStart += 12;
    }
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    const QString names[] = {Tr::tr("红色"), Tr::tr("绿色"), Tr::tr("蓝色")};
    for (int i = 0; i < 3; ++i) {
        auto channel = makeChannel(le32(d + at + 4 * i), names[i]);
        if (!channel)
            return Status::failure(channel.error());
        h.channels[size_t(i)] = *channel;
    }
    return {};
}

Status checkFormat(const QByteArray& bytes, Header& h) {
    switch (h.bitCount) {
    case 1: case 4: case 8: case 24: case 32: break;
    default: return Status::failure(Tr::tr("不支持 %1 位色深的 BMP").arg(h.bitCount));
    }
    // Masks are read only for 32-bit pixels, so a masked file of any other depth is refused.
    if (h.compression == kBiBitfields) {
        if (h.bitCount != 32)
            return Status::failure(Tr::tr("BMP 颜色掩码只支持 32 位色深"));
        return readMasks(bytes, h);
    }
    if (h.compression != kBiRgb)
        return Status::failure(Tr::tr("不支持压缩的 BMP（压缩方式 %1）").arg(h.compression));
    return {};
}

Result<Header> parseHeader(const QByteArray& bytes, bool withPixels) {
    // 18 bytes are the fewest that hold the file header and the info header's length field.
    if (bytes.size() < kFileHeaderSize + 4)
        return Result<Header>::failure(Tr::tr("文件太短，不是 BMP 文件（%1 字节）").arg(bytes.size()));
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    if (d[0] != 'B' || d[1] != 'M')
        return Result<Header>::failure(Tr::tr("不是 BMP 文件（缺少“BM”标识）"));
    Header h;
    // The pixel offset is read unsigned into a qint64, so a huge value stays positive and is
    // caught by the end-of-file check below.
    h.pixelOffset = le32(d + 10);
    h.headerSize = le32(d + kFileHeaderSize);
    if (h.headerSize != 12 && h.headerSize != 40 && h.headerSize != 52 && h.headerSize != 56
        && h.headerSize != 108 && h.headerSize != 124)
        return Result<Header>::failure(Tr::tr("不支持的 BMP 信息头长度 %1").arg(h.headerSize));
    if (bytes.size() < kFileHeaderSize + h.headerSize)
        return Result<Header>::failure(Tr::tr("BMP 信息头不完整"));
    // The palette follows the info header, or, for a 40-byte header, the masks do.
    h.paletteStart = kFileHeaderSize + h.headerSize;

    quint32 colorsUsed = 0;
    if (Status s = readSizeFields(d, h, colorsUsed); !s)
        return Result<Header>::failure(s.error());
    if (Status s = checkPictureSize(h.width, h.height); !s)
        return Result<Header>::failure(s.error());
    if (Status s = checkFormat(bytes, h); !s)
        return Result<Header>::failure(s.error());
    // Without pixels only the header is checked, so bmpDimensions can read a file whose pixel
    // bytes are short.
    if (!withPixels)
        return h;

    // Requiring pixelOffset ≥ paletteStart also keeps the palette room computed below
    // non-negative.
    if (h.pixelOffset < h.paletteStart)
        return Result<Header>::failure(Tr::tr("BMP 像素数据位置 %1 位于文件头内").arg(h.pixelOffset));
    if (h.pixelOffset > bytes.size())
        return Result<Header>::failure(Tr::tr("BMP 像素数据位置 %1 超出文件末尾（文件共 %2 字节）")
                                           .arg(h.pixelOffset).arg(bytes.size()));
    if (h.bitCount <= 8) {
        // Only the entries that fit between the header and the pixels count; missing ones read as black.
        const qint64 room = (h.pixelOffset - h.paletteStart) / h.paletteEntrySize;
        // For example, an 8-bit file with colorsUsed 0 and pixels at 134 wants 256 entries but has
        // room for (134 − 94) / 4 = 10, so 10 are read.
        const qint64 wanted = colorsUsed != 0 ? qMin<qint64>(colorsUsed, 1 << h.bitCount) : 1 << h.bitCount;
        h.paletteCount = qMin(wanted, room);
        if (h.paletteCount == 0)
            return Result<Header>::failure(Tr::tr("%1 位色深的 BMP 缺少调色板").arg(h.bitCount));
    }
    // Every row, padding included, must lie in the file: a 5 × 2 24-bit file needs 16 × 2 = 32
    // bytes after pixelOffset.
    const qint64 needed = h.stride() * h.height;
    if (bytes.size() - h.pixelOffset < needed)
        return Result<Header>::failure(Tr::tr("BMP 像素数据不完整：%1 × %2 需要 %3 字节，实际只有 %4 字节")
                                           .arg(h.width).arg(h.height).arg(needed).arg(bytes.size() - h.pixelOffset));
    return h;
}

std::array<quint32, 256> readPalette(const uchar* d, const Header& h) {
    std::array<quint32, 256> palette;
    // Entries past paletteCount stay opaque black, so indices beyond the stored palette decode as
    // black.
    palette.fill(0xFF000000u);
    const uchar* entry = d + h.paletteStart;
    for (qint64 i = 0; i < h.paletteCount; ++i, entry += h.paletteEntrySize)
        palette[size_t(i)] = qRgb(entry[2], entry[1], entry[0]);
    return palette;
}

void decodeIndexedRow(const uchar* src, quint32* dst, int width, int bits, const std::array<quint32, 256>& palette) {
    if (bits == 8) {
        for (int x = 0; x < width; ++x)
            dst[x] = palette[src[x]];
    } else if (bits == 4) {
        // For 4-bit rows the even pixel is the high nibble of its byte, so x = 3 reads the low
        // nibble of byte 1.
        for (int x = 0; x < width; ++x)
            dst[x] = palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F];
    } else {
        // For 1-bit rows the leftmost pixel is the top bit, so x = 9 reads bit 6 of byte 1.
        for (int x = 0; x < width; ++x)
            dst[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 0x01];
    }
}

// Four pixels are twelve bytes, read as three words (B0 G0 R0 B1 | G1 R1 B2 G2 | R2 B3 G3 R3):
// a page decodes about twice as fast as byte by byte.
void decode24BitRowScalar(const uchar* src, quint32* dst, int width) {
    int x = 0;
    for (; x + 4 <= width; x += 4, src += 12) {
        const quint32 a = qFromLittleEndian<quint32>(src);
        const quint32 b = qFromLittleEndian<quint32>(src + 4);
        const quint32 c = qFromLittleEndian<quint32>(src + 8);
        // The little-endian word of B0 G0 R0 holds R0 G0 B0 in its low 24 bits, which is QRgb
        // order, so only opaque alpha needs adding.
        dst[x] = 0xFF000000u | (a & 0xFFFFFF);
        dst[x + 1] = 0xFF000000u | a >> 24 | (b & 0xFFFF) << 8;
        dst[x + 2] = 0xFF000000u | b >> 16 | (c & 0xFF) << 16;
        dst[x + 3] = 0xFF000000u | c >> 8;
    }
    for (; x < width; ++x, src += 3)
        dst[x] = 0xFF000000u | quint32(src[2]) << 16 | quint32(src[1]) << 8 | src[0];
}

#ifdef VELLUMO_BYTE_SHUFFLE
// Four pixels per step from a sixteen-byte read, which stays inside the row.
VELLUMO_BYTE_SHUFFLE_TARGET void decode24BitRowShuffled(const uchar* src, quint32* dst, int width) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    int x = 0;
    // Six pixels left means 18 bytes from src, enough for the 16-byte load. At width 8 the loop
    // runs once and the scalar code decodes pixels 4 to 7.
    for (; x + 6 <= width; x += 4, src += 12) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_or_si128(_mm_shuffle_epi8(bytes, spread), opaque));
    }
    decode24BitRowScalar(src, dst + x, width - x);
}
#endif

void decode24BitRow(const uchar* src, quint32* dst, int width) {
#ifdef VELLUMO_BYTE_SHUFFLE
    // hasByteShuffle is checked at run time on each call, and when it is false the scalar code is
    // used.
    if (hasByteShuffle())
        return decode24BitRowShuffled(src, dst, width);
#endif
    decode24BitRowScalar(src, dst, width);
}

void decodeRow(const uchar* src, quint32* dst, const Header& h, const std::array<quint32, 256>& palette) {
    const int width = int(h.width);
    if (h.bitCount <= 8) {
        decodeIndexedRow(src, dst, width, h.bitCount, palette);
    } else if (h.bitCount == 24) {
        decode24BitRow(src, dst, width);
    } else if (h.compression == kBiRgb) {
        for (int x = 0; x < width; ++x, src += 4)
            dst[x] = 0xFF000000u | quint32(src[2]) << 16 | quint32(src[1]) << 8 | src[0];
    } else {
        // Masked pixels are read as one little-endian word, and each channel is widened to 8 bits.
        const auto& [r, g, b] = h.channels;
        for (int x = 0; x < width; ++x, src += 4) {
            const quint32 p = le32(src);
            dst[x] = 0xFF000000u | r.extract(p) << 16 | g.extract(p) << 8 | b.extract(p);
        }
    }
}

} // namespace

Status checkPictureSize(qint64 width, qint64 height) {
    if (width <= 0 || height <= 0)
        return Status::failure(Tr::tr("图片尺寸 %1 × %2 为空").arg(width).arg(height));
    // The area limit is shown in units of ten thousand pixels.
    if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPictureArea)
        return Status::failure(Tr::tr("图片尺寸 %1 × %2 超出限制（每边最多 %3 像素，总共最多 %4万像素）")
                                   .arg(width).arg(height).arg(kMaxPictureSide).arg(kMaxPictureArea / 10'000));
    return {};
}

Result<QSize> bmpDimensions(const QByteArray& bytes) {
    auto header = parseHeader(bytes, false);
    if (!header)
        return Result<QSize>::failure(header.error());
    return QSize(int(header->width), int(header->height));
}

Status checkBmp(const QByteArray& bytes) {
    const auto parsed = parseHeader(bytes, true);
    return parsed ? Status() : Status::failure(parsed.error());
}

Result<QImage> decodeBmp(const QByteArray& bytes) {
    auto parsed = parseHeader(bytes, true);
    if (!parsed)
        return Result<QImage>::failure(parsed.error());
    const Header& h = *parsed;
    QImage image(int(h.width), int(h.height), QImage::Format_RGB32);
    if (image.isNull())
        return Result<QImage>::failure(Tr::tr("内存不足，无法处理 %1 × %2 的图片").arg(h.width).arg(h.height));
    // The resolution is copied only when both values are positive; otherwise the QImage keeps Qt's
    // default.
    if (h.dotsPerMeterX > 0 && h.dotsPerMeterY > 0) {
        image.setDotsPerMeterX(h.dotsPerMeterX);
        image.setDotsPerMeterY(h.dotsPerMeterY);
    }
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    const auto palette = readPalette(d, h);
    const qint64 stride = h.stride();
    for (qint64 y = 0; y < h.height; ++y) {
        // Bottom-up files store the top row last: with height 3, picture row 0 reads file row 2.
        const qint64 fileRow = h.topDown ? y : h.height - 1 - y;
        decodeRow(d + h.pixelOffset + fileRow * stride, reinterpret_cast<quint32*>(image.scanLine(int(y))), h, palette);
    }
    return image;
}

std::optional<Bmp24Rows> bmp24Rows(const QByteArray& bytes) {
    auto parsed = parseHeader(bytes, true);
    // Only 24-bit files are given rows; any other depth, or a file parseHeader refuses, gives
    // nothing.
    if (!parsed || parsed->bitCount != 24)
        return std::nullopt;
    const Header& h = *parsed;
    // The rows point into `bytes`, which must outlive the returned Bmp24Rows.
    const auto* pixels = reinterpret_cast<const uchar*>(bytes.constData()) + h.pixelOffset;
    Bmp24Rows rows;
    // For a bottom-up file, top is the last stored row, which is the picture's top row, and the
    // negative step walks backwards from it.
    rows.step = h.topDown ? h.stride() : -h.stride();
    rows.top = h.topDown ? pixels : pixels + (h.height - 1) * h.stride();
    rows.width = int(h.width);
    rows.height = int(h.height);
    rows.dotsPerMeterX = qMax(0, h.dotsPerMeterX);
    rows.dotsPerMeterY = qMax(0, h.dotsPerMeterY);
    return rows;
}

namespace {

void encodeBmp24RowScalar(const quint32* src, uchar* dst, int width) {
    int x = 0;
    for (; x + 4 <= width; x += 4, dst += 12) {
        const quint32 p0 = src[x] & 0xFFFFFF, p1 = src[x + 1] & 0xFFFFFF;
        const quint32 p2 = src[x + 2] & 0xFFFFFF, p3 = src[x + 3] & 0xFFFFFF;
        // Four pixels pack into twelve bytes. The first word takes p0's three bytes and p1's low
        // byte, and the second takes p1's upper two bytes and p2's lower two. The third takes p2's
        // top byte and p3's three bytes.
        qToLittleEndian<quint32>(p0 | p1 << 24, dst);
        qToLittleEndian<quint32>(p1 >> 8 | p2 << 16, dst + 4);
        qToLittleEndian<quint32>(p2 >> 16 | p3 << 8, dst + 8);
    }
    for (; x < width; ++x, dst += 3) {
        // The byte order is blue, green, red, because the low byte of a QRgb word is blue.
        dst[0] = uchar(src[x]);
        dst[1] = uchar(src[x] >> 8);
        dst[2] = uchar(src[x] >> 16);
    }
}

#ifdef VELLUMO_BYTE_SHUFFLE
// Four pixels per step into a sixteen-byte write whose last four bytes the next step
// overwrites; stops while the write is still inside the row.
VELLUMO_BYTE_SHUFFLE_TARGET void encodeBmp24RowShuffled(const quint32* src, uchar* dst, int width) {
    const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int x = 0;
    // Six pixels left means 18 bytes from dst, so the 16-byte store stays in the row. At width 8
    // the loop runs once and the scalar tail writes pixels 4 to 7.
    for (; x + 6 <= width; x += 4, dst += 12) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_shuffle_epi8(pixels, pack));
    }
    encodeBmp24RowScalar(src + x, dst, width - x);
}
#endif

} // namespace

void encodeBmp24Row(const quint32* src, uchar* dst, int width) {
#ifdef VELLUMO_BYTE_SHUFFLE
    if (hasByteShuffle())
        return encodeBmp24RowShuffled(src, dst, width);
#endif
    encodeBmp24RowScalar(src, dst, width);
}

QByteArray bmp24Header(int width, int height, int dotsPerMeterX, int dotsPerMeterY) {
    const qint64 dataSize = bmp24Stride(width) * height;
    // Refuses empty sizes, and files whose total length would not fit the 32-bit size field.
    if (width <= 0 || height <= 0 || 54 + dataSize > qint64(0xFFFFFFFFu))
        return {};
    QByteArray out(54, '\0');
    auto* d = reinterpret_cast<uchar*>(out.data());
    d[0] = 'B';
    d[1] = 'M';
    put32(d + 2, quint32(54 + dataSize));
    put32(d + 10, 54);
    put32(d + 14, 40);
    put32(d + 18, quint32(width));
    // A positive height makes the file bottom-up. The compression field at offset 30 stays 0,
    // which means uncompressed.
    put32(d + 22, quint32(height));
    put16(d + 26, 1);
    put16(d + 28, 24);
    put32(d + 34, quint32(dataSize));
    put32(d + 38, quint32(qMax(0, dotsPerMeterX)));
    put32(d + 42, quint32(qMax(0, dotsPerMeterY)));
    return out;
}

QByteArray allocateBmp24(int width, int height, int dotsPerMeterX, int dotsPerMeterY) {
    const QByteArray header = bmp24Header(width, height, dotsPerMeterX, dotsPerMeterY);
    if (header.isEmpty())
        return {};
    QByteArray out;
    // A failed allocation that throws std::bad_alloc gives empty bytes.
    try {
        // Pixel bytes are left uninitialised, so every caller must write each row and its padding.
        out = QByteArray(54 + bmp24Stride(width) * height, Qt::Uninitialized);
    } catch (const std::bad_alloc&) {
        return {};
    }
    std::memcpy(out.data(), header.constData(), 54);
    return out;
}

QByteArray encodeBmp(const QImage& image) {
    if (image.isNull())
        return {};
    // ARGB32 is used as it is, because its low 24 bits are the colour and the row encoder drops
    // the alpha byte.
    const QImage source = (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32)
        ? image : image.convertToFormat(QImage::Format_RGB32);
    const int width = source.width();
    const int height = source.height();
    QByteArray out = allocateBmp24(width, height, source.dotsPerMeterX(), source.dotsPerMeterY());
    if (out.isEmpty())
        return {};
    auto* d = reinterpret_cast<uchar*>(out.data());
    const qint64 stride = bmp24Stride(width);
    for (int y = 0; y < height; ++y) {
        // Picture row y goes to file row height − 1 − y, because the header's positive height
        // makes the file bottom-up.
        uchar* dst = d + 54 + qint64(height - 1 - y) * stride;
        encodeBmp24Row(reinterpret_cast<const quint32*>(source.constScanLine(y)), dst, width);
        // Padding is zeroed because allocateBmp24 left it unset: width 5 writes 15 colour bytes,
        // then 1 padding byte for a 16-byte stride.
        std::memset(dst + width * 3, 0, size_t(stride - width * 3));
    }
    return out;
}

} // namespace vellumo
