#include "support/unprivileged.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace vellumo::test {

namespace {

constexpr int kCannotDrop = 255;

// Root passes permission bits through CAP_DAC_OVERRIDE and CAP_FOWNER alone; an empty
// capability set leaves uid 0 an ordinary owner. This also works where changing to another
// user cannot (a user namespace maps only one user).
bool dropCapabilities() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

std::optional<int> runWithoutPrivileges(const std::function<int()>& action) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        // _exit: the child must not run the parent's exit handlers or flush its buffers.
        if (!dropCapabilities())
            ::_exit(kCannotDrop);
        const int result = action();
        ::_exit(result >= 0 && result < kCannotDrop ? result : kCannotDrop - 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) == kCannotDrop)
        return std::nullopt;
    return WEXITSTATUS(status);
}

} // namespace vellumo::test
