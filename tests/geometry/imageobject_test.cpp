/*
 * Checks ImageObject, which holds one picture at a time. loadBytes reads any BMP layout the
 * decoder accepts, saveBytes writes the picture back as plain 24-bit BMP, release empties the
 * object, and correct finds and removes the skew of text. An empty object, or one whose last load
 * failed, measures -1 on both sides and refuses saving and correcting. The skew tests build a
 * synthetic text page turned by a known angle and use Leptonica's own skew finder, through
 * measuredSkew, both to confirm the fixture and to judge the result.
 */
#include "geometry/imageobject.h"
#include "imaging/bmpcodec.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QtEndian>

#include <leptonica/allheaders.h>

#include <cmath>

using namespace vellumo;

namespace {

QImage noise(int width, int height, quint32 seed) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, 0xFF000000u | random.generate());
    image.setDotsPerMeterX(11811);
    image.setDotsPerMeterY(5906);
    return image;
}

// Encodes with Qt's own writer rather than encodeBmp, which yields layouts encodeBmp does not
// write, such as 8-bit BMP.
QByteArray savedAs(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

/// A page of "text": lines of dark word blocks on white, at 150 dpi, turned by `degrees` about
/// its centre on a page of the same size.
QImage textPage(double degrees) {
    QImage straight(1240, 1754, QImage::Format_RGB32);
    straight.fill(Qt::white);
    QRandomGenerator random(42);
    QPainter ink(&straight);
    // Word blocks are 14 pixels high in lines every 36 pixels, 20 to 89 pixels wide with 12-pixel
    // gaps. The fixed seed makes the page the same on every run.
    for (int y = 150; y < 1600; y += 36) {
        for (int x = 120; x < 1100;) {
            const int word = 20 + int(random.bounded(70));
            ink.fillRect(x, y, word, 14, QColor(20, 20, 30));
            x += word + 12;
        }
    }
    ink.end();
    QImage turned(straight.size(), QImage::Format_RGB32);
    turned.fill(Qt::white);
    QPainter paint(&turned);
    // The two translations make rotate turn the page about its centre rather than its origin.
    // Corners turned off the page are lost, and the uncovered areas stay white.
    paint.setRenderHint(QPainter::SmoothPixmapTransform);
    paint.translate(turned.width() / 2.0, turned.height() / 2.0);
    paint.rotate(degrees);
    paint.translate(-turned.width() / 2.0, -turned.height() / 2.0);
    paint.drawImage(0, 0, straight);
    return turned;
}

/// The skew Leptonica itself finds in BMP bytes, in degrees.
float measuredSkew(const QByteArray& bmp) {
    // Reads the BMP into a Pix, thresholds it to one bit at 128, and asks pixFindSkew for the
    // angle. Both Pix images are destroyed before the angle is returned.
    Pix* pix = pixReadMem(reinterpret_cast<const l_uint8*>(bmp.constData()), size_t(bmp.size()));
    Pix* binary = pixConvertTo1(pix, 128);
    l_float32 angle = NAN;
    l_float32 confidence = 0;
    pixFindSkew(binary, &angle, &confidence);
    pixDestroy(&binary);
    pixDestroy(&pix);
    return angle;
}

TEST(ImageObject, RoundTripsEveryBmpLayoutAsPlain24Bit) {
    const QImage image = noise(37, 23, 1);
    const QByteArray plain = encodeBmp(image);
    // Builds a top-down copy with a height field of -23 and the rows written from the last stored
    // row to the first.
    QByteArray topDown = plain.left(54);
    qToLittleEndian<qint32>(-23, topDown.data() + 22);
    for (int row = 22; row >= 0; --row)
        topDown += plain.mid(54 + row * bmp24Stride(37), bmp24Stride(37));
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8);
    // Every layout must save back as the plain bottom-up 24-bit file. For 8-bit input the expected
    // file is encodeBmp of the decoded picture, because the 256-colour conversion changes the
    // noise.
    struct Case { const char* what; QByteArray bytes; QByteArray expected; } cases[] = {
        {"24-bit", plain, plain},
        {"24-bit top-down", topDown, plain},
        {"8-bit", savedAs(indexed, "BMP"), encodeBmp(decodeBmp(savedAs(indexed, "BMP")).value())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImageObject object;
        ASSERT_TRUE(object.loadBytes(c.bytes).ok());
        EXPECT_EQ(object.width(), 37);
        EXPECT_EQ(object.height(), 23);
        const auto saved = object.saveBytes();
        ASSERT_TRUE(saved.ok());
        EXPECT_TRUE(*saved == c.expected);
    }
}

TEST(ImageObject, EmptyObjectMeasuresMinusOneAndRefusesWork) {
    ImageObject object;
    QByteArray truncated = encodeBmp(noise(20, 20, 2));
    truncated.chop(50);
    // Each round first loads a good picture, so the checks show that a failed load also drops the
    // picture loaded before it.
    for (const QByteArray& bad : {QByteArray("not a picture"), truncated}) {
        ASSERT_TRUE(object.loadBytes(encodeBmp(noise(5, 4, 3))).ok());
        const Status loaded = object.loadBytes(bad);
        ASSERT_FALSE(loaded.ok());
        EXPECT_TRUE(loaded.error().startsWith(QStringLiteral("无法载入图片："))) << loaded.error().toStdString();
        EXPECT_TRUE(object.isEmpty());
        EXPECT_EQ(object.width(), -1);
        EXPECT_EQ(object.height(), -1);
        EXPECT_FALSE(object.saveBytes().ok());
        EXPECT_FALSE(object.correct(1).ok());
    }
}

TEST(ImageObject, LoadingAgainReplacesThePictureAndReleaseEmpties) {
    ImageObject object;
    ASSERT_TRUE(object.loadBytes(encodeBmp(noise(5, 4, 3))).ok());
    const QByteArray second = encodeBmp(noise(9, 2, 4));
    ASSERT_TRUE(object.loadBytes(second).ok());
    EXPECT_EQ(object.width(), 9);
    // Saving returns exactly the second file, so nothing of the first picture is left.
    EXPECT_TRUE(object.saveBytes().value() == second);
    object.release();
    EXPECT_TRUE(object.isEmpty());
    EXPECT_EQ(object.height(), -1);
}

TEST(ImageObject, UnknownCorrectionModeLeavesThePicture) {
    const QByteArray page = encodeBmp(textPage(3));
    ImageObject object;
    ASSERT_TRUE(object.loadBytes(page).ok());
    // Mode 2 is refused, and the picture stays unchanged byte for byte.
    EXPECT_FALSE(object.correct(2).ok());
    EXPECT_TRUE(object.saveBytes().value() == page);
}

TEST(ImageObject, CorrectStraightensATextPageTurnedByThreeDegrees) {
    for (double degrees : {3.0, -3.0}) {
        SCOPED_TRACE(degrees);
        const QByteArray page = encodeBmp(textPage(degrees));
        // Guards the fixture: unless Leptonica sees about 3 degrees of skew in the page, the
        // checks below would prove nothing.
        ASSERT_NEAR(std::fabs(measuredSkew(page)), 3.0, 0.2) << "the fixture is not skewed as meant";
        ImageObject object;
        ASSERT_TRUE(object.loadBytes(page).ok());
        const auto found = object.correct();
        ASSERT_TRUE(found.ok()) << found.error().toStdString();
        // correct returns the angle it found; only its size is checked, not its sign.
        EXPECT_NEAR(std::fabs(*found), 3.0, 0.2);
        // Straightening keeps the page at its original size.
        EXPECT_EQ(object.width(), 1240);
        EXPECT_EQ(object.height(), 1754);
        EXPECT_NEAR(measuredSkew(object.saveBytes().value()), 0.0, 0.2);
    }
}

} // namespace
