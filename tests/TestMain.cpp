// Shared entry point of the test programs. Tests that need widgets create
// the application object on first use and keep it for the whole run. The
// process ends without running static destructors: Qt's global objects may
// already be gone when a static application or widget is destroyed, and
// that crash after a passed run would count as a failure.
//
// That end skips the leak check LeakSanitizer runs at exit, so a build with
// it runs the check before: what Qt's globals hold is still reachable then,
// and a leak fails the program as a failed test does.
//
// No test sees this machine's printers: the print system's client is
// pointed at a server socket that does not exist, so Qt lists no queue and
// has no default one. The CUPS tests start a server of their own, which
// takes over the variable before the first test.
//
// Nor the user's settings: HOME is an empty folder of the program's own,
// and the XDG folders follow it, so Qt's saved file-dialog state, the
// user's fontconfig and CUPS options and a window manager's configuration
// are their defaults, in the program and in what it starts, and nothing is
// written into the user's home. The folder goes at the end.
#include "support/LeakCheck.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#if TOLV_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// A new empty folder as HOME; empty when none could be made.
std::string UseOwnHome()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string home = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/tolv-home-XXXXXX";
    if (!::mkdtemp(home.data()))
        return {};
    ::setenv("HOME", home.c_str(), 1);
    for (const char* xdg : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        ::unsetenv(xdg);
    return home;
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("CUPS_SERVER", "/nonexistent/tolv-tests-have-no-print-server", 1);
    const std::string home = UseOwnHome();
    testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    if (!home.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
#if TOLV_LEAK_CHECK
    if (__lsan_do_recoverable_leak_check() != 0 && rc == 0)
        rc = tolv::test::LeakExitStatus;
    std::fflush(nullptr);
#endif
    std::_Exit(rc);
}
