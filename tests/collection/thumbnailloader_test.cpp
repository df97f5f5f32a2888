/*
 * Checks the thumbnail loaders. loadThumbnail reads one file into an image whose longer side is 90
 * pixels. loadThumbnails does the same for a list and keeps a null image in place of any page that
 * fails. PreviewCache fits previews into a given box and keeps the most recently shown ones. The
 * test pictures are two colour bands, so channel order and orientation can be checked by sampling
 * near the top and bottom edges. Failures must come back as errors that name the path.
 */
#include "collection/thumbnailloader.h"
#include "imaging/bmpcodec.h"
#include "imaging/imageconverter.h"
#include "support/doubles.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace vellumo;
using vellumo::test::writeFileBytes;

namespace {

/// Red on top, blue below: a swapped channel order or a flipped picture shows at once.
QImage twoBands(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(220, 20, 20));
    for (int y = h / 2; y < h; ++y)
        std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)), w, qRgb(20, 20, 220));
    return image;
}

// Allows a difference of up to 39 per channel, so JPEG loss and scaling blur near the band edge
// still pass.
bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 && std::abs(qBlue(a) - qBlue(b)) < 40;
}

class ThumbnailLoader : public ::testing::Test {
protected:
    QString file(const char* name, const QByteArray& bytes) {
        const QString path = m_home.root() + QLatin1Char('/') + QString::fromLatin1(name);
        EXPECT_TRUE(writeFileBytes(path, bytes));
        return path;
    }
    vellumo::test::TempHome m_home;
};

TEST_F(ThumbnailLoader, EveryPictureKindGivesAThumbnailOfNinetyPixels) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QSize thumbnail;
    };
    // The expected sizes put the longer side at 90 and truncate the other. 2480×3508 gives
    // 2480·90/3508 = 63.6, so 63; 120×160 gives 67.5, so 67. The 40×60 picture is enlarged to
    // 60×90. The file named .png holds JPEG bytes and must still load.
    const Case cases[] = {
        {"a4.jpg", *encodeJpeg(twoBands(2480, 3508), 80), {63, 90}},
        {"small.jpg", *encodeJpeg(twoBands(40, 60), 95), {60, 90}},
        {"wide.png", *encodePng(twoBands(300, 100)), {90, 30}},
        {"scan.bmp", encodeBmp(twoBands(120, 160)), {67, 90}},
        {"named-wrongly.png", *encodeJpeg(twoBands(800, 600), 90), {90, 67}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto thumbnail = loadThumbnail(file(c.name, c.bytes));
        ASSERT_TRUE(thumbnail) << thumbnail.error().toStdString();
        EXPECT_EQ(thumbnail->size(), c.thumbnail);
        // Row 2 lies in the red half and row height−3 in the blue half, both away from the blended
        // middle.
        EXPECT_TRUE(near(thumbnail->pixel(c.thumbnail.width() / 2, 2), qRgb(220, 20, 20)));
        EXPECT_TRUE(near(thumbnail->pixel(c.thumbnail.width() / 2, c.thumbnail.height() - 3), qRgb(20, 20, 220)));
    }
}

// The PDF window shows a PNG page as it prints: transparency on white paper.
TEST_F(ThumbnailLoader, TransparentPartsOfAPngShowWhite) {
    QImage clear(120, 60, QImage::Format_ARGB32);
    clear.fill(qRgba(0, 0, 0, 0));
    const auto thumbnail = loadThumbnail(file("clear.png", vellumo::test::pngWithAlpha(clear)));
    ASSERT_TRUE(thumbnail.ok()) << thumbnail.error().toStdString();
    // A fully transparent PNG must come out white once alpha is dropped; (45, 20) is simply an
    // inner point.
    EXPECT_EQ(thumbnail->convertToFormat(QImage::Format_RGB32).pixel(45, 20), qRgb(255, 255, 255));
}

