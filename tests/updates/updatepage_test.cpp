/*
 * Tests readUpdatePage, which reads a GBK-encoded page of key=value lines. The page is accepted
 * only when its check value matches the build's check text within the expected section. From an
 * accepted page it takes the version, the download address, the notes and the promotion entries,
 * keeping only http and https addresses. newerVersion() is true for any version name that differs
 * from the build's own VLMO V4.5.
 */
#include "settings/gbk.h"
#include "support/updatepages.h"
#include "updates/updatepage.h"

#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

TEST(UpdatePage, ReadsTheFieldsOfAnAcceptedPage) {
    const Result<UpdatePage> page = readUpdatePage(
        acceptedPage(QStringLiteral("VLMO V4.6"),
                     QStringLiteral("下载地址=https://dl.example.com/v46\n更新内容=修复若干问题\n")),
        builtCheckText());
    ASSERT_TRUE(page) << page.error().toStdString();
    EXPECT_EQ(page->version, QStringLiteral("VLMO V4.6"));
    EXPECT_EQ(page->download, QUrl(QStringLiteral("https://dl.example.com/v46")));
    EXPECT_EQ(page->notes, QStringLiteral("修复若干问题"));
    // V4.6 differs from the build's name, so it counts as newer.
    EXPECT_TRUE(page->newerVersion());
}

// Only equality with this version counts as up to date; an older name is "different" too.
TEST(UpdatePage, OnlyTheSameVersionNameIsUpToDate) {
    // The comparison is exact: lowercase or an empty name also counts as different.
    const struct { const char* version; bool newer; } cases[] = {
        {"VLMO V4.5", false}, {"VLMO V4.6", true}, {"VLMO V4.4", true}, {"vlmo v4.5", true}, {"", true},
    };
    for (const auto& c : cases) {
        const Result<UpdatePage> page = readUpdatePage(acceptedPage(QString::fromUtf8(c.version)), builtCheckText());
        ASSERT_TRUE(page) << c.version;
        EXPECT_EQ(page->newerVersion(), c.newer) << c.version;
    }
}

TEST(UpdatePage, RefusesPagesThatAreNotTheRealOne) {
    const QByteArray good = acceptedPage(QStringLiteral("VLMO V4.6"));
    // The good page plus a ';' line and kMaxUpdatePageBytes more bytes is certain to pass the size
    // limit while otherwise remaining a valid page.
    QByteArray tooLarge = good + "\r\n;" + QByteArray(kMaxUpdatePageBytes, 'x');
    // Decoding the GBK page gives text that can be re-encoded as UTF-8 and UTF-16 for the
    // wrong-encoding cases.
    QString utf8Text = gbk::decode(good);
    const struct { const char* name; QByteArray bytes; QString checkText; } cases[] = {
        {"empty", QByteArray(), builtCheckText()},
        {"garbage", QByteArray("\x89PNG\r\n\x1a\n\xff\xfe garbage =", 20), builtCheckText()},
        {"wrong check text", updatePage(QStringLiteral("校验=0123\n版本=VLMO V4.6\n")), builtCheckText()},
        {"check text cut short", good.left(good.indexOf("\r\n版本") - 5), builtCheckText()},
        {"no check text in the build", updatePage(QStringLiteral("校验=\n版本=VLMO V4.6\n")), QString()},
        {"check text in another section",
         gbk::encode(QStringLiteral("[其他]\r\n校验=%1\r\n").arg(builtCheckText())), builtCheckText()},
        {"UTF-8 instead of GBK", utf8Text.toUtf8(), builtCheckText()},
        {"UTF-16", QByteArray(reinterpret_cast<const char*>(utf8Text.utf16()), utf8Text.size() * 2),
         builtCheckText()},
        {"larger than 64 KiB", tooLarge, builtCheckText()},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(readUpdatePage(c.bytes, c.checkText)) << c.name;
    // A positive control: the unmodified page must still pass with the same check text.
    EXPECT_TRUE(readUpdatePage(good, builtCheckText()));
}

// The entries end at the first missing "AD" key; links and pictures that are no web address are
// dropped, so nothing but http and https ever reaches the browser.
TEST(UpdatePage, TakesPromotionEntriesUpToTheFirstGap) {
    // Entries are read from AD1 upward and stop at the first missing number, so a lone AD2 gives
    // none. A link of another scheme becomes an empty URL but keeps its entry. A non-web picture
    // drops its whole entry, which is why the file picture case ends at a single entry.
    const struct { const char* name; const char* lines; std::vector<std::pair<const char*, const char*>> entries; } cases[] = {
        {"two, third missing",
         "AD1=http://p.example/1.png\nAD地址1=https://a.example/1\nAD2=http://p.example/2.png\nAD地址2=http://a.example/2\n",
         {{"http://p.example/1.png", "https://a.example/1"}, {"http://p.example/2.png", "http://a.example/2"}}},
        {"first missing", "AD2=http://p.example/2.png\nAD地址2=https://a.example/2\n", {}},
        {"links of other kinds",
         "AD1=http://p.example/1.png\nAD地址1=file:///etc/passwd\nAD2=http://p.example/2.png\nAD地址2=javascript:alert(1)\n",
         {{"http://p.example/1.png", ""}, {"http://p.example/2.png", ""}}},
        {"picture not on the web", "AD1=file:///dev/zero\nAD2=https://p.example/2.png\n",
         {{"https://p.example/2.png", ""}}},
    };
    for (const auto& c : cases) {
        const Result<UpdatePage> page =
            readUpdatePage(acceptedPage(QStringLiteral("VLMO V4.5"), QString::fromUtf8(c.lines)), builtCheckText());
        ASSERT_TRUE(page) << c.name;
        ASSERT_EQ(page->promotions.size(), c.entries.size()) << c.name;
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(page->promotions[i].picture, QUrl(QString::fromUtf8(c.entries[i].first))) << c.name;
            EXPECT_EQ(page->promotions[i].link, QUrl(QString::fromUtf8(c.entries[i].second))) << c.name;
        }
    }
}

// The page stays accepted and only the download address is emptied.
TEST(UpdatePage, DropsADownloadAddressThatIsNoWebLink) {
    const Result<UpdatePage> page = readUpdatePage(
        acceptedPage(QStringLiteral("VLMO V4.6"), QStringLiteral("下载地址=file:///usr/bin/xterm\n")), builtCheckText());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->download.isEmpty());
}

} // namespace
} // namespace vellumo::test
