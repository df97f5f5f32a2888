/*
 * Tests the converters that read a BMP file and write JPEG, PNG or BMP, along with the in-memory
 * encoders and imageFileSize. A fixture writes one 37 × 23 sample page into a temporary directory,
 * and each test converts from there. Tests check return codes, magic bytes, size, pixel difference
 * and that only the target appears. Failure cases also check that no target or temporary file is
 * left and that an old target survives; converting onto itself and large outputs are covered too.
 */
#include "imaging/imageconverter.h"

#include "imaging/bmpcodec.h"
#include "imaging/picture.h"
#include "imaging/inconsistentgifs.h"

#include "support/doubles.h"
#include "support/pixeldifference.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace vellumo;
using vellumo::test::fileBytes;
using vellumo::test::meanChannelDifference;
using vellumo::test::writeFileBytes;

namespace {

// Smooth colours with a sharp edge, like a scanned page: enough detail for an encoder to get wrong.
QImage sample(int width, int height) {
    // Red ramps across, green ramps down, and blue jumps from 40 to 220 at the middle column.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, x < width / 2 ? 40 : 220));
    return image;
}


// The luma sampling factors from a baseline JPEG's frame header (0x22 means 4:2:0).
int lumaSampling(const QByteArray& jpeg) {
    // Finds the first baseline frame marker, with -1 meaning none. The first component's sampling
    // byte sits 11 bytes in, after the marker (2), length (2), precision (1), height (2), width
    // (2), component count (1) and the component's id (1).
    const int sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    return sof < 0 ? -1 : uchar(jpeg[sof + 11]);
}

struct Conversion {
    const char* name;
    const char* extension;
    std::function<int(const QString&, const QString&)> run;
    // The first bytes every output of this kind must start with.
    QByteArray magic;
    // The largest mean per-channel difference from the source allowed after a round trip: 3 for
    // lossy JPEG, 0 for the lossless formats.
    double allowedDifference;
};

std::vector<Conversion> conversions() {
    return {
        {"JPEG quality 80", "jpg", [](const QString& s, const QString& t) { return convertBmpToJpeg(s, t, 80); },
         QByteArray("\xFF\xD8\xFF", 3), 3.0},
        {"BMP", "bmp", convertBmpToBmp, QByteArray("BM"), 0.0},
        {"PNG", "png", convertBmpToPng, QByteArray("\x89PNG", 4), 0.0},
    };
}

class ImageConverterTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // Every test reads page.bmp from here, and the temporary directory goes away with the
        // fixture.
        ASSERT_TRUE(writeFileBytes(path("page.bmp"), encodeBmp(m_page)));
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    const QImage m_page = sample(37, 23);
};

} // namespace

TEST_F(ImageConverterTest, EachConversionWritesADecodableFileOfTheSameSize) {
    for (const Conversion& c : conversions()) {
        SCOPED_TRACE(c.name);
        const QString target = path(QStringLiteral("out.") + QLatin1String(c.extension));
        ASSERT_EQ(c.run(path("page.bmp"), target), kConversionOk);
        EXPECT_TRUE(fileBytes(target).startsWith(c.magic));
        EXPECT_EQ(imageFileSize(target), QSize(37, 23));
        auto picture = Picture::fromFile(target);
        ASSERT_TRUE(picture.ok()) << picture.error().toStdString();
        ASSERT_EQ(picture->image().size(), m_page.size());
        EXPECT_LE(meanChannelDifference(picture->image().convertToFormat(QImage::Format_RGB32), m_page), c.allowedDifference);
        // Only the target appears: no temporary file is left beside it.
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 2);
        QFile::remove(target);
    }
}

// The same picture stored top-down or bottom-up, with 24 or 32 bits a pixel.
QByteArray bmpOf(const QImage& image, int bits, bool topDown) {
    // The stride rounds a row up to four bytes: 37 pixels take 111 bytes at 24 bits, padded to
    // 112, and 148 bytes at 32 bits.
    const int w = image.width(), h = image.height(), stride = (w * bits / 8 + 3) & ~3;
    // encodeBmp supplies the 54 header bytes, and only the size, the height sign and the bit count
    // are rewritten. The fourth byte of each 32-bit pixel stays zero.
    QByteArray b = encodeBmp(image).left(54);
    b.resize(54 + stride * h, '\0');
    auto put32 = [&](int at, quint32 v) { for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i)); };
    put32(2, quint32(b.size()));
    put32(22, quint32(topDown ? -h : h));
    b[28] = char(bits);
    for (int y = 0; y < h; ++y) {
        // Bottom-up files store the last image row first.
        char* row = b.data() + 54 + stride * (topDown ? y : h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(x, y);
            char* px = row + x * bits / 8;
            px[0] = char(qBlue(p)); px[1] = char(qGreen(p)); px[2] = char(qRed(p));
        }
    }
    return b;
}

