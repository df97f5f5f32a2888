#pragma once

#include "settings/settingkey.h"
#include "settings/settings.h"

#include <QString>
#include <algorithm>
#include <optional>
#include <type_traits>

namespace vellumo {

/// One key of the settings file, typed by its declaration (settingkeys.h). Like the settings
/// themselves it keeps no copy: every read sees the file as it is now, every write lands at once.
///
/// Stored forms: text as it is; numbers leniently (see toInteger); flags as "1" and "0"; enums
/// as their number, read only when the text is exactly that number. A missing key reads as the
/// key's fallback; so does a value the key does not allow and enum text that is not exactly a number.
template <typename T>
class Setting {
public:
    Setting(Settings& settings, const SettingKey<T>& key) : m_settings(&settings), m_key(&key) {}
    /// Keys live as long as the program; a temporary one would be gone before the first read.
    Setting(Settings& settings, const SettingKey<T>&& key) = delete;

    T value() const {
        const std::optional<QString> stored = m_settings->find(m_key->name());
        if (!stored)
            return m_key->fallback();
        const std::optional<T> parsed = parse(*stored);
        const std::vector<T>& allowed = m_key->allowed();
        if (!parsed || (!allowed.empty() && std::find(allowed.begin(), allowed.end(), *parsed) == allowed.end()))
            return m_key->fallback();
        return *parsed;
    }
    /// False when the settings file could not be written.
    bool set(const T& value) { return m_settings->write(m_key->name(), format(value)); }
    /// The key's name in the settings file.
    const QString& key() const { return m_key->name(); }

private:
    static std::optional<T> parse(const QString& text) {
        if constexpr (std::is_same_v<T, QString>) {
            return text;
        } else if constexpr (std::is_same_v<T, bool>) {
            return text == QLatin1String("1");
        } else if constexpr (std::is_enum_v<T>) {
            // A choice is the stored number itself: "2x" or "02" is no choice.
            const int number = toInteger(text);
            if (QString::number(number) != text)
                return std::nullopt;
            return static_cast<T>(number);
        } else {
            return toInteger(text);
        }
    }
    static QString format(const T& value) {
        if constexpr (std::is_same_v<T, QString>)
            return value;
        else if constexpr (std::is_same_v<T, bool>)
            return value ? QStringLiteral("1") : QStringLiteral("0");
        else if constexpr (std::is_enum_v<T>)
            return QString::number(static_cast<int>(value));
        else
            return QString::number(value);
    }

    Settings* m_settings;
    const SettingKey<T>* m_key;
};

using TextSetting = Setting<QString>;
using IntSetting = Setting<int>;
using FlagSetting = Setting<bool>;

} // namespace vellumo