TEST_F(ThumbnailLoader, ManyPagesKeepTheirOrderAndAMissingOneStaysEmpty) {
    QStringList paths;
    for (int i = 0; i < 7; ++i) {
        const QByteArray name = QByteArray("page") + QByteArray::number(i) + ".jpg";
        paths << file(name.constData(), *encodeJpeg(twoBands(100 + 40 * i, 300), 85));
    }
    // The missing file goes in at index 3, so every later picture shifts by one; the expected
    // widths below undo that shift.
    paths.insert(3, m_home.root() + QStringLiteral("/missing.jpg"));
    const std::vector<QImage> thumbnails = loadThumbnails(paths);
    ASSERT_EQ(thumbnails.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        if (i == 3) {
            EXPECT_TRUE(thumbnails[3].isNull());
            continue;
        }
        const int w = 100 + 40 * (i < 3 ? i : i - 1);
        // Width is 100+40·k against height 300. Below 300 the height becomes 90: k = 0 gives
        // 30×90. From 300 up the width becomes 90: k = 6, width 340, gives 90×79.
        EXPECT_EQ(thumbnails[size_t(i)].size(), w < 300 ? QSize(w * 90 / 300, 90) : QSize(90, 300 * 90 / w)) << i;
    }
    // An empty list gives an empty result, not an error.
    EXPECT_TRUE(loadThumbnails({}).empty());
}

TEST_F(ThumbnailLoader, FilesThatAreNoUsablePictureAreRefusedByName) {
    QByteArray huge = *encodeJpeg(twoBands(16, 16), 90);
    const int frame = int(huge.indexOf("\xFF\xC0"));
    ASSERT_GT(frame, 0);
    // In a baseline JPEG frame header, the bytes at offsets 7 and 8 after the FF C0 marker are the
    // width, high byte first.
    huge[frame + 7] = char(40000 >> 8); // width 40000, beyond the picture limits
    huge[frame + 8] = char(40000 & 0xFF);
    QByteArray cut = *encodeJpeg(twoBands(200, 200), 90);
    // Forty bytes keep the start of the JPEG but cut it off long before the image data ends.
    cut.truncate(40);

    // The list covers a missing file, text bytes, an oversized frame, a truncated JPEG and a
    // folder. Each must be refused with its path in the message.
    const QString paths[] = {
        m_home.root() + QStringLiteral("/missing.jpg"),
        file("text.jpg", "not a picture"),
        file("huge.jpg", huge),
        file("cut.jpg", cut),
        m_home.root(),
    };
    for (const QString& path : paths) {
        const auto thumbnail = loadThumbnail(path);
        EXPECT_FALSE(thumbnail) << path.toStdString();
        EXPECT_TRUE(thumbnail.error().contains(path)) << thumbnail.error().toStdString();
    }
    // The oversized case must also say which limit it broke, through the size word in its message.
    EXPECT_TRUE(loadThumbnail(m_home.root() + QStringLiteral("/huge.jpg")).error().contains(QStringLiteral("尺寸")));
}

TEST_F(ThumbnailLoader, PreviewsAreFittedAndTheRecentOnesKept) {
    const QString tall = file("tall.jpg", *encodeJpeg(twoBands(2480, 3508), 80));
    const QString wide = file("wide.png", *encodePng(twoBands(600, 300)));
    const QString other = file("other.bmp", encodeBmp(twoBands(50, 50)));
    // The box is 284×400 with room for two previews. The tall scan fits by height: 2480·400/3508 =
    // 282.8, so 282×400. The 600×300 picture fits by width at 284×142.
    PreviewCache cache({284, 400}, 2);
    EXPECT_EQ(cache.preview(tall).size(), QSize(282, 400));
    EXPECT_EQ(cache.preview(wide).size(), QSize(284, 142));
    EXPECT_TRUE(cache.preview(QString()).isNull());

    // Shown again without reading the files: both are kept.
    ASSERT_TRUE(QFile::remove(tall) && QFile::remove(wide));
    // Both files are deleted, so these previews can only come from the cache.
    EXPECT_FALSE(cache.preview(tall).isNull());
    EXPECT_FALSE(cache.preview(wide).isNull());
    // A third file pushes out the least recently shown one (tall).
    EXPECT_EQ(cache.preview(other).size(), QSize(284, 284));
    EXPECT_FALSE(cache.preview(wide).isNull());
    EXPECT_TRUE(cache.preview(tall).isNull());
}

} // namespace
