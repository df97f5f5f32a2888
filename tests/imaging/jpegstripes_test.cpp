#include "imaging/jpegstripes.h"

#include "imaging/imageconverter.h"

#include "support/pixeldifference.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRandomGenerator>
#include <thread>

using namespace vellumo;
using vellumo::test::meanChannelDifference;

namespace {

// Gradients with a sharp edge and grain, like a scanned page: every block has detail to code.
QImage grainyPage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator grain(7);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int n = int(grain.bounded(24));
            row[x] = qRgb((x * 200 / width + n) & 0xFF, (y * 200 / height + n) & 0xFF, x < width / 2 ? 40 + n : 200 + n);
        }
    }
    return image;
}

QImage decoded(const QByteArray& jpeg) {
    return QImage::fromData(jpeg, "JPEG").convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Stripes encoded alone and joined decode to exactly the pixels of the picture encoded whole:
// a wrong restart number, interval, height or a stripe's stray end marker would show.
TEST(JpegStripes, JoinedStripesDecodeToThePixelsOfTheWholeEncoding) {
    const QImage page = grainyPage(700, 500); // small enough to be encoded on one thread
    const QByteArray whole = *encodeJpeg(page, 85);
    const int mcusPerRow = (700 + 15) / 16;
    for (const int stripeRows : {16, 160, 496}) {
        std::vector<QByteArray> stripes;
        for (int y = 0; y < page.height(); y += stripeRows)
            stripes.push_back(*encodeJpeg(page.copy(0, y, page.width(), std::min(stripeRows, page.height() - y)), 85));
        const std::optional<QByteArray> joined = joinJpegStripes(stripes, stripeRows / 16 * mcusPerRow, page.height());
        ASSERT_TRUE(joined) << stripeRows;
        const QImage expected = decoded(whole), got = decoded(*joined);
        ASSERT_EQ(got.size(), page.size()) << stripeRows;
        EXPECT_EQ(got, expected) << stripeRows << " rows a stripe";
    }
}

TEST(JpegStripes, RefusesWhatIsNotAStripeToJoin) {
    const QByteArray stripe = *encodeJpeg(grainyPage(64, 32), 85);
    EXPECT_FALSE(joinJpegStripes({}, 4, 32));
    EXPECT_FALSE(joinJpegStripes({stripe, QByteArray("not a jpeg")}, 4, 32));
    EXPECT_FALSE(joinJpegStripes({stripe.left(stripe.size() - 1)}, 4, 32)); // no end marker
    EXPECT_FALSE(joinJpegStripes({stripe}, 0, 32));
    EXPECT_FALSE(joinJpegStripes({stripe}, 4, 70000));
}

// A whole page goes through the striped encoder on a machine with several cores.
TEST(JpegStripes, APageEncodedInStripesDecodesCloseToItsPixels) {
    const QImage page = grainyPage(2480, 1100);
    const Result<QByteArray> jpeg = encodeJpeg(page, 85);
    ASSERT_TRUE(jpeg);
    if (std::thread::hardware_concurrency() >= 2) {
        EXPECT_TRUE(jpeg->contains(QByteArray("\xFF\xDD\x00\x04", 4))) << "no restart interval: not striped";
    }
    const QImage back = decoded(*jpeg);
    ASSERT_EQ(back.size(), page.size());
    EXPECT_LT(meanChannelDifference(back, page), 4.0);
}
