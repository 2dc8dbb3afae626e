/*
 * Implements the shared test helpers: one process-wide application made lazily, per-test scratch
 * folders, byte and line helpers, a JPEG frame-size patch, and a scoped soft file-size limit. The
 * application is built once inside a function-local static, so SetApplicationFactory only takes
 * effect before the first EnsureApplication. TempDir names each folder from the running gtest's
 * name, the process id and a process-wide counter.
 */
#include "support/TestSupport.h"

#include "platform/QtDialogs.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

namespace tolv::test {

namespace {

// Constant-initialised, so a factory installed from another file's static
// initialiser is never overwritten.
ApplicationFactory g_factory = nullptr;

QApplication* MakePlainApplication(int& argc, char** argv)
{
    return new QApplication(argc, argv);
}

// The folder name part for a test: parameterised tests are named "Name/0".
std::string FolderPart(const char* name)
{
    // A null name (no test running) becomes "test"; every character other than a letter, digit,
    // '_' or '-' becomes '_', so "Name/0" turns into "Name_0".
    std::string s = name ? name : "test";
    for (char& c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
            c = '_';
    return s;
}

} // namespace

void SetApplicationFactory(ApplicationFactory factory)
{
    g_factory = factory;
}

QApplication* EnsureApplication()
{
    if (QCoreApplication* existing = QCoreApplication::instance())
        return qobject_cast<QApplication*>(existing);
    // The program's own name, as a real start would pass it.
    static int argc = 1;
    static char* argv[] = {program_invocation_short_name, nullptr};
    // The lambda runs only once, so the factory is read at first use and the window faces are
    // substituted a single time.
    static QApplication* app = [] {
        QApplication* made = (g_factory ? g_factory : MakePlainApplication)(argc, argv);
        // The faces the programs' windows see.
        plat::SubstituteWindowsFaces();
        return made;
    }();
    return app;
}

TempDir::TempDir()
{
    // A number per folder keeps two of one test apart.
    static std::atomic<int> made{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("tolv-" + FolderPart(info ? info->name() : nullptr) + "-" + std::to_string(::getpid()) +
             "-" + std::to_string(made++));
    // Removing first clears any leftover folder of the same name, so each test starts empty.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(line);
    }
    return out;
}

std::vector<std::uint8_t> WithJpegFrameSize(std::vector<std::uint8_t> data, int w, int h)
{
    // Scans for the first FF C0 (SOF0) marker; i + 9 < size keeps bytes i+5 through i+8 inside the
    // data. A two-byte segment length and one precision byte follow the marker, then height and
    // width big-endian, e.g. w = 640 (0x280) puts 0x02 at i+7 and 0x80 at i+8.
    for (std::size_t i = 0; i + 9 < data.size(); ++i)
        if (data[i] == 0xFF && data[i + 1] == 0xC0) {
            data[i + 5] = std::uint8_t(h >> 8);
            data[i + 6] = std::uint8_t(h);
            data[i + 7] = std::uint8_t(w >> 8);
            data[i + 8] = std::uint8_t(w);
            return data;
        }
    ADD_FAILURE() << "no SOF0 marker";
    return data;
}

ScopedFileSizeLimit::ScopedFileSizeLimit(std::uint64_t bytes)
{
    // Ignored, SIGXFSZ no longer ends the process, and a write past the limit fails with EFBIG
    // instead; the old handler is kept for the destructor.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    previousSoft_ = limit.rlim_cur;
    // Only the soft limit changes and the hard limit stays, so the destructor can raise it again
    // without privileges.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Restoring the limit before the handler leaves no moment in which a write past the new limit
    // meets the old handler.
    limit.rlim_cur = static_cast<rlim_t>(previousSoft_);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler_);
}

} // namespace tolv::test
