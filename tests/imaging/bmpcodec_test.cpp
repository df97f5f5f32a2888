/*
 * Tests the BMP codec. decodeBmp is run over each supported depth, header variant and row order,
 * and its error text for malformed files must match checkBmp's. Other tests cover encodeBmp's
 * 24-bit bottom-up output, bmpDimensions reading only the headers, and the limits in
 * checkPictureSize. Test files are built byte by byte through BmpLayout, so each case states its
 * headers, palette, masks and rows directly.
 */
#include "imaging/bmpcodec.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <climits>
#include <functional>
#include <vector>

using namespace vellumo;

namespace {

// Little-endian writers and reader, since every BMP header field is stored low byte first.
void put16(QByteArray& b, int at, quint32 v) { b[at] = char(v); b[at + 1] = char(v >> 8); }
void put32(QByteArray& b, int at, quint32 v) { put16(b, at, v); put16(b, at + 2, v >> 16); }
quint32 get32(const QByteArray& b, int at) {
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8 | quint32(uchar(b[at + 2])) << 16
        | quint32(uchar(b[at + 3])) << 24;
}

/// A BMP assembled field by field, so that each test states the file it means.
struct BmpLayout {
    // Header sizes of 12, 40, 108 and 124 are used below; only 12 switches to 16-bit size fields
    // and 3-byte palette entries.
    int headerSize = 40;
    qint32 width = 0;
    qint32 height = 0; // negative: top-down
    int bits = 24;
    quint32 compression = 0;
    std::vector<quint32> palette;  // 0x00RRGGBB entries
    std::vector<quint32> masks;    // red, green, blue (after a 40-byte header, or inside a larger one)
    std::vector<QByteArray> rows;  // in file order, unpadded

    QByteArray build() const {
        // Pixel data starts after the 14-byte file header, the info header, the three masks when
        // they follow a 40-byte header, and the palette. For example, a 40-byte header with two
        // palette entries gives 14 + 40 + 8 = 62.
        const int entry = headerSize == 12 ? 3 : 4;
        const bool masksAfter = headerSize == 40 && !masks.empty();
        const int offset = 14 + headerSize + (masksAfter ? 12 : 0) + int(palette.size()) * entry;
        QByteArray b(offset, '\0');
        b[0] = 'B';
        b[1] = 'M';
        put32(b, 10, quint32(offset));
        put32(b, 14, quint32(headerSize));
        if (headerSize == 12) {
            put16(b, 18, quint32(width));
            put16(b, 20, quint32(height));
            put16(b, 22, 1);
            put16(b, 24, quint32(bits));
        } else {
            put32(b, 18, quint32(width));
            put32(b, 22, quint32(height));
            put16(b, 26, 1);
            put16(b, 28, quint32(bits));
            put32(b, 30, compression);
            // Offset 46 holds the palette count, so a short palette is declared as short.
            put32(b, 46, quint32(palette.size()));
            // Masks start at offset 54: just after a 40-byte header, or at the mask fields inside
            // a 108- or 124-byte header.
            for (size_t i = 0; i < masks.size(); ++i)
                put32(b, 54 + int(i) * 4, masks[i]);
        }
        int at = 14 + headerSize + (masksAfter ? 12 : 0);
        for (quint32 c : palette) {
            b[at] = char(c);
            b[at + 1] = char(c >> 8);
            b[at + 2] = char(c >> 16);
            at += entry;
        }
        // Rows are padded to a multiple of four bytes. Ten 1-bit pixels need (10 + 31) / 32 * 4 =
        // 4 bytes, one 24-bit pixel needs 4 and four 24-bit pixels need 12.
        const int stride = (width * bits + 31) / 32 * 4;
        for (QByteArray row : rows) {
            row.resize(stride, '\0');
            b += row;
        }
        // The file size field is written last, once every row has been appended.
        put32(b, 2, quint32(b.size()));
        return b;
    }
};

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b += char(v);
    return b;
}

// Flattens the image top row first, the order the expected vectors use.
std::vector<QRgb> pixelsOf(const QImage& image) {
    std::vector<QRgb> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            out.push_back(image.pixel(x, y));
    return out;
}

constexpr QRgb W = 0xFFFFFFFF, K = 0xFF000000, R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF;

} // namespace

