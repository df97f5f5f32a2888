#pragma once

#include <QString>
#include <functional>

namespace vellumo::test {

/// Creates a FIFO (named pipe) at `path`; false when that fails.
bool makeFifo(const QString& path);

/// Runs `load` on a worker. A load still blocked after a few seconds is released by opening and
/// closing the FIFO's writing end (the reader then sees an empty file) and counts as too slow,
/// so a loader that blocks on a FIFO fails its test instead of hanging it.
bool returnsPromptly(const std::function<void()>& load, const QString& fifo);

} // namespace vellumo::test
