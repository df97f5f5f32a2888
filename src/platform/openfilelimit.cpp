/*
 * Raises the soft limit on open descriptors to the hard limit; true when they were already equal
 * or the raise succeeds.
 */
#include "platform/openfilelimit.h"

#include <sys/resource.h>

namespace vellumo {

bool raiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return false;
    if (limit.rlim_cur == limit.rlim_max)
        return true;
    limit.rlim_cur = limit.rlim_max;
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

} // namespace vellumo