TEST(BmpDecode, EveryDepthAndLayoutGivesTheStatedPixels) {
    struct Case { const char* name; BmpLayout layout; std::vector<QRgb> expected; }; // expected: top row first
    // Rows are given in file order, so bottom-up cases list the bottom row first; in the 1-bit
    // case, 0xA0 0x40 yields W K W K K K K K K W for the lower row. In the 10-bit case the word
    // 0x3FF003FF fills red and blue and leaves green at 0. The 5-6-5 word 0xF81F does the same
    // with each 5-bit channel widened to 255, so both give magenta.
    const std::vector<Case> cases = {
        {"1 bit, bottom-up, odd width",
         {40, 10, 2, 1, 0, {0x000000, 0xFFFFFF}, {}, {bytes({0xA0, 0x40}), bytes({0xFF, 0xC0})}},
         {W, W, W, W, W, W, W, W, W, W, /**/ W, K, W, K, K, K, K, K, K, W}},
        {"4 bit with a short palette",
         {40, 3, 1, 4, 0, {0x000000, 0xFF0000, 0x00FF00}, {}, {bytes({0x12, 0x00})}},
         {R, G, K}},
        {"8 bit, top-down",
         {40, 2, -2, 8, 0, {0xFF0000, 0x0000FF, 0x00FF00}, {}, {bytes({0, 1}), bytes({2, 0})}},
         {R, B, G, R}},
        {"8 bit, index past the palette reads black",
         {40, 2, 1, 8, 0, {0xFFFFFF}, {}, {bytes({0, 200})}},
         {W, K}},
        {"24 bit, bottom-up, rows padded",
         {40, 1, 2, 24, 0, {}, {}, {bytes({0xFF, 0, 0}), bytes({0x33, 0x22, 0x11})}},
         {0xFF112233, B}},
        {"24 bit, four pixels at a time and a tail",
         {40, 6, 1, 24, 0, {}, {}, {bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18})}},
         {0xFF030201, 0xFF060504, 0xFF090807, 0xFF0C0B0A, 0xFF0F0E0D, 0xFF121110}},
        {"32 bit BI_RGB ignores the fourth byte",
         {40, 2, 1, 32, 0, {}, {}, {bytes({0, 0, 0xFF, 0x00, 0x10, 0x20, 0x30, 0x77})}},
         {R, 0xFF302010}},
        {"32 bit bitfields, red in the low byte",
         {40, 2, 1, 32, 3, {}, {0x000000FF, 0x0000FF00, 0x00FF0000}, {bytes({0xFF, 0, 0, 0, 0x11, 0x22, 0x33, 0})}},
         {R, 0xFF112233}},
        {"32 bit bitfields, 10 bits a channel in a V4 header",
         {108, 1, 1, 32, 3, {}, {0x3FF00000, 0x000FFC00, 0x000003FF}, {bytes({0xFF, 0x03, 0xF0, 0x3F})}},
         {0xFFFF00FF}},
        {"32 bit bitfields, 5-6-5 widened to 8 bits",
         {40, 1, 1, 32, 3, {}, {0xF800, 0x07E0, 0x001F}, {bytes({0x1F, 0xF8, 0, 0})}},
         {0xFFFF00FF}},
        {"core header, 8 bit with 3-byte palette entries",
         {12, 2, 1, 8, 0, {0x00FF00, 0x0000FF}, {}, {bytes({1, 0})}},
         {B, G}},
        {"V5 header, 24 bit",
         {124, 2, -1, 24, 0, {}, {}, {bytes({0, 0, 0xFF, 0xFF, 0xFF, 0xFF})}},
         {R, W}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = decodeBmp(c.layout.build());
        ASSERT_TRUE(image.ok()) << image.error().toStdString();
        // Every depth decodes to opaque RGB32, including 32-bit BI_RGB whose fourth byte is
        // dropped, and a negative height gives its absolute value.
        EXPECT_EQ(image->format(), QImage::Format_RGB32);
        EXPECT_EQ(image->width(), c.layout.width);
        EXPECT_EQ(image->height(), std::abs(c.layout.height));
        EXPECT_EQ(pixelsOf(*image), c.expected);
    }
}

