#pragma once

#include "settings/inifile.h"

#include <QString>
#include <optional>

namespace vellumo {

/// Lenient text-to-number conversions used for every stored value:
/// leading blanks, an optional sign and the leading digits; anything else gives 0.
int toInteger(const QString& text);
double toDecimal(const QString& text);

/// The application's settings: section "设置" of "boot.ini" in the program directory.
/// Each read sees the file as it is now (changes by other processes included), each write lands at once.
/// An unreadable file behaves as if every key were absent; a write that fails says so.
/// A stored value holding a NUL byte reads as absent, and a value holding one is not written
/// (a NUL would cut a path short), as IniFile describes.
class Settings {
public:
    explicit Settings(const QString& programDirectory);

    QString text(const QString& key) const;
    QString text(const QString& key, const QString& fallback) const;
    /// The stored value; nothing when the key is missing.
    std::optional<QString> find(const QString& key) const;
    int integer(const QString& key) const { return toInteger(text(key)); }
    bool flag(const QString& key) const { return text(key) == QLatin1String("1"); }

    /// False when the file could not be written (it is then left as it was).
    bool write(const QString& key, const QString& value);
    bool write(const QString& key, int value) { return write(key, QString::number(value)); }
    bool writeFlag(const QString& key, bool on) { return write(key, on ? QStringLiteral("1") : QStringLiteral("0")); }

    const IniFile& file() const { return m_file; }

private:
    IniFile m_file;
};

} // namespace vellumo
