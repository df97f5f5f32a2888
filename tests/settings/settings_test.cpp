/*
 * Tests the Settings store directly. It covers text, integer and flag reads from a GBK-encoded
 * file under a temporary home, how writes create or edit that file, and the lenient conversions
 * toInteger and toDecimal. The read test rewrites the file bytes between rows but queries one
 * Settings object, so each read must reflect the file as it is at query time. The write tests
 * compare exact file bytes, which pins down line endings, key order and untouched foreign content.
 */
#include "settings/gbk.h"
#include "settings/settingkeys.h"
#include "settings/settings.h"
#include "support/doubles.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <optional>

using vellumo::Settings;
namespace keys = vellumo::keys;

using vellumo::test::fileBytes;
using vellumo::test::writeFileBytes;

namespace {

// Builds file contents in the same encoding the store reads and writes.
QByteArray gbk(const QString& text) {
    return vellumo::gbk::encode(text);
}

// One table row: the file bytes (or none), a key read as text, integer and flag, and the text
// expected for the JPEG quality key with a fallback of "10".
struct Case {
    const char* what;
    std::optional<QByteArray> file; // nothing: no boot.ini
    QString key;
    QString text;                   // text(key)
    QString jpegQuality;            // text("JPG质量", "10")
    int integer;
    bool flag;
};

TEST(Settings, ReadsEveryKeyFormFromTheFileAsItIsNow) {
    const QByteArray head = "[" + gbk(keys::kSection) + "]\r\n";
    const QByteArray q = gbk(keys::kJpegQuality);
    const QByteArray r = gbk(keys::kResolution);
    // An empty value counts as present, so the fallback is not used. Blanks around both key and
    // value are trimmed, so " =  1 " reads "1" and flag true. Key matching ignores ASCII case.
    // Keys before any header, or under another section, are not seen. LF-only and CR-only line
    // endings both work. The invalid byte 0x81 reads as U+FFFD, and its integer is 0.
    const Case cases[] = {
        {"no file", std::nullopt, keys::kResolution, "", "10", 0, false},
        {"section missing", "[" + gbk(QStringLiteral("合成设置")) + "]\r\n", keys::kResolution, "", "10", 0, false},
        {"present", head + r + "=300\r\n" + q + "=7\r\n", keys::kResolution, "300", "7", 300, false},
        {"empty stays empty, no default", head + q + "=\r\n", keys::kJpegQuality, "", "", 0, false},
        {"blanks trimmed", head + q + " =  1 \r\n", keys::kJpegQuality, "1", "1", 1, true},
        {"non-numeric", head + r + "=abc\r\n", keys::kResolution, "abc", "10", 0, false},
        {"leading digits", head + r + "=12abc\r\n", keys::kResolution, "12abc", "10", 12, false},
        {"flag only for exactly 1", head + r + "=01\r\n", keys::kResolution, "01", "10", 1, false},
        {"ASCII case of the key", head + "jpg" + gbk(QStringLiteral("质量")) + "=4\r\n", keys::kJpegQuality, "4", "4", 4, false},
        {"LF only", head.chopped(2) + "\n" + r + "=150\n", keys::kResolution, "150", "10", 150, false},
        {"CR only", head.chopped(2) + "\r" + r + "=150\r", keys::kResolution, "150", "10", 150, false},
        {"key outside any section", r + "=600\r\n" + head, keys::kResolution, "", "10", 0, false},
        {"other section's key", "[" + gbk(QStringLiteral("合成设置")) + "]\r\n" + q + "=3\r\n" + head, keys::kJpegQuality, "", "10", 0, false},
        {"invalid GBK around", head + "\xFF\xFE\r\n" + r + "=\x81\r\n", keys::kResolution, "\uFFFD", "10", 0, false},
    };
    vellumo::test::TempHome home;
    // One Settings serves every row, while the file under it is removed and rewritten per row.
    Settings settings(home.program());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(home.settingsPath());
        if (c.file) {
            ASSERT_TRUE(writeFileBytes(home.settingsPath(), *c.file));
        }
        EXPECT_EQ(settings.text(c.key), c.text);
        EXPECT_EQ(settings.text(keys::kJpegQuality, QStringLiteral("10")), c.jpegQuality);
        EXPECT_EQ(settings.integer(c.key), c.integer);
        // The "01" row shows the flag is on only for exactly "1", even though its integer is 1.
        EXPECT_EQ(settings.flag(c.key), c.flag);
    }
}

TEST(Settings, FirstWriteCreatesOneSectionWithOneKey) {
    vellumo::test::TempHome home;
    Settings settings(home.program());
    settings.write(keys::kPixelWidth, QStringLiteral("800"));
    EXPECT_EQ(fileBytes(home.settingsPath()), "[" + gbk(keys::kSection) + "]\r\n" + gbk(keys::kPixelWidth) + "=800\r\n");

    // An empty value is written, and reading it gives empty rather than the fallback "x".
    settings.write(keys::kPixelHeight, QString());
    settings.writeFlag(keys::kAutoSave, true);
    settings.write(keys::kNameCounter, -12);
    EXPECT_EQ(settings.text(keys::kPixelHeight, QStringLiteral("x")), QString());
    EXPECT_TRUE(settings.flag(keys::kAutoSave));
    EXPECT_EQ(settings.integer(keys::kNameCounter), -12);
}

