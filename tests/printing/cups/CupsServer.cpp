/*
 * Runs a private CUPS scheduler for the tests: the constructor writes its configuration into a new
 * temporary folder, points CUPS_SERVER at the folder's socket and starts cupsd through start().
 * Every query and admin command goes through run(), a shell line with the same socket and the C
 * locale, and its combined output is returned. A global googletest environment creates the one
 * server before the first test and destroys it after the last, and CupsTest::SetUp skips or fails
 * each test according to missing() and failure().
 */
#include "CupsServer.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tolv::test {

namespace {

// The tests name papers and read the server's answers as the C locale
// words them ("A4", "not accepting jobs"); in a German session the print
// system's client says "DIN A4". Fixed before Qt or the client reads it.
[[maybe_unused]] const bool cLocale = [] { return ::setenv("LC_ALL", "C.UTF-8", 1) == 0; }();

// Where Debian puts the scheduler and its admin tools, beside PATH.
std::string FindTool(const std::string& name)
{
    // Searches PATH first, then the system folders, and returns the first executable found; an
    // empty result makes the constructor mark the scheduler as missing.
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    path += ":/usr/sbin:/sbin:/usr/bin";
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const fs::path candidate = fs::path(dir) / name;
        if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return {};
}

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path) << text;
}

} // namespace

