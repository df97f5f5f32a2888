/*
 * Tests PromotionReel's rotation of promotion pictures. With two entries it shows nothing at load,
 * then emits pictureShown at each interval with current() stepping 1, 2, 1. With one entry it
 * shows that entry at once and never turns. linkToOpen gives the shown entry's link, gives the
 * fallback when nothing is loaded, and gives an empty URL when entries are loaded but none is
 * shown yet.
 */
#include "support/scopedenv.h"
#include "updates/promotionreel.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

std::vector<PromotionEntry> entries(int count) {
    std::vector<PromotionEntry> list;
    for (int n = 1; n <= count; ++n) {
        QImage picture(2, 2, QImage::Format_RGB32);
        picture.fill(QColor(n * 40, 0, 0));
        list.push_back({picture, QUrl(QStringLiteral("https://shop.example/%1").arg(n))});
    }
    return list;
}

// Two entries: nothing at first, then a turn every 3 s (scaled to 30 ms), wrapping back to the first.
TEST(PromotionReel, TwoEntriesTakeTurnsAndWrap) {
    // A scale of 0.01 turns the 3 s interval into 30 ms. The ≥ 29 checks below allow a millisecond
    // of timer rounding.
    ScopedEnv scale("VELLUMO_TIME_SCALE", "0.01");
    PromotionReel reel;
    std::vector<std::pair<int, qint64>> shown;
    QElapsedTimer clock;
    QObject::connect(&reel, &PromotionReel::pictureShown,
                     [&](const QImage&) { shown.emplace_back(reel.current(), clock.elapsed()); });
    clock.start();
    reel.load(entries(2));
    // current() is 0 until something is shown, and the first shown entry reports 1.
    EXPECT_EQ(reel.current(), 0);
    EXPECT_TRUE(shown.empty());
    const QUrl fallback(QStringLiteral("https://fallback.example/"));
    // While entries are loaded but none is shown, the result is empty rather than the fallback,
    // unlike the unloaded reel in the next test.
    EXPECT_TRUE(reel.linkToOpen(fallback).isEmpty()) << "nothing on show yet opens nothing";
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() >= 3; }, 5000));
    EXPECT_EQ(shown[0].first, 1);
    EXPECT_EQ(shown[1].first, 2);
    EXPECT_EQ(shown[2].first, 1);
    EXPECT_GE(shown[0].second, 29);
    EXPECT_GE(shown[1].second - shown[0].second, 29);
    EXPECT_EQ(reel.linkToOpen(fallback).toString().left(21), QStringLiteral("https://shop.example/"));
    // After stop(), 100 ms covers more than three intervals without a single further pictureShown.
    reel.stop();
    const std::size_t before = shown.size();
    QTest::qWait(100);
    EXPECT_EQ(shown.size(), before);
}

TEST(PromotionReel, OneEntryShowsAtOnceAndNoneOpensTheFallback) {
    PromotionReel reel;
    int shows = 0;
    QObject::connect(&reel, &PromotionReel::pictureShown, [&](const QImage&) { ++shows; });
    const QUrl fallback(QStringLiteral("https://fallback.example/"));
    // Before load, nothing is loaded, so the fallback is returned.
    EXPECT_EQ(reel.linkToOpen(fallback), fallback);
    reel.load(entries(1));
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(reel.current(), 1);
    EXPECT_FALSE(reel.turning());
    EXPECT_EQ(reel.linkToOpen(fallback), QUrl(QStringLiteral("https://shop.example/1")));
}

} // namespace
} // namespace vellumo::test
