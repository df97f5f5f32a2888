/*
 * Checks the FakeScanner test double. A scripted acquisition is played back through queued
 * signals, so nothing arrives until the event loop runs. The settings in force at acquire() are
 * recorded for later inspection. A second test shows that an unscripted, silent scanner stays busy
 * until cancel() is called.
 */
#include "support/fakescanner.h"

#include <QCoreApplication>
#include <QImage>
#include <gtest/gtest.h>

using vellumo::test::FakeScanner;

TEST(FakeScanner, PlaysTheScriptThroughQueuedSignalsAndRecordsTheRequest) {
    FakeScanner scanner;
    scanner.sources = {"Flat", "Feeder"};
    // One script entry holds two BMP pages and a failure message, and the events list below
    // expects them in that order before the finish.
    scanner.script.push_back({{FakeScanner::bmpPage(3, 2, Qt::red), FakeScanner::bmpPage(4, 5)}, "卡纸"});
    QStringList events;
    QObject::connect(&scanner, &vellumo::Scanner::imageEvent, [&](const QByteArray& b) {
        const QImage image = QImage::fromData(b, "BMP");
        // Both pages must report 24 in that field, since the requested pixel type does not change
        // the pages' depth.
        events << QStringLiteral("page %1x%2 %3").arg(image.width()).arg(image.height()).arg(int(quint8(b.at(28))));  // the file's own bit count
    });
    QObject::connect(&scanner, &vellumo::Scanner::acquisitionFailed, [&](const QString& m) { events << "failed " + m; });
    QObject::connect(&scanner, &vellumo::Scanner::acquisitionFinished, [&] { events << "finished"; });

    scanner.refreshSources();
    ASSERT_EQ(scanner.sourceCount(), 2);
    ASSERT_TRUE(scanner.selectSource(1).ok());
    scanner.setPixelType(1);
    scanner.setResolution(200);
    scanner.setFrame(0, 0, 8.5, 11);
    ASSERT_TRUE(scanner.acquire(true, true).ok());
    EXPECT_TRUE(events.isEmpty());  // nothing inside acquire()
    EXPECT_TRUE(scanner.isBusy());
    // A second acquire while the first is still running is refused, and it records no acquisition,
    // as the count of one below shows.
    EXPECT_FALSE(scanner.acquire(false, false).ok());
    QCoreApplication::processEvents();

    EXPECT_EQ(events, (QStringList{"page 3x2 24", "page 4x5 24", "failed 卡纸", "finished"}));
    EXPECT_FALSE(scanner.isBusy());
    ASSERT_EQ(scanner.acquisitions.size(), 1u);
    const auto& a = scanner.acquisitions[0];
    // acquire(true, true) is recorded as showDialog and feeder, together with the source, pixel
    // type, resolution and frame set before it.
    EXPECT_TRUE(a.showDialog && a.feeder);
    EXPECT_EQ(a.source, 1);
    EXPECT_EQ(a.pixelType, 1);
    EXPECT_EQ(a.resolution, 200);
    EXPECT_EQ(a.frame, (std::array<double, 4>{0, 0, 8.5, 11}));
}

TEST(FakeScanner, SilentScannerStaysBusyUntilCancelled) {
    FakeScanner scanner;
    scanner.sources = {"Flat"};
    scanner.silentWhenUnscripted = true;
    scanner.refreshSources();
    int finished = 0;
    QObject::connect(&scanner, &vellumo::Scanner::acquisitionFinished, [&] { ++finished; });
    ASSERT_TRUE(scanner.acquire(false, false).ok());
    QCoreApplication::processEvents();
    // Processing events delivers nothing, because no script entry was given.
    EXPECT_TRUE(scanner.isBusy());
    EXPECT_EQ(finished, 0);
    scanner.cancel();
    QCoreApplication::processEvents();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(scanner.isBusy());
    // With only one source listed, index 3 is out of range and is refused.
    EXPECT_FALSE(scanner.selectSource(3).ok());
}
