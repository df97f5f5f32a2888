/*
 * Checks what the update status label, the update window hook, beeps, stored settings and opened
 * links do after automatic and manual update checks against pages served by a loopback HTTP
 * server. UpdateFixture points both update addresses at that server through environment variables,
 * writes base settings, and replaces the update window with a counter that returns a scripted
 * choice. start serves the page, opens the main window, installs the counter and then starts the
 * check; settle waits until the update timer stops ticking. Most tests settle before asserting,
 * since the check runs while the window keeps going.
 */
#include "support/mainwindowfixture.h"
#include "support/loopbackhttp.h"
#include "support/scopedenv.h"
#include "settings/settingkeys.h"
#include "support/updatepages.h"

#include <QAction>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

/// A main window whose update pages come from a loopback server; the update window answers
/// from a script and counts how often it was asked.
struct UpdateFixture : MainWindowFixture {
    LoopbackHttp server;
    ScopedEnv automatic{"VELLUMO_UPDATE_URL", server.url(QStringLiteral("/up/vlmo.html")).toEncoded()};
    ScopedEnv manual{"VELLUMO_MANUAL_UPDATE_URL", server.url(QStringLiteral("/manual/vlmo.html")).toEncoded()};
    ScopedEnv fast{"VELLUMO_TIME_SCALE", "0.05"};
    int asked = 0;
    UpdateChoice choice = UpdateChoice::NotNow;

    // Extra lines go under the same settings section and are written before the window opens, so a
    // test can add a key such as the ignore flag.
    explicit UpdateFixture(const QString& moreSettings = QString()) {
        home.writeSettings(QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n") + moreSettings);
    }
    MainWindow& start(const QByteArray& page) {
        server.answer(QStringLiteral("/up/vlmo.html"), page);
        open();
        // The hook is installed after open creates the window and before the check starts, so
        // every announcement is counted.
        window->updates().askUpdate = [this] { ++asked; return choice; };
        window->startUpdateCheck();
        return *window;
    }
    QString label() const { return window->updateStatus()->text(); }
    /// Waits until the update timer has seen the check end.
    void settle() { ASSERT_TRUE(QTest::qWaitFor([this] { return !window->updates().ticking(); }, 20000)); }
};

const QString kNewVersionLines = QStringLiteral("下载地址=https://dl.example/v46\n");

TEST(UpdateStatus, TheLabelTellsTheResultOfTheAutomaticCheck) {
    // A same-version page ends at the up-to-date text, while a page with a wrong check field or
    // cut to its first 12 bytes ends at the connection-failure text; none of them asks or beeps.
    const struct { const char* name; QByteArray page; const char* label; } cases[] = {
        {"same version", acceptedPage(QStringLiteral("VLMO V4.5")), "已更新到最新版本"},
        {"wrong check text", updatePage(QStringLiteral("校验=nope\n版本=VLMO V4.6\n")), "网络连接失败,请手动更新"},
        {"truncated", acceptedPage(QStringLiteral("VLMO V4.6")).left(12), "网络连接失败,请手动更新"},
    };
    for (const auto& c : cases) {
        UpdateFixture f;
        f.start(c.page);
        EXPECT_EQ(f.label(), QStringLiteral("正在检测更新...")) << "the window never waits: " << c.name;
        f.settle();
        EXPECT_EQ(f.label(), QString::fromUtf8(c.label)) << c.name;
        EXPECT_EQ(f.asked, 0) << c.name;
        EXPECT_EQ(f.prompts.beeps, 0) << c.name;
    }
}

// A promotion picture that is slow to come keeps the check running over several ticks.
TEST(UpdateStatus, ANewVersionIsAnnouncedOnceWithABeep) {
    UpdateFixture f;
    // The slow answer keeps the promotion picture fetch open while the check runs.
    f.server.answer(QStringLiteral("/slow"), LoopbackHttp::Answer{200, {}, {}, true});
    f.start(acceptedPage(QStringLiteral("VLMO V4.6"),
                         kNewVersionLines + QStringLiteral("AD1=%1\n").arg(f.server.url(QStringLiteral("/slow")).toString())));
    f.settle();
    // Waiting past settle shows the announcement is not repeated: one ask and one beep.
    QTest::qWait(200);
    EXPECT_EQ(f.label(), QStringLiteral("发现新版本,点击查看"));
    EXPECT_EQ(f.window->updateStatus()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(f.asked, 1);
    EXPECT_EQ(f.prompts.beeps, 1);
    EXPECT_TRUE(f.shell.opened.empty());
    // The label still leads to the download page.
    QTest::mouseClick(f.window->updateStatus(), Qt::LeftButton);
    ASSERT_EQ(f.shell.opened.size(), 1u);
    EXPECT_EQ(f.shell.opened[0], QUrl(QStringLiteral("https://dl.example/v46")));
}

TEST(UpdateStatus, ANewVersionWithPromotionPicturesIsAnnouncedToo) {
    UpdateFixture f;
    // Two promotion pictures answered at once must still lead to exactly one announcement.
    f.server.answer(QStringLiteral("/ad1"), pngBytes(Qt::red));
    f.server.answer(QStringLiteral("/ad2"), pngBytes(Qt::blue));
    f.start(acceptedPage(QStringLiteral("VLMO V4.6"),
                         kNewVersionLines + QStringLiteral("AD1=%1\nAD2=%2\n")
                                                .arg(f.server.url(QStringLiteral("/ad1")).toString(),
                                                     f.server.url(QStringLiteral("/ad2")).toString())));
    f.settle();
    EXPECT_EQ(f.asked, 1);
    EXPECT_EQ(f.prompts.beeps, 1);
}

TEST(UpdateStatus, IgnoringUpdatesKeepsTheLabelButNoWindow) {
    // With the ignore key set, the label still reports the newer version and the menu item is
    // ticked, but neither the update window nor a beep happens.
    UpdateFixture f(QStringLiteral("关闭更新=1\n"));
    f.start(acceptedPage(QStringLiteral("VLMO V4.6"), kNewVersionLines));
    f.settle();
    EXPECT_EQ(f.label(), QStringLiteral("发现新版本,点击查看"));
    EXPECT_TRUE(f.menus().items().ignoreUpdates->isChecked());
    EXPECT_EQ(f.asked, 0);
    EXPECT_EQ(f.prompts.beeps, 0);
}

TEST(UpdateStatus, TheUpdateWindowsAnswers) {
    // Download opens the address; Ignore stores 1 under the ignore key and ticks its menu item;
    // Not now does neither.
    const struct { UpdateChoice choice; bool opens; const char* stored; } cases[] = {
        {UpdateChoice::Download, true, ""},
        {UpdateChoice::NotNow, false, ""},
        {UpdateChoice::Ignore, false, "1"},
    };
    for (const auto& c : cases) {
        UpdateFixture f;
        f.choice = c.choice;
        f.start(acceptedPage(QStringLiteral("VLMO V4.6"), kNewVersionLines));
        f.settle();
        ASSERT_EQ(f.asked, 1);
        EXPECT_EQ(f.shell.opened.size(), c.opens ? 1u : 0u) << int(c.choice);
        EXPECT_EQ(f.settings.text(keys::kIgnoreUpdates), QString::fromLatin1(c.stored)) << int(c.choice);
        EXPECT_EQ(f.menus().items().ignoreUpdates->isChecked(), c.choice == UpdateChoice::Ignore);
    }
}

// Without a configured server the check fails at once and says so; nothing is announced.
TEST(UpdateStatus, ThePlaceholderDefaultFailsAtOnce) {
    MainWindowFixture f;
    f.home.writeSettings(QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n"));
    // An empty automatic address makes the label leave its checking text within 500 ms and reach
    // the connection-failure text without any server.
    ScopedEnv automatic("VELLUMO_UPDATE_URL", "");
    f.open();
    f.window->startUpdateCheck();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.window->updateStatus()->text() != QStringLiteral("正在检测更新..."); }, 500));
    EXPECT_EQ(f.window->updateStatus()->text(), QStringLiteral("网络连接失败,请手动更新"));
}

