#pragma once

#include <QString>

namespace vellumo {

/// A hidden temporary file in the save folder that a page is written into before it gets its
/// name. Publishing moves it to the first free numbered name without ever replacing an existing
/// file (rename without replacing, else a hard link, else an exclusively created copy), so
/// neither a failed write nor a second save in the same second can cost an earlier page.
/// Removed on destruction unless published. The file's lock is held while the object lives, so
/// that a sweep for leftovers of killed runs leaves it alone.
class PendingFile {
public:
    /// The two ways of giving a finished file its name without replacing another, as C calls
    /// returning 0, or -1 with errno set: rename with RENAME_NOREPLACE, and a hard link. Tests
    /// swap in failing ones to stand for file systems that have neither.
    struct Moves {
        int (*renameNoReplace)(const char* from, const char* to);
        int (*hardLink)(const char* from, const char* to);
        static Moves system();
    };

    /// Reserves the temporary file in `folder`; check `isReserved()`.
    explicit PendingFile(const QString& folder, Moves moves = Moves::system());
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    bool isReserved() const { return !m_path.isEmpty(); }
    /// Where the page goes before it is published.
    const QString& path() const { return m_path; }

    /// Moves the file to folder/name.ext, or name_2.ext, name_3.ext … when taken; returns the
    /// path it now has, empty when it could not be moved.
    QString publish(const QString& name, const QString& extension);
    /// Renames the file over `target`, replacing what is there (for a name the user chose);
    /// false when it could not be renamed.
    bool replace(const QString& target);
    /// Forces what was written to the file to the disk.
    bool sync() const;

private:
    Moves m_moves;
    QString m_folder;
    QString m_path;
    int m_fd = -1; // holds the lock
};

} // namespace vellumo
