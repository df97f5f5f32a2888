#pragma once

#include "settings/settings.h"

#include <QString>
#include <algorithm>
#include <initializer_list>
#include <type_traits>
#include <vector>

namespace vellumo {

/// One key of the settings file with its type. Like the settings themselves it keeps no copy:
/// every read sees the file as it is now, every write lands at once.
///
/// Stored forms: text as it is; numbers leniently (see toInteger); flags as "1" and "0"; enums
/// as their number. A missing key reads as the fallback; so does an enum value that is not
/// among the allowed ones, when a list of them is given.
template <typename T>
class Setting {
public:
    Setting(Settings& settings, QString key, T fallback = T{}, std::initializer_list<T> allowed = {})
        : m_settings(&settings), m_key(std::move(key)), m_fallback(fallback), m_allowed(allowed) {}

    T value() const {
        const std::optional<QString> stored = m_settings->find(m_key);
        if (!stored)
            return m_fallback;
        const T parsed = parse(*stored);
        if (!m_allowed.empty() && std::find(m_allowed.begin(), m_allowed.end(), parsed) == m_allowed.end())
            return m_fallback;
        return parsed;
    }
    void set(const T& value) { m_settings->write(m_key, format(value)); }
    const QString& key() const { return m_key; }

private:
    static T parse(const QString& text) {
        if constexpr (std::is_same_v<T, QString>)
            return text;
        else if constexpr (std::is_same_v<T, bool>)
            return text == QLatin1String("1");
        else if constexpr (std::is_enum_v<T>)
            return static_cast<T>(toInteger(text));
        else
            return toInteger(text);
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
    QString m_key;
    T m_fallback;
    std::vector<T> m_allowed;
};

using TextSetting = Setting<QString>;
using IntSetting = Setting<int>;
using FlagSetting = Setting<bool>;

} // namespace vellumo
