#pragma once

#include "composer/compositionplan.h"
#include "composer/inputlist.h"
#include "platform/result.h"

#include <QString>
#include <vector>

namespace vellumo {

/// Writes one planned output to `path`, reading its pictures one at a time: each is decoded,
/// scaled to its place with the area-average resize and written, then dropped before the next
/// one is read. A picture that cannot be read any more leaves a white band and its row is
/// added to `unreadable`. On failure nothing is left at `path`.
Status writePlannedOutput(const PlannedOutput& output, ComposeAxis axis, const std::vector<InputRow>& rows,
                          const QString& path, std::vector<int>& unreadable);

} // namespace vellumo
