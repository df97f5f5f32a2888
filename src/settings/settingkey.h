#pragma once

#include <QString>

#include <initializer_list>
#include <utility>
#include <vector>

namespace vellumo {

/// A key of the settings file with its type, the value a missing key reads as, and, when given,
/// the only values a read accepts. Every key is declared once, in settingkeys.h; `Setting<T>`
/// reads and writes through it, so no caller repeats a default.
template <typename T>
class SettingKey {
public:
    /// `name` in UTF-8, as the source file holds it.
    SettingKey(const char* name, T fallback = T{}, std::initializer_list<T> allowed = {})
        : m_name(QString::fromUtf8(name)), m_fallback(std::move(fallback)), m_allowed(allowed) {}

    const QString& name() const { return m_name; }
    /// The bare name, for the untyped reads and writes of `Settings`.
    operator const QString&() const { return m_name; }
    const T& fallback() const { return m_fallback; }
    /// Empty: every value of the type is accepted.
    const std::vector<T>& allowed() const { return m_allowed; }

private:
    QString m_name;
    T m_fallback;
    std::vector<T> m_allowed;
};

} // namespace vellumo
