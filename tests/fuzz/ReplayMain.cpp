// A fuzz target's entry point as an ordinary program: runs it once on every
// input named on the command line, a file or every file of a folder (in name
// order; names that start with a dot are left out). The test suite replays
// each target's corpus and its former crashers this way, in every build, so
// what the fuzzers once found stays found without libFuzzer. An input that
// fails ends the program as it ends the fuzzer (a trap or a sanitizer
// report); a named input that does not exist fails it too.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Only some targets have one.
extern "C" [[gnu::weak]] int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

bool Collect(const fs::path& arg, std::vector<fs::path>& inputs)
{
    std::error_code ec;
    if (fs::is_regular_file(arg, ec)) {
        inputs.push_back(arg);
        return true;
    }
    if (!fs::is_directory(arg, ec))
        return false;
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(arg, ec))
        if (e.is_regular_file(ec) && e.path().filename().string().front() != '.')
            files.push_back(e.path());
    if (ec)
        return false;
    std::sort(files.begin(), files.end());
    inputs.insert(inputs.end(), files.begin(), files.end());
    return true;
}

bool Read(const fs::path& path, std::vector<char>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        bytes.insert(bytes.end(), buf, buf + n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i)
        if (!Collect(argv[i], inputs)) {
            std::fprintf(stderr, "replay: no input at %s\n", argv[i]);
            return 2;
        }
    for (const fs::path& input : inputs) {
        std::vector<char> bytes;
        if (!Read(input, bytes)) {
            std::fprintf(stderr, "replay: cannot read %s\n", input.c_str());
            return 2;
        }
        // A block of exactly the input's size, as the fuzzer passes it, so
        // that the sanitizers see a read past its end.
        const std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), data.get());
        std::fprintf(stderr, "replay: %s (%zu bytes)\n", input.c_str(), bytes.size());
        std::fflush(stderr);
        LLVMFuzzerTestOneInput(data.get(), bytes.size());
    }
    std::fprintf(stderr, "replay: %zu inputs, none failed\n", inputs.size());
    return 0;
}
