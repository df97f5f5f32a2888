#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vellumo {

/// One INI file with Windows private-profile semantics, stored in GBK (as GB18030, gbk.h).
/// Sections and keys match without regard to ASCII case; values are trimmed.
/// Each read sees the file as it is now, also after changes by other processes; the file
/// is parsed again only when it changed (inifile.cpp tells how a change is noticed).
/// Every write replaces the key's line in place (or appends it to its section, creating
/// file and section) and keeps every other byte. Writes are atomic (temporary file +
/// rename) and hold an advisory lock across read-modify-write, so two processes can share
/// the file.
///
/// A path that is a symbolic link, or a chain of them, is written at the end of the chain
/// and every link stays a link. A chain that ends at a missing file is not written: each
/// write fails, and the first failure is reported as a warning on the log.
class IniFile {
public:
    explicit IniFile(QString path);

    const QString& path() const { return m_path; }

    /// The value, or nothing when the file, section or key is missing or unreadable.
    /// A value holding a NUL byte also reads as missing: values are used as paths, and
    /// open() would stop at the NUL and reach another place.
    std::optional<QString> find(const QString& section, const QString& key) const;
    /// The value, or the empty text when absent.
    QString read(const QString& section, const QString& key) const;
    /// False when the file cannot be written; the file is then left as it was. Refused
    /// outright (false, nothing touched): a section, key or value holding CR, LF or NUL, and
    /// a key that is empty or starts a section header or a comment.
    bool write(const QString& section, const QString& key, const QString& value) const;
    /// Whether write() takes this value (no CR, LF or NUL in it).
    static bool canHold(const QString& value);
    /// Sets the keys of one section in order, as write() would one after another, in one
    /// replacement of the file: a long list costs one lock, one flush and one rename, and a
    /// reader sees all of the new values or none. Refused outright (nothing touched) when any
    /// entry would be refused by write(). On failure the file is left as it was and the error
    /// text says why, in the user's language.
    Status writeKeys(const QString& section, const std::vector<std::pair<QString, QString>>& entries) const;
    /// Every key of the section with its value, from one read of the file: many keys of a
    /// freshly written file would otherwise cost one parse each. Keys come as they compare
    /// (ASCII letters lowered); a value holding a NUL byte is left out, as find() leaves it out.
    QHash<QString, QString> section(const QString& section) const;

private:
    struct State;
    void reportDangling(const QByteArray& missing) const;
    int edit(const std::function<std::optional<QByteArray>(const QByteArray&)>& change) const;

    QString m_path;
    std::shared_ptr<State> m_state;
};

} // namespace vellumo
