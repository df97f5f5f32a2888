#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace vellumo::test {

/// How many inotify events of `mask` (for example IN_MOVED_TO, IN_OPEN) the entry `name` of
/// `folder` received while `action` ran: how often a file was replaced or opened.
int countFolderEvents(const QString& folder, const QString& name, std::uint32_t mask,
                      const std::function<void()>& action);

} // namespace vellumo::test