TEST(Settings, WritesKeepUnknownKeysAndOtherSectionsByteForByte) {
    vellumo::test::TempHome home;
    const QByteArray composer = "[" + gbk(QStringLiteral("合成设置")) + "]\r\n" + gbk(keys::kSaveFolder) + "=/tmp/\xFF\r\n";
    // The file holds another section with the same save-folder key, an unknown key, a comment line
    // and a trailing blank line, all of which must come through unchanged.
    const QByteArray before = composer + "[" + gbk(keys::kSection) + "]\r\n" + gbk(QStringLiteral("将来的键")) + "=x\r\n; kept\r\n"
        + gbk(keys::kSaveFolder) + "=/old\r\n\r\n";
    ASSERT_TRUE(writeFileBytes(home.settingsPath(), before));
    Settings settings(home.program());

    // The existing save-folder line is replaced in place. Per the expected bytes, the new share
    // line is placed after the section's last line and before the trailing blank line.
    settings.write(keys::kSaveFolder, QStringLiteral("/新"));
    settings.write(keys::kShare, 1);

    const QByteArray expected = composer + "[" + gbk(keys::kSection) + "]\r\n" + gbk(QStringLiteral("将来的键"))
        + "=x\r\n; kept\r\n" + gbk(keys::kSaveFolder) + "=/" + gbk(QStringLiteral("新")) + "\r\n" + gbk(keys::kShare)
        + "=1\r\n\r\n";
    EXPECT_EQ(fileBytes(home.settingsPath()), expected);
}

TEST(Settings, SharedMachinesKeepTheirSeparatorBytes) {
    vellumo::test::TempHome home;
    Settings settings(home.program());
    // The \x01 bytes between machine names must round-trip unchanged through the file.
    const QString value = QStringLiteral("扫描仪 A\x01扫描仪 B\x01");
    settings.write(keys::kSharedDevices, value);
    EXPECT_EQ(settings.text(keys::kSharedDevices), value);
}

TEST(Settings, TextGbkLacksSurvivesARestart) {
    vellumo::test::TempHome home;
    for (const QString& folder : {QStringLiteral("/home/jörg/扫描"), QStringLiteral("/srv/Straße €"),
                                  QStringLiteral("/home/한국/😀")}) {
        SCOPED_TRACE(folder.toStdString());
        // A separate Settings writes and another reads, so the value must survive in the file
        // itself. Each folder mixes characters from several scripts.
        Settings(home.program()).write(keys::kSaveFolder, folder);
        EXPECT_EQ(Settings(home.program()).text(keys::kSaveFolder), folder);
    }
}

TEST(Settings, UnusableFolderBehavesAsIfEveryKeyWereAbsent) {
    vellumo::test::TempHome home;
    ASSERT_TRUE(writeFileBytes(home.root() + QStringLiteral("/plain"), "x"));
    // The given folder is a plain file. The write is dropped, reads behave as if no key exists,
    // and the file's bytes stay "x".
    Settings settings(home.root() + QStringLiteral("/plain"));
    settings.write(keys::kResolution, QStringLiteral("300"));
    EXPECT_EQ(settings.text(keys::kResolution), QString());
    EXPECT_EQ(settings.text(keys::kJpegQuality, QStringLiteral("10")), QStringLiteral("10"));
    EXPECT_EQ(fileBytes(home.root() + QStringLiteral("/plain")), "x");
}

// Both conversions read a leading number and ignore the rest. An incomplete exponent is dropped
// ("1e+" gives 1.0), and a blank between sign and digits gives 0. Integers clamp to INT_MIN and
// INT_MAX. Decimals overflow to plus or minus DBL_MAX and underflow to 0. toInteger stops at the
// first non-digit, so "1e3" gives 1 while toDecimal gives 1000.
TEST(Conversions, AreLenient) {
    const struct {
        const char* text;
        int integer;
        double decimal;
    } cases[] = {
        {"", 0, 0.0},
        {"abc", 0, 0.0},
        {"12abc", 12, 12.0},
        {"  \t-42", -42, -42.0},
        {"+7", 7, 7.0},
        {"- 7", 0, 0.0},
        {"3.75", 3, 3.75},
        {".5", 0, 0.5},
        {"-0.25x", 0, -0.25},
        {"1e3", 1, 1000.0},
        {"1e", 1, 1.0},
        {"1e+", 1, 1.0},
        {"2E-2", 2, 0.02},
        {"e5", 0, 0.0},
        {"2147483647", INT_MAX, 2147483647.0},
        {"-2147483648", INT_MIN, -2147483648.0},
        {"99999999999999999999999", INT_MAX, 1e23},
        {"-99999999999999999999999", INT_MIN, -1e23},
        {"1e999", 1, DBL_MAX},
        {"-1e999", -1, -DBL_MAX},
        {"1e-999", 1, 0.0},
        {"\xEF\xBC\x91", 0, 0.0}, // a full-width digit is no digit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // fromUtf8 turns the three full-width digit bytes into one character.
        EXPECT_EQ(vellumo::toInteger(QString::fromUtf8(c.text)), c.integer);
        EXPECT_DOUBLE_EQ(vellumo::toDecimal(QString::fromUtf8(c.text)), c.decimal);
    }
}

} // namespace
