/*
 * Tests UpdateCheck. It fetches the update page and saves the page as trelmo.ini in its folder. It
 * reports a verdict through automaticChecked or manualChecked. For an accepted page, when
 * promotion is wanted, it fetches each AD picture, saves it by entry name such as AD2, and emits
 * promotionLoaded. CheckFixture builds a check against a loopback server and a temporary folder
 * and records every signal it sends.
 */
#include "support/loopbackhttp.h"
#include "support/doubles.h"
#include "support/scopedenv.h"
#include "support/updatepages.h"
#include "updates/updatecheck.h"

#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

/// An update check against a loopback server, keeping its files in a private folder.
struct CheckFixture {
    LoopbackHttp server;
    QTemporaryDir scratch;
    // Held through a unique_ptr so a test can destroy the check while it is running.
    std::unique_ptr<UpdateCheck> check;
    std::vector<UpdateOutcome> automatic, manual;
    std::vector<std::vector<PromotionEntry>> promotions;
    // Returned by the callable passed to startAutomatic; setting it false must stop any picture
    // from being fetched.
    bool promotionWanted = true;

    UpdateCheck& make(const QUrl& automaticUrl, const QUrl& manualUrl = {}) {
        check = std::make_unique<UpdateCheck>(
            UpdateAddresses{automaticUrl, manualUrl, builtCheckText(), QUrl()}, scratch.path());
        QObject::connect(check.get(), &UpdateCheck::automaticChecked, [this](const UpdateOutcome& o) { automatic.push_back(o); });
        QObject::connect(check.get(), &UpdateCheck::manualChecked, [this](const UpdateOutcome& o) { manual.push_back(o); });
        QObject::connect(check.get(), &UpdateCheck::promotionLoaded,
                         [this](const std::vector<PromotionEntry>& e) { promotions.push_back(e); });
        return *check;
    }
    void runAutomatic(const QByteArray& page) {
        server.answer(QStringLiteral("/up/vlmo.html"), page);
        // Only the automatic address is set here, so manual checks are not exercised by
        // runAutomatic.
        make(server.url(QStringLiteral("/up/vlmo.html"))).startAutomatic([this] { return promotionWanted; });
        ASSERT_TRUE(QTest::qWaitFor([this] { return check->isFinished(); }, 20000));
    }
    QByteArray scratchFile(const QString& name) const { return fileBytes(scratch.filePath(name)); }
};

TEST(UpdateCheck, TellsWhatTheAutomaticPageSays) {
    // The build's own version name is VLMO V4.5, so only that page is UpToDate. The garbage case
    // passes its length explicitly so the embedded NUL byte stays in the page.
    const struct { const char* name; QByteArray page; UpdateVerdict verdict; const char* download; } cases[] = {
        {"same version", acceptedPage(QStringLiteral("VLMO V4.5")), UpdateVerdict::UpToDate, ""},
        {"other version", acceptedPage(QStringLiteral("VLMO V4.6"), QStringLiteral("下载地址=https://dl.example/x\n")),
         UpdateVerdict::NewVersion, "https://dl.example/x"},
        {"wrong check text", updatePage(QStringLiteral("校验=abc\n版本=VLMO V4.6\n")), UpdateVerdict::Failed, ""},
        {"garbage", QByteArray("\xff\xfe\x00garbage", 10), UpdateVerdict::Failed, ""},
    };
    for (const auto& c : cases) {
        CheckFixture f;
        f.runAutomatic(c.page);
        ASSERT_EQ(f.automatic.size(), 1u) << c.name;
        EXPECT_EQ(f.automatic[0].verdict, c.verdict) << c.name;
        EXPECT_EQ(f.automatic[0].download, QUrl(QString::fromLatin1(c.download))) << c.name;
        // The page is kept as fetched, as the update-information file.
        EXPECT_EQ(f.scratchFile(QStringLiteral("trelmo.ini")), c.page) << c.name;
    }
}

// The built-in placeholder fails from the event loop, leaves an empty update-information file,
// and no request is made.
TEST(UpdateCheck, ThePlaceholderAddressFailsAtOnce) {
    CheckFixture f;
    // Writing "old" first shows that the failed check empties the file rather than merely not
    // creating it.
    writeFileBytes(f.scratch.filePath(QStringLiteral("trelmo.ini")), "old");
    f.make(QUrl(QStringLiteral("http://update.vellumo.invalid/up/vlmo.html"))).startAutomatic({});
    // Right after the start the check is not yet finished, because the failure is delivered from
    // the event loop.
    EXPECT_FALSE(f.check->isFinished());
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.check->isFinished(); }, 1000));
    ASSERT_EQ(f.automatic.size(), 1u);
    EXPECT_EQ(f.automatic[0].verdict, UpdateVerdict::Failed);
    EXPECT_TRUE(f.check->findChildren<QNetworkReply*>().isEmpty());
    EXPECT_TRUE(f.scratchFile(QStringLiteral("trelmo.ini")).isEmpty());
    EXPECT_TRUE(f.promotions.empty());
}

TEST(UpdateCheck, GivesUpOnASilentServerAfterItsTimeout) {
    // Shrinks the check's own timeout so the silent server is given up on well within the 20 s
    // wait.
    ScopedEnv scale("VELLUMO_TIME_SCALE", "0.03");
    CheckFixture f;
    f.server.answer(QStringLiteral("/up/vlmo.html"), LoopbackHttp::Answer{200, {}, {}, true});
    f.make(f.server.url(QStringLiteral("/up/vlmo.html"))).startAutomatic({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.check->isFinished(); }, 20000));
    ASSERT_EQ(f.automatic.size(), 1u);
    EXPECT_EQ(f.automatic[0].verdict, UpdateVerdict::Failed);
}

