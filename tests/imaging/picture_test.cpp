/*
 * Exercises Picture::fromBytes and Picture::fromFile over BMP, PNG, JPEG and GIF input. Small
 * helpers build a PNG chunk by chunk, with big-endian lengths and CRC-32 checksums, so a header
 * can claim any size with no pixel data to match. The tests check the sizes of accepted pictures,
 * that transparency is flattened onto white, and that each refusal carries the expected message
 * text. When loading from disk, that text must include the file's path.
 */
#include "imaging/picture.h"

#include "imaging/bmpcodec.h"
#include "imaging/imageconverter.h"
#include "imaging/inconsistentgifs.h"
#include "support/doubles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <vector>

using namespace vellumo;

namespace {

// Bitwise CRC-32 over the reflected polynomial 0xEDB88320, as PNG chunks use; it starts from all
// ones and is inverted at the end. 0u - (crc & 1u) is all ones when the low bit is set and zero
// otherwise, so the polynomial is XORed in only for a set bit.
quint32 crc32(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : data) {
        crc ^= uchar(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Emits v most significant byte first: 0x01020304 becomes bytes 01 02 03 04, the order PNG uses
// for lengths and dimensions.
QByteArray be32(quint32 v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (24 - 8 * i));
    return b;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
    // The checksum covers the type and data but not the length, so even an empty chunk carries a
    // CRC computed from its type alone.
    return be32(quint32(data.size())) + type + data + be32(crc32(type + data));
}

// A well-formed PNG header claiming any size, followed by an empty pixel-data chunk.
QByteArray pngHeader(quint32 width, quint32 height) {
    return QByteArray("\x89PNG\r\n\x1a\n", 8)
        + pngChunk("IHDR", be32(width) + be32(height) + QByteArray("\x08\x02\x00\x00\x00", 5))
        + pngChunk("IDAT", QByteArray()) + pngChunk("IEND", QByteArray());
}

// The smallest GIF: one transparent pixel (fromHex skips the spaces).
const QByteArray kGif = QByteArray::fromHex(
    "474946383961010001008000 00ffffff000000 21f90401000000 00 2c000000000100010000 0202440100 3b");

// A solid green 6x4 image with one red pixel at (5,3); a decoder that flipped rows or columns
// would move that pixel, and the PNG pixel check in the first test would fail.
QImage sample() {
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    image.setPixel(5, 3, qRgb(250, 0, 0));
    return image;
}

} // namespace

TEST(Picture, DecodesEachAcceptedFormat) {
    const QImage image = sample();
    struct Case { const char* name; QByteArray bytes; QSize size; };
    // The GIF case expects 1x1 because kGif is its own one-pixel picture, not an encoding of
    // sample().
    const std::vector<Case> cases = {
        {"BMP", encodeBmp(image), {6, 4}},
        {"PNG", encodePng(image).value(), {6, 4}},
        {"JPEG", encodeJpeg(image, 90).value(), {6, 4}},
        {"GIF", kGif, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = Picture::fromBytes(c.bytes);
        ASSERT_TRUE(picture.ok()) << picture.error().toStdString();
        EXPECT_EQ(QSize(picture->width(), picture->height()), c.size);
    }
    EXPECT_EQ(Picture::fromBytes(encodePng(image).value())->image().pixel(5, 3), qRgb(250, 0, 0));
}

// Pages are paper: a transparent pixel must come out as the white it prints on, not as the
// black its colour bytes hold, wherever the picture goes next (pages, composed pictures, PDF).
TEST(Picture, TransparencyIsLaidOnWhite) {
    QImage clear(3, 1, QImage::Format_ARGB32);
    clear.setPixel(0, 0, qRgba(0, 0, 0, 0));       // transparent black
    clear.setPixel(1, 0, qRgba(255, 0, 0, 128));   // half-covering red
    clear.setPixel(2, 0, qRgba(10, 20, 30, 255));  // opaque
    struct Case { const char* name; QByteArray bytes; std::vector<QRgb> expected; };
    const std::vector<Case> cases = {
        {"PNG with alpha", test::pngWithAlpha(clear), {qRgb(255, 255, 255), qRgb(255, 127, 127), qRgb(10, 20, 30)}},
        {"GIF with a transparent colour", kGif, {qRgb(255, 255, 255)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = Picture::fromBytes(c.bytes);
        ASSERT_TRUE(picture.ok()) << picture.error().toStdString();
        // Whatever alpha the input had, the result carries none. Each colour may differ from the
        // expected one by a summed channel error of 3. For example, red at alpha 128 over white
        // lands near 255,127,127.
        EXPECT_FALSE(picture->image().hasAlphaChannel());
        for (int x = 0; x < int(c.expected.size()); ++x) {
            const QRgb got = picture->image().pixel(x, 0);
            EXPECT_LE(std::abs(qRed(got) - qRed(c.expected[size_t(x)])) + std::abs(qGreen(got) - qGreen(c.expected[size_t(x)]))
                          + std::abs(qBlue(got) - qBlue(c.expected[size_t(x)])), 3)
                << x << ": " << std::hex << got;
        }
    }
}

// Each case names a substring the error must contain rather than the whole message, so the wording
// around that substring may change.
TEST(Picture, RefusesOtherContentOversizedHeadersAndDamage) {
    const QByteArray png = encodePng(sample()).value();
    QImage wide(40, 1, QImage::Format_RGB32);
    wide.fill(Qt::white);
    struct Case { const char* name; QByteArray bytes; const char* expected; };
    const std::vector<Case> cases = {
        {"empty", QByteArray(), "不是 BMP、JPEG、PNG 或 GIF 图片"},
        {"text", "just some words", "不是 BMP、JPEG、PNG 或 GIF 图片"},
        {"PNG header over the side limit", pngHeader(40000, 10), "超出限制"},
        {"PNG header over the area limit", pngHeader(20000, 20000), "超出限制"},
        {"PNG cut inside its header", png.left(30), "文件头无法读取"},
        {"PNG without pixel data", pngHeader(6, 4), "已损坏"},
        {"BMP with a bad depth", [] { QByteArray b = encodeBmp(sample()); b[28] = 7; return b; }(), "位色深"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = Picture::fromBytes(c.bytes);
        ASSERT_FALSE(picture.ok());
        EXPECT_TRUE(picture.error().contains(QString::fromUtf8(c.expected))) << picture.error().toStdString();
    }
}

TEST(Picture, RefusesGifsWhoseScreenIsNotTheSizeChecked) {
    // Refused before any pixel is decoded: the far larger screen is never filled.
    for (const QByteArray& gif : {testgifs::kScreenWiderThanReported, testgifs::kScreenFarBeyondReported}) {
        auto picture = Picture::fromBytes(gif);
        // The streamed size is evaluated only when the expectation fails, that is, only when the
        // picture did decode, so picture-> is never reached on an error result.
        EXPECT_FALSE(picture.ok()) << "decoded " << picture->width() << "x" << picture->height();
        if (!picture.ok()) {
            EXPECT_TRUE(picture.error().contains(QStringLiteral("尺寸不符"))) << picture.error().toStdString();
        }
    }
}

// Writes one valid PNG and one file of junk into a temporary folder. Both the junk file and a path
// that does not exist must fail with their own path named in the message.
TEST(Picture, LoadsFromAFileAndNamesTheFileWhenItCannot) {
    QTemporaryDir dir;
    const QString good = dir.filePath("p.png"), bad = dir.filePath("bad.png");
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(encodePng(sample()).value());
    f.close();
    QFile g(bad);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("garbage");
    g.close();

    auto picture = Picture::fromFile(good);
    ASSERT_TRUE(picture.ok()) << picture.error().toStdString();
    EXPECT_EQ(picture->width(), 6);
    for (const QString& path : {bad, dir.filePath("absent.gif")}) {
        auto failed = Picture::fromFile(path);
        ASSERT_FALSE(failed.ok());
        EXPECT_TRUE(failed.error().contains(path)) << failed.error().toStdString();
    }
}
