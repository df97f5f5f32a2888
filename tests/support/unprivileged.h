#pragma once

#include <functional>
#include <optional>

namespace vellumo::test {

/// Runs `action` in a forked child that has given up every capability, so permission bits
/// bind even when the tests run as root (CI) or as root of a user namespace (`unshare -r`);
/// for an ordinary user this changes nothing. The action reports through its result
/// (0 to 254): gtest checks made inside it are lost with the child. Returns nothing when
/// the child could not be started or could not drop its capabilities.
std::optional<int> runWithoutPrivileges(const std::function<int()>& action);

} // namespace vellumo::test
