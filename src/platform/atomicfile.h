#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QString>

namespace vellumo {

/// Writes `bytes` to `path` so that a reader sees the old file or the complete new one, never a
/// part: a temporary file in the same folder, renamed over the target only when complete. An
/// existing target keeps its permission bits. On failure the target is left as it was and no
/// temporary file remains; the error text says what failed, in the user's language.
Status writeFileAtomically(const QString& path, const QByteArray& bytes);

/// The same whole-or-nothing replacement for working files, which are rewritten on every use
/// and worth nothing after a crash: the bytes are not forced to disk first. Waiting for the
/// disk there costs a save of a page several milliseconds for no gain.
Status writeWorkingFile(const QString& path, const QByteArray& bytes);

} // namespace vellumo
