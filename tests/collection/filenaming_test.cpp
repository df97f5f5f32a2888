/*
 * Checks how saved pages get their names. makeName gives either a fourteen-digit date-time name or
 * a custom prefix plus a counter kept in the settings. NamingState::fromSettings rebuilds the
 * naming choices from the stored keys, and safeFileName and numberedFileName turn a name into a
 * usable file name. Each test builds its own Settings on a fresh TempHome, so the counter and
 * reset date start empty. Call order matters in the counter tests, because every makeName call
 * reads and rewrites the stored counter and reset date.
 */
#include "collection/filenaming.h"
#include "settings/settingkeys.h"
#include "settings/settings.h"
#include "support/doubles.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vellumo;
namespace keys = vellumo::keys;

namespace {

// Builds a local date-time from six plain numbers, so the cases below read as a calendar.
QDateTime at(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

TEST(MakeName, DateTimeNamesAreFourteenDigitsWithTwoDigitFields) {
    test::TempHome home;
    Settings settings(home.program());
    // A default NamingState; the expectations treat it as date-time naming with custom naming off.
    const NamingState off;
    struct Case { QDateTime t; const char* expected; };
    const std::vector<Case> cases = {
        {at(2024, 5, 7, 9, 30, 5), "20240507093005"},
        {at(2024, 12, 31, 23, 59, 59), "20241231235959"},
        {at(2025, 1, 1, 0, 0, 0), "20250101000000"},
    };
    // Each field is padded to two digits. For example, 9:30:05 on 7 May 2024 gives 2024, 05, 07,
    // 09, 30, 05, which is 20240507093005.
    for (const Case& c : cases)
        EXPECT_EQ(makeName(c.t, off, settings), QString::fromLatin1(c.expected));
    // Date-time naming leaves the counter alone.
    EXPECT_TRUE(settings.text(keys::kNameCounter).isEmpty());
}

TEST(MakeName, CustomNameCountsOnFromTheStoredCounter) {
    test::TempHome home;
    Settings settings(home.program());
    // The fields in order are: custom naming on, prefix ABC, daily reset off.
    const NamingState abc{true, QStringLiteral("ABC"), false};
    const QDateTime t = at(2024, 5, 7, 9, 30, 5);
    // With no stored counter the first name ends in 1, and the counter keeps the last number used,
    // so two calls leave "2".
    EXPECT_EQ(makeName(t, abc, settings), QStringLiteral("ABC1"));
    EXPECT_EQ(makeName(t, abc, settings), QStringLiteral("ABC2"));
    EXPECT_EQ(settings.text(keys::kNameCounter), QStringLiteral("2"));

    // A counter written directly is continued from: 41 gives ABC42 three days later, since with
    // daily reset off the date plays no part.
    settings.write(keys::kNameCounter, QStringLiteral("41"));
    EXPECT_EQ(makeName(t.addDays(3), abc, settings), QStringLiteral("ABC42")); // no daily reset
    // The counter goes past 2147483647 without wrapping or failing.
    settings.write(keys::kNameCounter, QStringLiteral("2147483647"));
    EXPECT_EQ(makeName(t, abc, settings), QStringLiteral("ABC2147483648"));
}

TEST(MakeName, DailyResetRestartsOnTheFirstSaveOfEachDay) {
    test::TempHome home;
    Settings settings(home.program());
    // Yesterday's state: counter 17 and a reset date written as year.month.day without padding.
    settings.write(keys::kNameCounter, QStringLiteral("17"));
    settings.write(keys::kResetDate, QStringLiteral("2024.5.6"));
    // A non-Latin prefix with daily reset on.
    const NamingState daily{true, QStringLiteral("扫描"), true};
    struct Step { QDateTime t; const char* name; const char* resetDate; };
    // The steps run in order and each uses the state left by the previous one. The first save of 7
    // May restarts at 1 despite the stored 17, later saves that day count on, 8 May at midnight
    // restarts, and a jump of months restarts again.
    const std::vector<Step> steps = {
        {at(2024, 5, 7, 8, 0, 0), "扫描1", "2024.5.7"},
        {at(2024, 5, 7, 12, 0, 0), "扫描2", "2024.5.7"},
        {at(2024, 5, 7, 23, 59, 59), "扫描3", "2024.5.7"},
        {at(2024, 5, 8, 0, 0, 0), "扫描1", "2024.5.8"},
        {at(2024, 11, 20, 0, 0, 1), "扫描1", "2024.11.20"},
        {at(2024, 11, 20, 0, 0, 2), "扫描2", "2024.11.20"},
    };
    for (const Step& s : steps) {
        // Expected names are read as UTF-8 because they hold CJK text; the trace prints the time
        // of a failing step.
        EXPECT_EQ(makeName(s.t, daily, settings), QString::fromUtf8(s.name)) << s.t.toString().toStdString();
        // Every save, not only a restarting one, leaves today's unpadded date in the reset key.
        EXPECT_EQ(settings.text(keys::kResetDate), QString::fromLatin1(s.resetDate));
    }
    // The two saves on 20 November leave the counter at 2.
    EXPECT_EQ(settings.text(keys::kNameCounter), QStringLiteral("2"));
}

TEST(MakeName, NamingStateIsRestoredFromTheSettings) {
    test::TempHome home;
    Settings settings(home.program());
    struct Case { const char* name; const char* reset; bool custom; bool daily; };
    // Custom naming follows whether the name is non-empty. Daily reset is on only with a name and
    // a reset text of exactly "0", so an empty name with "0" stays off.
    const std::vector<Case> cases = {
        {"", "0", false, false},
        {"ABC", "0", true, true},
        {"ABC", "1", true, false},
        {"ABC", "", true, false}, // anything but "0" means never reset
        {"ABC", "0x", true, false},
    };
    for (const Case& c : cases) {
        settings.write(keys::kCustomName, QString::fromLatin1(c.name));
        settings.write(keys::kCustomReset, QString::fromLatin1(c.reset));
        const NamingState n = NamingState::fromSettings(settings);
        EXPECT_EQ(n.customNaming, c.custom) << c.name << "/" << c.reset;
        EXPECT_EQ(n.dailyReset, c.daily) << c.name << "/" << c.reset;
        // The name comes back unchanged, including the empty one.
        EXPECT_EQ(n.customName, QString::fromLatin1(c.name));
    }
}

TEST(SafeFileName, NoNameLeavesTheFolderOrBreaksTheFileSystem) {
    struct Case { QString in; QString out; };
    const std::vector<Case> cases = {
        {QStringLiteral("ABC1"), QStringLiteral("ABC1")},
        {QStringLiteral("../../etc/passwd1"), QStringLiteral(".._.._etc_passwd1")},
        {QStringLiteral("/abs/path2"), QStringLiteral("_abs_path2")},
        {QStringLiteral("a*b?c\\d|e:f\"g<h>i3"), QStringLiteral("a_b_c_d_e_f_g_h_i3")},
        {QStringLiteral("tab\there\n4"), QStringLiteral("tab_here_4")},
        {QStringLiteral(".."), QStringLiteral("_")},
        {QStringLiteral("."), QStringLiteral("_")},
        {QString(), QStringLiteral("_")},
        {QStringLiteral("合同 扫描5"), QStringLiteral("合同 扫描5")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(safeFileName(c.in), c.out) << c.in.toStdString();

    // The name is 900 bytes of repeated text followed by one digit.
    const QString longName = QString(300, QChar(0x6587)) + QStringLiteral("7"); // 3 bytes each in UTF-8
    const QString shortened = safeFileName(longName);
    // The result fits in 200 UTF-8 bytes and is a prefix of the input, so whole characters are
    // dropped from the end, the trailing 7 included.
    EXPECT_LE(shortened.toUtf8().size(), 200);
    EXPECT_TRUE(longName.startsWith(shortened));
}

TEST(SafeFileName, NumberedNamesPutTheNumberBeforeTheExtension) {
    // Copy 1 keeps the bare name, and copies from 2 on put _N before the extension, which is
    // passed with its dot.
    EXPECT_EQ(numberedFileName(QStringLiteral("20240507093005"), QStringLiteral(".jpg"), 1), QStringLiteral("20240507093005.jpg"));
    EXPECT_EQ(numberedFileName(QStringLiteral("20240507093005"), QStringLiteral(".jpg"), 2), QStringLiteral("20240507093005_2.jpg"));
    EXPECT_EQ(numberedFileName(QStringLiteral("ABC1"), QStringLiteral(".pdf"), 12), QStringLiteral("ABC1_12.pdf"));
}

} // namespace
