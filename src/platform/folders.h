#pragma once

#include "platform/result.h"

#include <QString>

namespace vellumo {

/// The folder of settings and working files: VELLUMO_HOME when set, else the executable's
/// folder when writable (a portable install), else $XDG_DATA_HOME/vellumo. Created when missing.
QString programDirectory();

/// $XDG_CACHE_HOME/vellumo (usually ~/.cache/vellumo) with mode 0700. Refused when another
/// user owns it or others can write into it: scripts we run from there must be ours alone.
Result<QString> scratchFolder();

/// The user's desktop folder.
QString desktopFolder();

/// The folder joined with a fixed file name.
QString inFolder(const QString& folder, const QString& name);

} // namespace vellumo
