/*
 * Checks how the interface language is chosen and that the embedded translation is used.
 * chooseInterfaceLanguage takes the arguments and the LC_ALL, LC_MESSAGES and LANG values. A
 * --lang argument wins over all of them; otherwise the first non-empty variable in that order
 * decides. C, POSIX, no locale and every zh locale give Chinese, and each other locale shown gives
 * English. ScopedTranslation installs the chosen translator for one test so that Tr::tr can be
 * checked.
 */
#include "platform/interfacelanguage.h"
#include "platform/tr.h"
#include "support/scopedtranslation.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace vellumo;

namespace {

constexpr auto zh = InterfaceLanguage::Chinese;
constexpr auto en = InterfaceLanguage::English;

TEST(InterfaceLanguage, FollowsTheMessagesLocaleAndTheOverride) {
    struct Case {
        const char* what;
        QStringList arguments;
        QByteArray lcAll, lcMessages, lang;
        InterfaceLanguage expected;
    };
    // Empty strings stand for unset variables. The last two rows show --lang winning over the
    // locale while other arguments such as --demo-scanner are passed over.
    const Case cases[] = {
        {"no locale at all", {}, "", "", "", zh},
        {"C", {}, "", "", "C", zh},
        {"C.UTF-8", {}, "", "", "C.UTF-8", zh},
        {"POSIX", {}, "", "", "POSIX", zh},
        {"Chinese, China", {}, "", "", "zh_CN.UTF-8", zh},
        {"Chinese, Taiwan with a modifier", {}, "", "", "zh_TW.UTF-8@radical", zh},
        {"British English", {}, "", "", "en_GB.UTF-8", en},
        {"German", {}, "", "", "de_DE.UTF-8", en},
        {"Japanese without encoding", {}, "", "", "ja_JP", en},
        {"LC_MESSAGES before LANG", {}, "", "en_US.UTF-8", "zh_CN.UTF-8", en},
        {"LC_ALL before both", {}, "zh_CN.UTF-8", "en_US.UTF-8", "en_US.UTF-8", zh},
        {"LC_ALL=C before an English LANG", {}, "C", "", "en_GB.UTF-8", zh},
        {"--lang en in a Chinese locale", {"--demo-scanner", "--lang", "en"}, "", "", "zh_CN.UTF-8", en},
        {"--lang zh in an English locale", {"--lang", "zh"}, "en_GB.UTF-8", "", "", zh},
    };
    for (const Case& c : cases) {
        const auto chosen = chooseInterfaceLanguage(c.arguments, c.lcAll, c.lcMessages, c.lang);
        ASSERT_TRUE(chosen.ok()) << c.what << ": " << chosen.error().toStdString();
        EXPECT_EQ(*chosen, c.expected) << c.what;
    }
}

TEST(InterfaceLanguage, RefusesAnUnknownOverride) {
    // Both an unknown code and a --lang with nothing after it must fail rather than fall back to
    // the locale.
    for (const QStringList& arguments : {QStringList{"--lang", "fr"}, QStringList{"--lang"}})
        EXPECT_FALSE(chooseInterfaceLanguage(arguments, "", "", "").ok()) << arguments.join(' ').toStdString();
}

// The embedded translation is loaded and answers for the program's texts, tables included.
TEST(InterfaceLanguage, EnglishTranslatesTheProgramsTexts) {
    const test::ScopedTranslation installed(en);
    ASSERT_NE(installed.translator, nullptr);
    EXPECT_EQ(Tr::tr("刷新"), QStringLiteral("Refresh"));
    EXPECT_EQ(Tr::tr(QT_TRANSLATE_NOOP("Vellumo", "普通扫描")), QStringLiteral("Scan"));
    // The English text names the second argument first, so this also checks that placeholders are
    // filled by number, not by position.
    EXPECT_EQ(Tr::tr("%1 张图片中有 %2 张未能保存").arg(9).arg(2), QStringLiteral("2 of 9 pictures could not be saved"));
}

TEST(InterfaceLanguage, ChineseKeepsTheSourceTexts) {
    const test::ScopedTranslation installed(zh);
    EXPECT_EQ(Tr::tr("刷新"), QStringLiteral("刷新"));
}

} // namespace
