/*
 * Tests the promotion panel, which turns through pictures that each carry a link and opens the
 * shown picture's link on a press. PanelFixture builds the panel alone with a default link and a
 * recording shell. The last two tests run the whole main window against a loopback HTTP server
 * whose update page lists the picture addresses. Which picture is on show is read from the colour
 * of its top-left pixel.
 */
#include "app/promotionpanel.h"
#include "support/mainwindowfixture.h"
#include "settings/settingkeys.h"
#include "support/loopbackhttp.h"
#include "support/scopedenv.h"
#include "support/updatepages.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

std::vector<PromotionEntry> twoEntries() {
    QImage red(4, 4, QImage::Format_RGB32), blue(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    return {{red, QUrl(QStringLiteral("https://shop.example/1"))}, {blue, QUrl(QStringLiteral("https://shop.example/2"))}};
}

// An invalid colour stands for no picture, so waits and comparisons can tell an empty panel from a
// coloured one.
QColor shownColour(const PromotionPanel& panel) {
    const QPixmap shown = panel.picture()->pixmap();
    return shown.isNull() ? QColor() : shown.toImage().pixelColor(0, 0);
}

/// The panel alone, with its own default link.
struct PanelFixture {
    TempHome home;
    Settings settings{home.program()};
    ScriptedPrompts prompts;
    RecordingShell shell;
    QWidget client;
    PromotionPanel panel{&client, settings, prompts, shell, QUrl(QStringLiteral("https://shop.example/default"))};
    ScopedEnv fast{"VELLUMO_TIME_SCALE", "0.01"};

    PanelFixture() { panel.connectControls(); }
    void pressPicture() { QTest::mouseClick(panel.picture(), Qt::LeftButton, {}, QPoint(150, 150)); }
    void pressToggle() { QTest::mouseClick(panel.toggle(), Qt::LeftButton); }
};

TEST(PromotionPanel, APressOnThePictureOpensTheLinkOnShow) {
    PanelFixture f;
    f.pressPicture();
    ASSERT_EQ(f.shell.opened.size(), 1u);
    EXPECT_EQ(f.shell.opened[0], QUrl(QStringLiteral("https://shop.example/default"))) << "nothing loaded";
    // From here the default link no longer answers a press; only an entry on show does.
    f.panel.show(twoEntries());
    f.pressPicture();
    EXPECT_EQ(f.shell.opened.size(), 1u) << "before the first turn nothing is on show";
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownColour(f.panel) == QColor(Qt::red); }, 5000));
    f.pressPicture();
    ASSERT_EQ(f.shell.opened.size(), 2u);
    EXPECT_EQ(f.shell.opened[1], QUrl(QStringLiteral("https://shop.example/1")));
}

TEST(PromotionPanel, SwitchingOffStopsTheTurnsAndOnAgainWaitsForTheNextStart) {
    PanelFixture f;
    f.panel.show(twoEntries());
    // Waits until the reel has turned to index 1, so the toggle is pressed while turns are
    // running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.panel.reel().current() == 1; }, 5000));
    f.pressToggle();
    EXPECT_EQ(f.panel.toggle()->text(), QStringLiteral("开启广告"));
    EXPECT_EQ(f.settings.text(keys::kPromotionOff), QStringLiteral("1"));
    EXPECT_TRUE(f.panel.picture()->pixmap().isNull());
    EXPECT_FALSE(f.panel.reel().turning());
    f.pressPicture();
    EXPECT_TRUE(f.shell.opened.empty()) << "switched off: the picture opens nothing";

    f.pressToggle();
    EXPECT_EQ(f.panel.toggle()->text(), QStringLiteral("开启推荐"));
    EXPECT_EQ(f.settings.text(keys::kPromotionOff), QStringLiteral("0"));
    // On the short time scale, 100 ms leaves room for several turns, so an empty picture shows
    // that none were restarted.
    QTest::qWait(100);
    EXPECT_TRUE(f.panel.picture()->pixmap().isNull()) << "the pictures come back only at the next start";
    // One prompt for each toggle press, in order.
    EXPECT_EQ(f.prompts.texts(), (QStringList{QStringLiteral("广告已关闭"), QStringLiteral("推荐信息将在下次运行开启")}));
}

// The whole way: the page announces AD1 and AD2, the main window's picture shows them in turn.
TEST(PromotionPanel, TheMainWindowShowsThePicturesOfTheUpdatePageInTurn) {
    MainWindowFixture f;
    f.home.writeSettings(QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n"));
    LoopbackHttp server;
    server.answer(QStringLiteral("/ad1"), pngBytes(Qt::red));
    server.answer(QStringLiteral("/ad2"), pngBytes(Qt::blue));
    server.answer(QStringLiteral("/up/vlmo.html"),
                  acceptedPage(QStringLiteral("VLMO V4.5"), QStringLiteral("AD1=%1\nAD2=%2\n")
                                                                .arg(server.url(QStringLiteral("/ad1")).toString(),
                                                                     server.url(QStringLiteral("/ad2")).toString())));
    // Both variables are set before open(), so the window's update check asks the loopback server
    // and its waits run on the short scale.
    ScopedEnv automatic("VELLUMO_UPDATE_URL", server.url(QStringLiteral("/up/vlmo.html")).toEncoded());
    ScopedEnv fast("VELLUMO_TIME_SCALE", "0.01");
    f.open();
    f.window->startUpdateCheck();
    std::vector<QColor> seen;
    // Records each change of shown colour, skipping repeats, until three are seen. Red, blue, red
    // shows that the reel went back to the first entry after the last.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QColor now = shownColour(f.promotion());
        if (now.isValid() && (seen.empty() || seen.back() != now))
            seen.push_back(now);
        return seen.size() >= 3;
    }, 20000));
    EXPECT_EQ(seen, (std::vector<QColor>{Qt::red, Qt::blue, Qt::red}));
}

TEST(PromotionPanel, StoredOffLoadsNothing) {
    MainWindowFixture f;
    f.home.writeSettings(QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n关闭广告=1\n"));
    LoopbackHttp server;
    server.answer(QStringLiteral("/ad1"), pngBytes(Qt::red));
    server.answer(QStringLiteral("/up/vlmo.html"),
                  acceptedPage(QStringLiteral("VLMO V4.5"), QStringLiteral("AD1=%1\n").arg(server.url(QStringLiteral("/ad1")).toString())));
    ScopedEnv automatic("VELLUMO_UPDATE_URL", server.url(QStringLiteral("/up/vlmo.html")).toEncoded());
    f.open();
    f.window->startUpdateCheck();
    // The status text shows the update page was handled. The extra 200 ms gives any picture
    // download time to show up in the request log.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.window->updateStatus()->text() == QStringLiteral("已更新到最新版本"); }, 20000));
    QTest::qWait(200);
    EXPECT_EQ(server.requests(), QStringList{QStringLiteral("/up/vlmo.html")});
    EXPECT_TRUE(f.promotion().picture()->pixmap().isNull());
    EXPECT_EQ(f.promotion().toggle()->text(), QStringLiteral("开启推荐"));
}

} // namespace
} // namespace vellumo::test