TEST(UpdateStatus, ManualCheck) {
    // The automatic check sees the same version first, so the label starts up to date; a manual
    // check then prompts, and only a newer manual page changes the label, opens the download
    // address and puts the page's change note after a CRLF in the prompt.
    const struct { const char* name; QByteArray page; const char* label; const char* prompt; PromptIcon icon; bool opens; } cases[] = {
        {"fails", QByteArray("nonsense"), "已更新到最新版本", "联网失败,请手动查看更新", PromptIcon::Error, false},
        {"same", acceptedPage(QStringLiteral("VLMO V4.5")), "已更新到最新版本", "已是最新版本", PromptIcon::Information, false},
        {"newer", acceptedPage(QStringLiteral("VLMO V4.6"), kNewVersionLines + QStringLiteral("更新内容=更快\n")),
         "发现新版本", "发现新版本，点击确定查看\r\n更快", PromptIcon::Information, true},
    };
    for (const auto& c : cases) {
        UpdateFixture f;
        f.server.answer(QStringLiteral("/manual/vlmo.html"), c.page);
        f.start(acceptedPage(QStringLiteral("VLMO V4.5")));
        f.settle();
        f.menus().items().manualUpdate->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.prompts.shown.empty(); }, 20000)) << c.name;
        EXPECT_EQ(f.prompts.shown.back().text, QString::fromUtf8(c.prompt)) << c.name;
        EXPECT_EQ(f.prompts.shown.back().icon, c.icon) << c.name;
        EXPECT_EQ(f.label(), QString::fromUtf8(c.label)) << c.name;
        EXPECT_EQ(f.shell.opened.size(), c.opens ? 1u : 0u) << c.name;
        // A short wait lets any late announcement show before asked is checked.
        QTest::qWait(100);
        EXPECT_EQ(f.asked, 0) << "a manual check never opens the update window: " << c.name;
    }
}

} // namespace
} // namespace vellumo::test
