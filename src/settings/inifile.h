#pragma once

#include <QString>
#include <optional>

namespace vellumo {

/// One INI file with Windows private-profile semantics, stored in GBK.
/// Sections and keys match without regard to ASCII case; values are trimmed.
/// Every read goes to the disk afresh; every write replaces the key's line in
/// place (or appends it to its section, creating file and section) and keeps
/// every other byte. Writes are atomic (temporary file + rename) and hold an
/// advisory lock across read-modify-write, so two processes can share the file.
class IniFile {
public:
    explicit IniFile(QString path);

    const QString& path() const { return m_path; }

    /// The value, or nothing when the file, section or key is missing or unreadable.
    std::optional<QString> find(const QString& section, const QString& key) const;
    /// The value, or the empty text when absent.
    QString read(const QString& section, const QString& key) const;
    /// False when the file cannot be written; the file is then left as it was.
    bool write(const QString& section, const QString& key, const QString& value) const;

private:
    QString m_path;
};

} // namespace vellumo
