#pragma once

#include <QString>

namespace vellumo {

/// A hidden temporary file in the save folder that a page is written into before it gets its
/// name. Publishing links it under the first free numbered name without ever replacing an
/// existing file, so neither a failed write nor a second save in the same second can cost an
/// earlier page. Removed on destruction unless published.
class PendingFile {
public:
    /// Reserves the temporary file in `folder`; check `isReserved()`.
    explicit PendingFile(const QString& folder);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    bool isReserved() const { return !m_path.isEmpty(); }
    /// Where the page goes before it is published.
    const QString& path() const { return m_path; }

    /// Moves the file to folder/name.ext, or name_2.ext, name_3.ext … when taken; returns the
    /// path it now has, empty when it could not be moved.
    QString publish(const QString& name, const QString& extension);

private:
    QString m_folder;
    QString m_path;
};

} // namespace vellumo
