// What a program of the module does at its start.

#include "platform/ProgramStart.h"

#include <gtest/gtest.h>

#ifdef __linux__
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace r10::platform {
namespace {

// After the call a crash writes no core file (and, outside sanitizer builds, the process is not
// dumpable at all). Checked in a child process, which the test then discards.
TEST(ProgramStart, SecretsStayOutOfCoreDumps) {
#ifndef __linux__
    GTEST_SKIP() << "core files and the dumpable mark are Linux's";
#else
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        keepSecretsOutOfCoreDumps();
        rlimit core{};
        bool ok = getrlimit(RLIMIT_CORE, &core) == 0 && core.rlim_cur == 0 && core.rlim_max == 0;
#if !defined(__SANITIZE_ADDRESS__)
        ok = ok && prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
#endif
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
#endif
}

} // namespace
} // namespace r10::platform
