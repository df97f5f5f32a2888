/*
 * Checks how typed Setting<T> wrappers read and write values through a Settings store kept in a
 * temporary home. readBack starts every read from a removed settings file and may store one raw
 * string under the key before reading it back through Setting<T>. As a result, each table row sees
 * only its own stored text. WritesTheStoredForms writes several typed values in turn and compares
 * the whole file with the GBK-encoded bytes of the expected section.
 */
#include "settings/gbk.h"
#include "settings/setting.h"
#include "settings/settingkeys.h"
#include "support/doubles.h"

#include <QFile>

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

using namespace vellumo;

namespace {

/// One read of `key` from a file that holds `stored` under it, or lacks the key when nothing.
template <typename T>
T readBack(const test::TempHome& home, const SettingKey<T>& key, const std::optional<QString>& stored) {
    // Each row removes the file first, so an earlier row's value cannot leak into this one. The
    // Settings is built only after the removal.
    QFile::remove(home.settingsPath());
    Settings settings(home.program());
    if (stored)
        settings.write(key, *stored);
    // A wrapper made on the spot is enough: the value comes from the stored text and the key's
    // declared type and fallback, not from wrapper state.
    return Setting<T>(settings, key).value();
}

template <typename T>
struct Read {
    std::optional<QString> stored; // nothing: the key is missing
    T expected;
};

template <typename T>
void expectReads(const SettingKey<T>& key, const std::vector<Read<T>>& reads) {
    test::TempHome home;
    for (const Read<T>& r : reads) {
        // An absent key prints as "(missing)" so that a failure message tells an empty stored
        // string apart from no key at all.
        SCOPED_TRACE(key.name().toStdString() + " = " + (r.stored ? r.stored->toStdString() : "(missing)"));
        EXPECT_EQ(readBack(home, key, r.stored), r.expected);
    }
}

// Only a missing key gives the fallback. For the JPEG quality key, missing reads 10, "" reads 0,
// and "7x" reads 7 from its leading digits.
TEST(Setting, ReadsTheDeclaredTypeAndFallback) {
    const std::nullopt_t missing = std::nullopt;
    // Numbers are lenient; only a missing key takes the declared fallback.
    expectReads<int>(keys::kJpegQuality, {{missing, 10}, {QStringLiteral(""), 0}, {QStringLiteral("7x"), 7}});
    // "2147483647" reads as exactly INT_MAX. The wider qint64 lets the counter go past it, as the
    // write test shows with INT_MAX + 1.
    expectReads<qint64>(keys::kNameCounter, {{missing, 0}, {QStringLiteral("2147483647"), INT_MAX}});
    // A number the key does not allow reads as the fallback.
    expectReads<int>(keys::kColourMode, {{QStringLiteral("2"), 2}, {QStringLiteral("1abc"), 1}, {QStringLiteral("3"), 0},
                                         {QStringLiteral("-1"), 0}});
    // A flag is on exactly for "1".
    expectReads<bool>(keys::kAutoSave, {{missing, false}, {QStringLiteral("1"), true}, {QStringLiteral("01"), false},
                                        {QStringLiteral("true"), false}});
    // A choice is read only from exactly its number.
    expectReads<FeederMode>(keys::kFeederMode, {{missing, FeederMode::One},
                                                {QStringLiteral("2"), FeederMode::Two},
                                                {QStringLiteral("3"), FeederMode::One},
                                                {QStringLiteral("0"), FeederMode::One},
                                                {QStringLiteral("2x"), FeederMode::One},
                                                {QStringLiteral("02"), FeederMode::One}});
    expectReads<IdSubMode>(keys::kIdMode, {{missing, IdSubMode::Copy},
                                           {QStringLiteral("1"), IdSubMode::Scan},
                                           {QStringLiteral("0"), IdSubMode::Copy},
                                           {QStringLiteral("1.0"), IdSubMode::Copy}});
    // Daily is stored as "0" and Never as "1". Anything else, including "" and "-0", falls back to
    // Never.
    expectReads<NameCounterReset>(keys::kCustomReset, {{missing, NameCounterReset::Never},
                                                       {QStringLiteral("0"), NameCounterReset::Daily},
                                                       {QStringLiteral("1"), NameCounterReset::Never},
                                                       {QStringLiteral(""), NameCounterReset::Never},
                                                       {QStringLiteral("0x"), NameCounterReset::Never},
                                                       {QStringLiteral("-0"), NameCounterReset::Never}});
}

TEST(Setting, WritesTheStoredForms) {
    test::TempHome home;
    Settings settings(home.program());
    Setting<FeederMode>(settings, keys::kFeederMode).set(FeederMode::Two);
    Setting<NameCounterReset>(settings, keys::kCustomReset).set(NameCounterReset::Daily);
    FlagSetting(settings, keys::kAutoSave).set(true);
    FlagSetting(settings, keys::kShare).set(false);
    // One past INT_MAX must be stored as 2147483648, not wrapped or clamped to int.
    Setting<qint64>(settings, keys::kNameCounter).set(qint64(INT_MAX) + 1);
    IntSetting(settings, keys::kColourTolerance).set(-5);
    TextSetting(settings, keys::kSaveFolder).set(QStringLiteral("/新"));

    // One section header is followed by the keys in write order, each line ending in CRLF. Enums
    // and flags are stored as their numbers, with false as 0, and the whole text is GBK-encoded.
    const QByteArray expected = gbk::encode(QStringLiteral("[设置]\r\n输稿器模式=2\r\n自定义重置=0\r\n自动保存=1\r\n共享=0\r\n"
                                                           "命名次数=2147483648\r\n色差值=-5\r\n保存目录=/新\r\n"));
    EXPECT_EQ(test::fileBytes(home.settingsPath()), expected);
    // Reading back through the same Settings turns the stored numbers back into the enum values.
    EXPECT_EQ(Setting<FeederMode>(settings, keys::kFeederMode).value(), FeederMode::Two);
    EXPECT_EQ(Setting<NameCounterReset>(settings, keys::kCustomReset).value(), NameCounterReset::Daily);
}

} // namespace