// checkBmp refuses exactly what decodeBmp refuses, with the same text.
TEST(BmpDecode, MalformedInputGivesAnErrorNamingTheFault) {
    // Four 24-bit pixels make 12-byte rows with no padding, so the file is 54 + 36 = 90 bytes and
    // cutting even one byte leaves the pixel data short.
    const BmpLayout good{40, 4, 3, 24, 0, {}, {}, {QByteArray(12, 'a'), QByteArray(12, 'b'), QByteArray(12, 'c')}};
    const QByteArray valid = good.build();
    ASSERT_TRUE(decodeBmp(valid).ok());
    EXPECT_TRUE(checkBmp(valid).ok());
    // `with` edits the finished bytes of the valid file. `variant` edits the layout and rebuilds
    // it, for cases whose offsets and sizes must stay consistent.
    auto with = [&](std::function<void(QByteArray&)> change) { QByteArray b = valid; change(b); return b; };
    auto variant = [&](std::function<void(BmpLayout&)> change) { BmpLayout s = good; change(s); return s.build(); };

    struct Case { const char* name; QByteArray input; const char* expected; };
    // Each case edits one header field at its offset and names a fragment the error must contain;
    // the offsets are 10 for the pixel offset, 14 for header size, 18 for width, 22 for height, 26
    // for planes, 28 for bit count and 30 for compression. 20000 × 20000 is 400 million pixels,
    // over the 300 million allowed. INT_MIN as a height has no positive 32-bit counterpart, and it
    // is expected to hit the size limit.
    const std::vector<Case> cases = {
        {"empty", QByteArray(), "文件太短"},
        {"ten bytes", valid.left(10), "文件太短"},
        {"no signature", with([](QByteArray& b) { b[0] = 'P'; }), "标识"},
        {"info header cut off", valid.left(30), "信息头不完整"},
        {"pixels cut off by one byte", valid.left(valid.size() - 1), "像素数据不完整"},
        {"offset past the end", with([](QByteArray& b) { put32(b, 10, quint32(b.size() + 10)); }), "超出文件末尾"},
        {"offset inside the header", with([](QByteArray& b) { put32(b, 10, 20); }), "位于文件头内"},
        {"header size 64", with([](QByteArray& b) { put32(b, 14, 64); }), "信息头长度"},
        {"header size 4 GB", with([](QByteArray& b) { put32(b, 14, 0xFFFFFFFF); }), "信息头长度"},
        {"zero width", with([](QByteArray& b) { put32(b, 18, 0); }), "宽度"},
        {"negative width", with([](QByteArray& b) { put32(b, 18, quint32(-4)); }), "宽度"},
        {"zero height", with([](QByteArray& b) { put32(b, 22, 0); }), "高度为 0"},
        {"side over 30000", with([](QByteArray& b) { put32(b, 18, 30001); }), "超出限制"},
        {"area over 300 MP", with([](QByteArray& b) { put32(b, 18, 20000); put32(b, 22, 20000); }), "超出限制"},
        {"most negative height", with([](QByteArray& b) { put32(b, 22, quint32(INT_MIN)); }), "超出限制"},
        {"height beyond the bytes", with([](QByteArray& b) { put32(b, 22, 1000); }), "像素数据不完整"},
        {"top-down height beyond the bytes", with([](QByteArray& b) { put32(b, 22, quint32(-1000)); }), "像素数据不完整"},
        {"two planes", with([](QByteArray& b) { put16(b, 26, 2); }), "位面数"},
        {"16 bits", with([](QByteArray& b) { put16(b, 28, 16); }), "16 位色深"},
        {"0 bits", with([](QByteArray& b) { put16(b, 28, 0); }), "0 位色深"},
        {"run-length compressed", with([](QByteArray& b) { put32(b, 30, 1); }), "压缩"},
        {"masks with 24 bits", with([](QByteArray& b) { put32(b, 30, 3); }), "掩码"},
        {"empty mask", variant([](BmpLayout& s) { s.bits = 32; s.compression = 3; s.masks = {0xFF0000, 0, 0xFF}; }), "绿色颜色掩码为空"},
        {"split mask", variant([](BmpLayout& s) { s.bits = 32; s.compression = 3; s.masks = {0xF0F00000, 0xFF00, 0xFF}; }),
         "红色颜色掩码不连续"},
        {"8 bits without room for a palette", variant([](BmpLayout& s) { s.bits = 8; }), "缺少调色板"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = decodeBmp(c.input);
        ASSERT_FALSE(image.ok());
        EXPECT_TRUE(image.error().contains(QString::fromUtf8(c.expected))) << image.error().toStdString();
        // The check path must give the same text as a full decode, not just the same failure.
        EXPECT_EQ(checkBmp(c.input).error(), image.error());
    }
}

TEST(BmpEncode, WritesA24BitBottomUpFileThatDecodesToTheSamePixels) {
    QImage image(7, 5, QImage::Format_RGB32); // 21 bytes a row: 3 bytes of padding
    QRandomGenerator rng(20240507);  // fixed, so a failure shows the same pixels again
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, 0xFF000000u | (rng.generate() & 0xFFFFFF));
    image.setDotsPerMeterX(11811); // 300 dpi
    image.setDotsPerMeterY(11811);

    const QByteArray file = encodeBmp(image);
    // Seven 24-bit pixels take 21 bytes padded to 24, so five rows plus the 54 header bytes make
    // 174 bytes.
    ASSERT_EQ(file.size(), 54 + 24 * 5);
    EXPECT_EQ(file.left(2), QByteArray("BM"));
    EXPECT_EQ(get32(file, 2), quint32(file.size()));
    EXPECT_EQ(get32(file, 10), 54u);
    EXPECT_EQ(get32(file, 14), 40u);
    EXPECT_EQ(get32(file, 22), 5u); // positive: bottom-up
    // Only the low 16 bits at offset 28 are the bit count; the next two bytes belong to the
    // compression field.
    EXPECT_EQ(get32(file, 28) & 0xFFFF, 24u);
    // Offset 34 holds the size of the pixel data, 24 × 5 = 120, and offset 38 holds the horizontal
    // pixels per metre.
    EXPECT_EQ(get32(file, 34), 24u * 5);
    EXPECT_EQ(get32(file, 38), 11811u);
    // The first stored row is the bottom one, each pixel blue byte first, padding zeroed.
    for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, 4);
        EXPECT_EQ(file.mid(54 + 3 * x, 3), bytes({qBlue(p), qGreen(p), qRed(p)})) << "pixel " << x;
    }
    EXPECT_EQ(file.mid(54 + 21, 3), QByteArray(3, '\0'));

    auto back = decodeBmp(file);
    ASSERT_TRUE(back.ok()) << back.error().toStdString();
    EXPECT_EQ(pixelsOf(*back), pixelsOf(image));
    // The resolution written at offset 38 survives the round trip.
    EXPECT_EQ(back->dotsPerMeterX(), 11811);
}

