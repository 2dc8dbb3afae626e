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
#include "support/LeakCheck.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#if TOLV_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv)
{
    ::setenv("CUPS_SERVER", "/nonexistent/tolv-tests-have-no-print-server", 1);
    testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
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