QString promotionLines(const LoopbackHttp& server, int count) {
    QString lines;
    for (int n = 1; n <= count; ++n)
        lines += QStringLiteral("AD%1=%2\nAD地址%1=https://shop.example/%1\n").arg(n).arg(server.url(QStringLiteral("/ad%1").arg(n)).toString());
    return lines;
}

TEST(UpdateCheck, LoadsThePromotionPicturesOfAnAcceptedPage) {
    CheckFixture f;
    f.server.answer(QStringLiteral("/ad1"), pngBytes(Qt::red));
    f.server.answer(QStringLiteral("/ad2"), pngBytes(Qt::blue));
    f.runAutomatic(acceptedPage(QStringLiteral("VLMO V4.5"), promotionLines(f.server, 2)));
    ASSERT_EQ(f.promotions.size(), 1u);
    const std::vector<PromotionEntry>& entries = f.promotions[0];
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].picture.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(entries[1].picture.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(entries[1].link, QUrl(QStringLiteral("https://shop.example/2")));
    // The picture is also saved under its entry name, byte for byte as served.
    EXPECT_EQ(f.scratchFile(QStringLiteral("AD2")), pngBytes(Qt::blue));
}

// Entries whose picture is no picture, missing, or too big keep their places and links with an
// empty picture; the rest still load.
TEST(UpdateCheck, KeepsEntriesWithoutAUsablePictureEmpty) {
    // /ad1 serves HTML, /ad2 has no answer at all, and /ad3 is one pixel larger than
    // kMaxPictureSide. Only /ad4 is usable, so entries 1 to 3 keep their links with a null
    // picture.
    CheckFixture f;
    f.server.answer(QStringLiteral("/ad1"), QByteArray("<html>not a picture</html>"));
    f.server.answer(QStringLiteral("/ad3"), pngBytes(Qt::green, UpdateCheck::kMaxPictureSide + 1));
    f.server.answer(QStringLiteral("/ad4"), pngBytes(Qt::blue));
    f.runAutomatic(acceptedPage(QStringLiteral("VLMO V4.5"), promotionLines(f.server, 4)));
    ASSERT_EQ(f.promotions.size(), 1u);
    const std::vector<PromotionEntry>& entries = f.promotions[0];
    ASSERT_EQ(entries.size(), 4u);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(entries[std::size_t(n - 1)].link, QUrl(QStringLiteral("https://shop.example/%1").arg(n))) << n;
        EXPECT_EQ(entries[std::size_t(n - 1)].picture.isNull(), n != 4) << n;
    }
    EXPECT_EQ(entries[3].picture.pixelColor(0, 0), QColor(Qt::blue));
}

// In both blocks the server must see only the page request: once because promotion is unwanted,
// and once because the wrong check text gets the page refused.
TEST(UpdateCheck, LoadsNoPromotionWhenUnwantedOrRefused) {
    {
        CheckFixture f;
        f.promotionWanted = false;
        f.server.answer(QStringLiteral("/ad1"), pngBytes(Qt::red));
        f.runAutomatic(acceptedPage(QStringLiteral("VLMO V4.5"), promotionLines(f.server, 1)));
        EXPECT_TRUE(f.promotions.empty());
        EXPECT_EQ(f.server.requests(), QStringList{QStringLiteral("/up/vlmo.html")});
    }
    {
        CheckFixture f;
        f.server.answer(QStringLiteral("/ad1"), pngBytes(Qt::red));
        f.runAutomatic(updatePage(QStringLiteral("校验=wrong\n") + promotionLines(f.server, 1)));
        EXPECT_TRUE(f.promotions.empty());
        EXPECT_EQ(f.server.requests(), QStringList{QStringLiteral("/up/vlmo.html")});
    }
}

// The automatic address is left empty to show that the manual check fetches from its own address.
TEST(UpdateCheck, ManualCheckUsesItsOwnAddressAndRunsOneAtATime) {
    CheckFixture f;
    f.server.answer(QStringLiteral("/manual"), acceptedPage(QStringLiteral("VLMO V4.7"), QStringLiteral("更新内容=新功能\n")));
    UpdateCheck& check = f.make(QUrl(), f.server.url(QStringLiteral("/manual")));
    EXPECT_TRUE(check.startManual());
    // A second start while the first is still running is refused, and starting again after the
    // signal works.
    EXPECT_FALSE(check.startManual());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.manual.empty(); }, 20000));
    EXPECT_EQ(f.manual[0].verdict, UpdateVerdict::NewVersion);
    EXPECT_EQ(f.manual[0].notes, QStringLiteral("新功能"));
    EXPECT_TRUE(f.automatic.empty());
    EXPECT_TRUE(check.startManual());
}

// Closing the window while a check waits on the server ends it without a late signal.
TEST(UpdateCheck, DestroyingARunningCheckEndsCleanly) {
    CheckFixture f;
    f.server.answer(QStringLiteral("/up/vlmo.html"), LoopbackHttp::Answer{200, {}, {}, true});
    f.make(f.server.url(QStringLiteral("/up/vlmo.html"))).startAutomatic({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.server.requests().isEmpty(); }, 20000));
    f.check.reset();
    QTest::qWait(100);
    // 100 ms after the reset, automaticChecked has never been emitted.
    EXPECT_TRUE(f.automatic.empty());
}

} // namespace
} // namespace vellumo::test
