#pragma once

#include <QString>
#include <chrono>

namespace vellumo {

/// A temporary is younger than this while its owner may still be between creating it and
/// taking its lock, or between releasing the lock and renaming it: a sweep leaves it alone.
inline constexpr std::chrono::seconds kStaleTemporaryAge{60};

/// Takes the lock that marks a temporary file as held by a running instance; the owner keeps
/// `fd` open for as long as the file is in use. False when the lock cannot be taken.
bool holdTemporary(int fd);

/// Removes, from `folder` only (an absolute path), the temporaries a killed instance of this program can leave
/// there (".vellumo-save-…" of saves, "photo.tem.…" and "boot.ini.…" of the program directory),
/// each only when it is a regular file under exactly such a name, at least `minimumAge` old,
/// and no process holds its lock. Nothing else is touched. Returns how many were removed.
int removeStaleTemporaries(const QString& folder, std::chrono::seconds minimumAge = kStaleTemporaryAge);

/// The same, at most once per folder in the life of the process (leftovers only come from
/// earlier runs), so that it can run before every save.
void removeStaleTemporariesOnce(const QString& folder);

} // namespace vellumo
