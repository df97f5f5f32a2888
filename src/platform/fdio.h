#pragma once

#include <QByteArrayView>

namespace vellumo {

/// Writes every byte to the open descriptor, retrying interrupted and short writes; at the
/// current position, or at `offset` when it is not negative. Returns 0, or the error number of
/// the write that failed (ENOSPC for a write that took nothing without one), so the caller can
/// say why in the user's language (systemerror.h).
int writeFully(int fd, QByteArrayView bytes, qint64 offset = -1);

} // namespace vellumo
