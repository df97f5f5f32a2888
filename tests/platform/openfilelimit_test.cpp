/*
 * Lowers the open-file soft limit to at most 64, then expects raiseOpenFileLimit to succeed and
 * lift the soft limit back to the hard one.
 */
#include "platform/openfilelimit.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

TEST(OpenFileLimit, TheSoftLimitIsRaisedToTheHardOne) {
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlim_t hard = limit.rlim_max;
    limit.rlim_cur = std::min<rlim_t>(hard, 64);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    EXPECT_TRUE(raiseOpenFileLimit());
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    EXPECT_EQ(limit.rlim_cur, hard);
}

} // namespace
} // namespace vellumo::test
