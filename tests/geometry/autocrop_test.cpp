#include "geometry/autocrop.h"
#include "support/photosonbed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vellumo;
using vellumo::test::bed;
using vellumo::test::LaidPhoto;
using vellumo::test::photosOnBed;

namespace {

/// The found item nearest to where the photo lies.
const FoundItem* nearest(const std::vector<FoundItem>& found, const LaidPhoto& photo) {
    const FoundItem* best = nullptr;
    for (const FoundItem& item : found)
        if (!best || QLineF(item.centre, photo.centre).length() < QLineF(best->centre, photo.centre).length())
            best = &item;
    return best;
}

void expectFound(const std::vector<FoundItem>& found, const std::vector<LaidPhoto>& photos) {
    ASSERT_EQ(found.size(), photos.size());
    for (const LaidPhoto& photo : photos) {
        SCOPED_TRACE(testing::Message() << "photo at " << photo.centre.x() << "," << photo.centre.y() << " turned "
                                        << photo.angle);
        const FoundItem* item = nearest(found, photo);
        EXPECT_NEAR(item->centre.x(), photo.centre.x(), 2);
        EXPECT_NEAR(item->centre.y(), photo.centre.y(), 2);
        EXPECT_NEAR(item->size.width(), photo.size.width(), 2);
        EXPECT_NEAR(item->size.height(), photo.size.height(), 2);
        EXPECT_NEAR(item->angle, photo.angle, 0.2);
    }
}

const std::vector<LaidPhoto> kThreePhotos = {
    {{330, 320}, {460, 300}, 7.5},
    {{880, 360}, {300, 420}, -12.25},
    {{620, 1100}, {640, 420}, 31, QColor(30, 120, 60)},
};

struct BedCase {
    const char* name;
    int grey;
    int noise;
};

class FoundOnBed : public testing::TestWithParam<BedCase> {};

TEST_P(FoundOnBed, EveryTurnedPhotoIsFoundWithItsBoxAndAngle) {
    const QImage page = photosOnBed(bed(1240, 1600, GetParam().grey, GetParam().noise), kThreePhotos);
    expectFound(findItems(page), kThreePhotos);
}

INSTANTIATE_TEST_SUITE_P(Beds, FoundOnBed,
                         testing::Values(BedCase{"white", 255, 0}, BedCase{"noisyGrey", 170, 12},
                                         BedCase{"noisyWhite", 245, 8}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(AutoCrop, TheCapturedEmptyBedIsTheReferenceWhereItExists) {
    // A bed darker towards the right, as a lamp's fall-off makes it: no single colour is "the bed",
    // and a photo of the bed's right-hand grey lies on its bright left.
    QImage empty = bed(1000, 800, 0, 0);
    for (int x = 0; x < empty.width(); ++x)
        for (int y = 0; y < empty.height(); ++y)
            empty.setPixel(x, y, qRgb(250 - x / 5, 250 - x / 5, 250 - x / 5));
    const std::vector<LaidPhoto> photos = {{{300, 400}, {360, 260}, -4, QColor(60, 60, 60)}};
    const QImage page = photosOnBed(empty, photos);
    expectFound(findItems(page, empty), photos);
    EXPECT_EQ(findItems(empty, empty).size(), 0u) << "the empty bed holds nothing";
}

TEST(AutoCrop, ACardCutOffByThePageKeepsTheAngleOfItsOtherEdges) {
    // Upright, running off the left edge: what is on the page is found.
    const QImage page = photosOnBed(bed(900, 700, 255, 0), {{{100, 200}, {400, 250}, 0}});
    const std::vector<FoundItem> found = findItems(page);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0].size.width(), 300, 2);
    EXPECT_NEAR(found[0].size.height(), 250, 2);
    EXPECT_NEAR(found[0].centre.x(), 150, 2);
    EXPECT_NEAR(found[0].angle, 0, 0.2);

    // Turned, with a corner just over the top edge: the angle comes from the edges on the page.
    const QImage corner = photosOnBed(bed(900, 700, 255, 0), {{{450, 200}, {340, 220}, 9}});
    const std::vector<FoundItem> turned = findItems(corner);
    ASSERT_EQ(turned.size(), 1u);
    EXPECT_NEAR(turned[0].angle, 9, 0.2);
}

TEST(AutoCrop, NothingIsFoundWhereNothingStandsOutFromTheBed) {
    const QImage darkOnDark = photosOnBed(bed(800, 600, 40, 6), {{{400, 300}, {300, 200}, 5, QColor(52, 52, 52), false}});
    EXPECT_TRUE(findItems(darkOnDark).empty());
    EXPECT_TRUE(findItems(bed(800, 600, 255, 0)).empty());
    EXPECT_TRUE(findItems(QImage()).empty());
    // Specks of dust are no cards.
    QImage dust = bed(800, 600, 255, 0);
    for (int i = 0; i < 40; ++i)
        dust.setPixel(20 * i + 5, 13 * i + 7, qRgb(0, 0, 0));
    EXPECT_TRUE(findItems(dust).empty());
}

TEST(AutoCrop, TwoPhotosThreePixelsApartStayTwo) {
    // Parallel, turned alike; the gap between their facing edges is 3 px wide.
    const double angle = 6;
    const double rad = angle * M_PI / 180;
    const QPointF first(300, 300);
    const double step = 200 + 3; // half widths 100 + 100, plus the gap
    const QPointF second = first + QPointF(step * std::cos(rad), step * std::sin(rad));
    const std::vector<LaidPhoto> photos = {{first, {200, 260}, angle}, {second, {200, 260}, angle, QColor(150, 40, 40)}};
    for (const auto& [grey, noise] : {std::pair{255, 0}, std::pair{170, 12}}) {
        SCOPED_TRACE(grey);
        expectFound(findItems(photosOnBed(bed(800, 700, grey, noise), photos)), photos);
    }
}

TEST(AutoCrop, AFoundItemIsCutOutUpright) {
    const LaidPhoto photo{{400, 330}, {400, 240}, -17};
    const QImage page = photosOnBed(bed(800, 700, 255, 0), {photo});
    const std::vector<FoundItem> found = findItems(page);
    ASSERT_EQ(found.size(), 1u);
    const Result<QImage> cut = cutItem(page, found[0]);
    ASSERT_TRUE(cut.ok()) << cut.error().toStdString();
    EXPECT_NEAR(cut->width(), 400, 2);
    EXPECT_NEAR(cut->height(), 240, 2);
    // The red band runs down the whole left quarter; the body's colour fills the rest.
    for (int y = 10; y < cut->height() - 10; y += 20) {
        EXPECT_EQ(QColor(cut->pixel(40, y)).red(), 200) << "row " << y;
        EXPECT_EQ(QColor(cut->pixel(cut->width() - 10, y)), photo.colour) << "row " << y;
    }
    EXPECT_FALSE(cutItem(QImage(), found[0]).ok());
}

} // namespace
