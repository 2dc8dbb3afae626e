// A leak fails the test program that made it, where the build checks for
// leaks: the program's tests pass, yet it ends with LeakSanitizer's status
// and report. Where no check runs, the same program passes.
#include "support/LeakCheck.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace tolv::test {
namespace {

struct ProbeRun {
    int status = -1;   // the exit status; -1 when the program did not exit
    std::string output;
};

ProbeRun RunProbe(const std::string& filter)
{
    // The check is asked for whatever the caller's options say.
    const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=1\" '" TOLV_BIN_DIR
                                "/leak_probe' --gtest_filter=" + filter + " 2>&1";
    ProbeRun run;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return run;
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), int(buf.size()), p))
        run.output += buf.data();
    const int status = ::pclose(p);
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    return run;
}

TEST(LeakCheck, ALeakFailsTheTestProgramWhereLeaksAreChecked)
{
    struct Case {
        const char* filter;
        bool leaks;
    };
    for (const Case c : {Case{"LeakProbe.Leaks", true}, Case{"LeakProbe.Clean", false}}) {
        SCOPED_TRACE(c.filter);
        const ProbeRun run = RunProbe(c.filter);
        EXPECT_NE(run.output.find("[  PASSED  ] 1 test."), std::string::npos) << run.output;
        const bool reported = run.output.find("LeakSanitizer: detected memory leaks") != std::string::npos;
        if (TOLV_LEAK_CHECK && c.leaks) {
            EXPECT_EQ(run.status, LeakExitStatus) << run.output;
            EXPECT_TRUE(reported) << run.output;
            EXPECT_NE(run.output.find("4242 byte(s)"), std::string::npos) << run.output;
        } else {
            EXPECT_EQ(run.status, 0) << run.output;
            EXPECT_FALSE(reported) << run.output;
        }
    }
}

} // namespace
} // namespace tolv::test