TEST_F(ImageConverterTest, SourcesOfEveryLayoutConvertToTheSamePixels) {
    // For the 8-bit file, the expected picture is this palette-reduced page, not the original.
    QImage indexed = m_page.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QByteArray eightBit;
    QBuffer buffer(&eightBit);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && indexed.save(&buffer, "BMP"));
    // Byte 28 is the low byte of the bit count, confirming that an 8-bit palette file was written.
    ASSERT_EQ(eightBit[28], 8);
    struct Case { const char* name; QByteArray bmp; QImage expected; };
    const std::vector<Case> cases = {
        {"24 bit bottom-up", bmpOf(m_page, 24, false), m_page},
        {"24 bit top-down", bmpOf(m_page, 24, true), m_page},
        {"32 bit top-down", bmpOf(m_page, 32, true), m_page},
        {"8 bit palette", eightBit, indexed.convertToFormat(QImage::Format_RGB32)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFileBytes(path("source.bmp"), c.bmp));
        ASSERT_EQ(convertBmpToPng(path("source.bmp"), path("out.png")), kConversionOk);
        // PNG and BMP are lossless, so their decoded pixels must equal the expected picture
        // exactly.
        EXPECT_EQ(Picture::fromFile(path("out.png"))->image().convertToFormat(QImage::Format_RGB32), c.expected);
        ASSERT_EQ(convertBmpToBmp(path("source.bmp"), path("out.bmp")), kConversionOk);
        EXPECT_EQ(decodeBmp(fileBytes(path("out.bmp"))).value(), c.expected);
        // Rows read in place from the file must encode exactly as the decoded picture does.
        ASSERT_EQ(convertBmpToJpeg(path("source.bmp"), path("out.jpg"), 95), kConversionOk);
        EXPECT_EQ(fileBytes(path("out.jpg")), encodeJpeg(c.expected, 95).value());
    }
}

TEST_F(ImageConverterTest, JpegQualityAndSubsamplingTakeEffect) {
    ASSERT_EQ(convertBmpToJpeg(path("page.bmp"), path("low.jpg"), 10), kConversionOk);
    ASSERT_EQ(convertBmpToJpeg(path("page.bmp"), path("high.jpg"), 100), kConversionOk);
    const QByteArray low = fileBytes(path("low.jpg"));
    const QByteArray high = fileBytes(path("high.jpg"));
    EXPECT_LT(low.size(), high.size());
    // Even at quality 100 the luma factors read 0x22, so chroma stays subsampled.
    EXPECT_EQ(lumaSampling(high), 0x22);
    EXPECT_LT(meanChannelDifference(Picture::fromBytes(high)->image().convertToFormat(QImage::Format_RGB32), m_page),
              meanChannelDifference(Picture::fromBytes(low)->image().convertToFormat(QImage::Format_RGB32), m_page));
}

TEST_F(ImageConverterTest, FailuresReturnTheirCodeAndLeaveNoFileAtTheTarget) {
    ASSERT_TRUE(writeFileBytes(path("text.bmp"), "hello, not a picture"));
    ASSERT_TRUE(writeFileBytes(path("cut.bmp"), encodeBmp(m_page).left(300)));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder"));
    struct Case { const char* name; QString source; QString target; int quality; int expected; };
    // In both NUL cases the path before the NUL names a usable file: page.bmp exists and a.out
    // could be written. Each must still fail with its code.
    const std::vector<Case> cases = {
        {"missing source", path("absent.bmp"), path("a.out"), 80, kConversionSourceUnreadable},
        {"source is a folder", path("folder"), path("a.out"), 80, kConversionSourceUnreadable},
        {"source is not a BMP", path("text.bmp"), path("a.out"), 80, kConversionSourceInvalid},
        {"truncated BMP", path("cut.bmp"), path("a.out"), 80, kConversionSourceInvalid},
        {"target folder missing", path("page.bmp"), path("absent/a.out"), 80, kConversionTargetUnwritable},
        {"target is a folder", path("page.bmp"), path("folder"), 80, kConversionTargetUnwritable},
        {"NUL in the source", path("page.bmp") + QChar(u'\0') + QStringLiteral(".x"), path("a.out"), 80,
         kConversionSourceUnreadable},
        {"NUL in the target", path("page.bmp"), path("a.out") + QChar(u'\0') + QStringLiteral("/x"), 80,
         kConversionTargetUnwritable},
        {"quality 0", path("page.bmp"), path("a.out"), 0, kConversionBadQuality},
        {"quality 101", path("page.bmp"), path("a.out"), 101, kConversionBadQuality},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(convertBmpToJpeg(c.source, c.target, c.quality), c.expected);
        // The PNG and BMP converters take no quality, so only cases at quality 80 run them as
        // well.
        if (c.quality == 80) {
            EXPECT_EQ(convertBmpToPng(c.source, c.target), c.expected);
            EXPECT_EQ(convertBmpToBmp(c.source, c.target), c.expected);
        }
        EXPECT_FALSE(QFileInfo(c.target).isFile());
        EXPECT_TRUE(QFileInfo(path("folder")).isDir());
        // Three files are expected throughout: page.bmp, text.bmp and cut.bmp; the folder is not
        // counted by the Files filter.
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 3) << "a temporary file was left behind";
    }
}