// Each early return leaves failure_ set and pid_ at -1, so the destructor has no process to stop;
// the folder is removed only if it was created.
CupsServer::CupsServer()
{
    const std::string cupsd = FindTool("cupsd");
    if (cupsd.empty() || FindTool("lpadmin").empty()) {
        missing_ = true;
        failure_ = "cupsd or lpadmin is not installed (package cups)";
        return;
    }
    std::string pattern = (fs::temp_directory_path() / "tolv-cups-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so after success pattern holds the path of the created
    // folder.
    if (!::mkdtemp(pattern.data())) {
        failure_ = "no temporary folder";
        return;
    }
    dir_ = pattern;
    // The scheduler runs its filters as another user when started as root:
    // they must reach the folders and write the printed files.
    ::chmod(dir_.c_str(), 0755);
    for (const char* sub : {"spool", "tmp", "cache", "state", "log", "out", "ppd"}) {
        // Mode 01777 lets every user write in the subfolders, with the sticky bit set.
        fs::create_directory(dir_ / sub);
        ::chmod((dir_ / sub).c_str(), 01777);
    }
    const std::string socket = (dir_ / "cups.sock").string();
    WriteText(dir_ / "cupsd.conf",
              "Listen " + socket + "\n"
              "LogLevel info\nWebInterface No\nBrowsing No\n"
              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
              "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
              "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n");
    const std::string d = dir_.string();
    WriteText(dir_ / "cups-files.conf",
              "ServerRoot " + d + "\nRequestRoot " + d + "/spool\nTempDir " + d + "/tmp\n"
              "CacheDir " + d + "/cache\nStateDir " + d + "/state\n"
              "ErrorLog " + d + "/log/error_log\nAccessLog " + d + "/log/access_log\n"
              "PageLog " + d + "/log/page_log\nFileDevice Yes\nSandboxing Relaxed\n");

    cupsd_ = cupsd;
    ::setenv("CUPS_SERVER", socket.c_str(), 1);
    failure_ = start();
}

std::string CupsServer::start()
{
    const std::string d = dir_.string();
    const std::string socket = (dir_ / "cups.sock").string();
    // cupsd runs in the foreground (-f), so pid_ is the scheduler itself and stop() can signal and
    // reap it; if execl fails, the child exits with 127 instead of carrying on as a copy of the
    // tests.
    pid_ = ::fork();
    if (pid_ == 0) {
        const std::string conf = d + "/cupsd.conf";
        const std::string files = d + "/cups-files.conf";
        ::execl(cupsd_.c_str(), "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Up to 100 rounds of 100 ms, about ten seconds: the server is ready once the socket exists
    // and lpstat -r reports it running, and start fails at once if the child has already exited.
    for (int i = 0; i < 100; ++i) {
        if (fs::exists(socket) && run("lpstat -r").find("is running") != std::string::npos)
            return {};
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return "cupsd ended at start: " + errorLog();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "cupsd did not answer: " + errorLog();
}

void CupsServer::stop()
{
    // Does nothing when no scheduler was started; otherwise it sends SIGTERM, waits for the child
    // to end and resets pid_, so a second call returns at once.
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

CupsServer::~CupsServer()
{
    stop();
    if (!dir_.empty()) {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        fs::remove_all(dir_, ec);
    }
}

std::string CupsServer::run(const std::string& command) const
{
    // In the C locale: the answers are read for their English words.
    const std::string line = "LC_ALL=C CUPS_SERVER='" + (dir_ / "cups.sock").string() + "' PATH=\"$PATH:/usr/sbin:/sbin\" "
                             + command + " 2>&1";
    std::string out;
    // stderr is merged into the output, so a failing command returns its message; if popen fails,
    // the result is empty.
    if (FILE* p = ::popen(line.c_str(), "r")) {
        std::array<char, 512> buf{};
        while (std::fgets(buf.data(), static_cast<int>(buf.size()), p))
            out += buf.data();
        ::pclose(p);
    }
    return out;
}

std::string CupsServer::addQueue(const std::string& name, const std::string& driver)
{
    const std::string out = run("lpadmin -p '" + name + "' -E -v 'file://" + output(name).string()
                                + "' -m '" + driver + "' && echo QUEUE-ADDED");
    // The marker is echoed only when lpadmin exits with success, so success does not depend on
    // lpadmin printing nothing.
    if (out.find("QUEUE-ADDED") != std::string::npos)
        return {};
    return out.empty() ? "lpadmin failed" : out;
}

std::string CupsServer::addInstance(const std::string& queue, const std::string& instance)
{
    // HOME is the test program's own folder: the user's lpoptions stay out.
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        return "HOME is not set";
    const fs::path cups = fs::path(home) / ".cups";
    std::error_code ec;
    fs::create_directories(cups, ec);
    // The file is opened for appending, so earlier instances stay; calling twice for the same
    // instance writes the line twice.
    std::ofstream lpoptions(cups / "lpoptions", std::ios::app);
    lpoptions << "Dest " << queue << "/" << instance << "\n";
    return lpoptions.good() ? std::string() : "lpoptions not written";
}

std::string CupsServer::setDefault(const std::string& name)
{
    const std::string out = run("lpadmin -d '" + name + "' && echo DEFAULT-SET");
    return out.find("DEFAULT-SET") != std::string::npos ? std::string() : out;
}

bool CupsServer::waitIdle(int seconds)
{
    for (int i = 0; i < seconds * 10; ++i) {
        // Any output counts as busy, including an error message from lpstat, so a server that does
        // not answer runs to the timeout and gives false.
        if (run("lpstat -o").empty())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

std::string CupsServer::errorLog() const
{
    std::ifstream in(dir_ / "log" / "error_log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

namespace {

// googletest calls SetUp before the first test and TearDown after the last, so the server lives
// between those two calls rather than as a static object.
class CupsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { server = std::make_unique<CupsServer>(); }
    void TearDown() override { server.reset(); }
    std::unique_ptr<CupsServer> server;
};

// The environment is registered during static initialisation and googletest owns it; the pointer
// kept here is how the server is reached.
CupsEnvironment* const gEnvironment =
    static_cast<CupsEnvironment*>(::testing::AddGlobalTestEnvironment(new CupsEnvironment));

} // namespace

CupsServer& SharedCupsServer()
{
    return *gEnvironment->server;
}

void CupsTest::SetUp()
{
    ASSERT_NE(EnsureApplication(), nullptr);
    // A machine without the tools skips the test; any other failure fails the test with its
    // reason.
    if (SharedCupsServer().missing())
        GTEST_SKIP() << SharedCupsServer().failure();
    ASSERT_EQ(SharedCupsServer().failure(), "");
}

int CupsTest::IndexOf(const plat::QtPrinter& printer, const std::string& name)
{
    const auto names = printer.Printers();
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

} // namespace tolv::test