TEST(BmpEncode, OtherFormatsAreConvertedAndNullGivesNothing) {
    QImage gray(3, 2, QImage::Format_Grayscale8);
    gray.fill(0x80);
    // The grayscale image is converted before writing, so mid grey 0x80 returns as equal red,
    // green and blue.
    auto back = decodeBmp(encodeBmp(gray));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->pixel(2, 1), 0xFF808080u);
    EXPECT_TRUE(encodeBmp(QImage()).isEmpty());
}

TEST(BmpDimensions, ReadsTheSizeFromTheHeadersAlone) {
    const BmpLayout layout{40, 30, -20, 24, 0, {}, {}, std::vector<QByteArray>(20, QByteArray(90, 'x'))};
    // Only the first 54 bytes, the file and info headers, are passed, and a height of -20 reports
    // as 20.
    auto size = bmpDimensions(layout.build().left(54));
    ASSERT_TRUE(size.ok()) << size.error().toStdString();
    EXPECT_EQ(*size, QSize(30, 20));
    // Twenty bytes end inside the info header, so no size can be read.
    EXPECT_FALSE(bmpDimensions(layout.build().left(20)).ok());
}

TEST(PictureSize, LimitsEachSideAndTheArea) {
    struct Case { qint64 w, h; bool ok; };
    // The limits are 30000 on each side and 300 million pixels in all. 30000 × 10000 sits exactly
    // at the limit and one more row exceeds it, and sides of 0 or below fail.
    for (const Case& c : std::vector<Case>{{1, 1, true}, {30000, 10000, true}, {30001, 1, false}, {1, 30001, false},
                                           {30000, 10001, false}, {0, 5, false}, {5, -1, false}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        EXPECT_EQ(checkPictureSize(c.w, c.h).ok(), c.ok);
    }
}