TEST_F(ImageConverterTest, AFailedConversionKeepsTheOldTarget) {
    ASSERT_TRUE(writeFileBytes(path("old.jpg"), "previous content"));
    // Failing on a missing source leaves the existing target's bytes as they were.
    EXPECT_EQ(convertBmpToJpeg(path("absent.bmp"), path("old.jpg"), 80), kConversionSourceUnreadable);
    EXPECT_EQ(fileBytes(path("old.jpg")), QByteArray("previous content"));
    // Converting a file onto itself works: it is read whole before the target is replaced.
    EXPECT_EQ(convertBmpToBmp(path("page.bmp"), path("page.bmp")), kConversionOk);
    EXPECT_EQ(decodeBmp(fileBytes(path("page.bmp"))).value(), m_page);
}

TEST_F(ImageConverterTest, OutputThatOutgrowsManyBuffersArrivesWhole) {
    // Grey noise at quality 100 compresses badly: the output grows through several buffer
    // sizes. Grey, so chroma subsampling loses nothing and any lost or doubled byte shows.
    QImage noise(700, 500, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < noise.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            row[x] = 0xFF000000u | 0x010101u * ((state = state * 1664525u + 1013904223u) >> 24);
    }
    ASSERT_TRUE(writeFileBytes(path("noise.bmp"), encodeBmp(noise)));
    ASSERT_EQ(convertBmpToJpeg(path("noise.bmp"), path("noise.jpg"), 100), kConversionOk);
    const QByteArray jpeg = fileBytes(path("noise.jpg"));
    // Over 512 KiB of output ending in the JPEG end-of-image marker shows that nothing was cut off
    // at a buffer boundary.
    EXPECT_GT(jpeg.size(), 512 * 1024);
    EXPECT_TRUE(jpeg.endsWith("\xFF\xD9"));
    // The file writer must produce the same bytes as the in-memory encoder.
    EXPECT_EQ(jpeg, encodeJpeg(noise, 100).value());
    const QImage decoded = QImage::fromData(jpeg, "JPEG").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(decoded.size(), noise.size());
    EXPECT_LT(meanChannelDifference(decoded, noise), 2.0);
}

TEST_F(ImageConverterTest, InMemoryEncodersRefuseWhatTheyCannotEncode) {
    // A null image and quality 0 are refused; the failure test shows quality must lie between 1
    // and 100.
    EXPECT_FALSE(encodeJpeg(QImage(), 80).ok());
    EXPECT_FALSE(encodeJpeg(m_page, 0).ok());
    EXPECT_FALSE(encodePng(QImage()).ok());
    // Any input format is accepted: a grey picture comes back grey.
    QImage gray(5, 4, QImage::Format_Grayscale8);
    gray.fill(100);
    auto png = encodePng(gray);
    ASSERT_TRUE(png.ok());
    EXPECT_EQ(QImage::fromData(*png).pixel(4, 3), qRgb(100, 100, 100));
}

TEST_F(ImageConverterTest, ImageFileSizeReadsHeadersOnly) {
    // A BMP whose pixel data is cut off still reports its size: only the header is read.
    ASSERT_TRUE(writeFileBytes(path("header.bmp"), encodeBmp(m_page).left(54)));
    ASSERT_TRUE(writeFileBytes(path("text.txt"), "plain words"));
    ASSERT_TRUE(writeFileBytes(path("empty.png"), QByteArray()));
    ASSERT_TRUE(writeFileBytes(path("screen.gif"), testgifs::kScreenWiderThanReported));
    // No size is expected for anything that does not read as a picture, including a missing file,
    // plain text, an empty file and a folder.
    struct Case { const char* name; QString file; std::optional<QSize> expected; };
    const std::vector<Case> cases = {
        {"BMP", path("page.bmp"), QSize(37, 23)},
        {"BMP header alone", path("header.bmp"), QSize(37, 23)},
        {"missing", path("absent.png"), std::nullopt},
        {"text", path("text.txt"), std::nullopt},
        {"empty", path("empty.png"), std::nullopt},
        // No size the picture does not decode to.
        {"GIF screen wider than its reported size", path("screen.gif"), std::nullopt},
        {"folder", m_dir.path(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(imageFileSize(c.file), c.expected);
    }
}
