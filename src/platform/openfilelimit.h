#pragma once

namespace vellumo {

/// Raises the soft limit of open files to the hard limit: each share connection, scanner and
/// settings write needs a handle, and the usual soft limit (1024) is far below what is allowed.
/// False when the limit could not be read or raised.
bool raiseOpenFileLimit();

} // namespace vellumo
