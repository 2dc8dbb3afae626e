// The uninstall run's core without windows, on real files: a control file
// listing N files in folders of 200 below a scratch drive C, those folders
// and the main folder. The tree is made afresh before each run and checked
// after it (neither timed): everything listed gone, the files beside it
// kept. Also counts far above the entries present, one file in many
// spellings, registry sections after long gaps and the web-update list.
#include "uninstaller/ControlFile.h"
#include "uninstaller/ControlPaths.h"
#include "uninstaller/Registry.h"
#include "uninstaller/UninstallRun.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kFilesPerFolder = 200;

class NoProgress : public uninst::ProgressSink {
public:
    void Phase(const std::string&) override {}
    void Item(const std::string&, int) override {}
    void ClearItem() override {}
};

void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string FolderOf(int i)
{
    return "D" + std::to_string(i / kFilesPerFolder);
}

// A scratch drive C with the installation, a file of the user's in its main
// folder, and the control file.
class Tree {
public:
    Tree() : root_(fs::temp_directory_path() / ("tolv_uninstall_bench_" + std::to_string(::getpid())))
    {
        fs::remove_all(root_);
    }
    ~Tree() { fs::remove_all(root_); }

    fs::path C() const { return root_ / "c"; }
    std::string Control() const { return (root_ / "Uninstall.inf").string(); }
    std::string Registry() const { return (root_ / "registry.sqlite").string(); }

    // `entries` files File0.., FileCount `count`, the folders in ExtraDir.
    void MakeFiles(int entries, long long count, const std::string& more = "")
    {
        fs::remove_all(root_);
        const fs::path plan = C() / "Programme" / "Plan";
        const int folders = (entries + kFilesPerFolder - 1) / kFilesPerFolder;
        fs::create_directories(plan);
        for (int d = 0; d < folders; ++d)
            fs::create_directories(plan / FolderOf(d * kFilesPerFolder));
        std::string text = "[Settings]\r\nSignature=#$Morvelin_Pakoreth$#\r\nAppName=Plan\r\n" + more +
                           "[Files]\r\nFileCount=" + std::to_string(count) + "\r\n";
        for (int i = 0; i < entries; ++i) {
            const std::string name = "f" + std::to_string(i) + ".dat";
            WriteFile(plan / FolderOf(i) / name, "x");
            text += "File" + std::to_string(i) + "=C:\\Programme\\Plan\\" + FolderOf(i) + "\\" + name + "\r\n";
        }
        text += "[ExtraDir]\r\nDirCount=" + std::to_string(folders) + "\r\n";
        for (int d = 0; d < folders; ++d)
            text += "Dir" + std::to_string(d + 1) + "=C:\\Programme\\Plan\\" + FolderOf(d * kFilesPerFolder) + "\\\r\n";
        text += "[Directories]\r\nMainDir=C:\\Programme\\Plan\\\r\n";
        WriteFile(plan / "user.txt", "mine");
        WriteFile(Control(), text);
    }

    // One installed file listed `entries` times, each time spelt with other
    // capitals, as Windows would still find it.
    void MakeSpellings(int entries)
    {
        fs::remove_all(root_);
        const fs::path plan = C() / "Programme" / "Plan";
        fs::create_directories(plan);
        const std::string name = "abcdefghijklmnopq";   // 2^17 spellings
        WriteFile(plan / (name + ".dat"), "x");
        WriteFile(plan / "user.txt", "mine");
        std::string text = "[Settings]\r\nSignature=#$Morvelin_Pakoreth$#\r\nAppName=Plan\r\n[Files]\r\nFileCount=" +
                           std::to_string(entries - 1) + "\r\n";
        for (int i = 0; i < entries; ++i) {
            std::string spelt = name;
            for (std::size_t b = 0; b < spelt.size(); ++b)
                if ((i >> b) & 1)
                    spelt[b] = char(spelt[b] - 'a' + 'A');
            text += "File" + std::to_string(i) + "=C:\\Programme\\Plan\\" + spelt + ".dat\r\n";
        }
        WriteFile(Control(), text);
    }

    // Everything listed gone, the user's file kept.
    bool FilesGone() const
    {
        const fs::path plan = C() / "Programme" / "Plan";
        if (fs::exists(Control()))
            return false;
        for (const auto& e : fs::directory_iterator(plan))
            if (e.path().filename() != "user.txt")
                return false;
        return fs::exists(plan / "user.txt");
    }

    uninst::RunResult Run()
    {
        uninst::DriveMap drives;
        drives.Map('C', C().string());
        // Read as the program reads it at start: part of the run's time.
        const uninst::ControlFile control = uninst::ControlFile::Read(Control());
        uninst::TRegistry reg(Registry());
        NoProgress sink;
        return uninst::RunUninstall(uninst::RunInput{control, drives, reg, "", sink});
    }

private:
    fs::path root_;
};

// Times the run over a tree that make() lays out afresh each time; a run
// that fails, or that done() finds left something listed, ends the benchmark.
template <typename Make, typename Done>
void TimeRuns(benchmark::State& state, Make make, Done done, const char* what)
{
    Tree tree;
    for (auto _ : state) {
        state.PauseTiming();
        make(tree);
        state.ResumeTiming();
        const uninst::RunResult r = tree.Run();
        state.PauseTiming();
        if (!r.finished || r.error || !done(tree)) {
            state.SkipWithError(what);
            break;
        }
        state.ResumeTiming();
    }
}

bool FilesGone(const Tree& tree) { return tree.FilesGone(); }

// Args: files present, FileCount (-1: the highest number present).
void BM_FileEntries(benchmark::State& state)
{
    const int entries = int(state.range(0));
    const long long count = state.range(1) < 0 ? entries - 1 : state.range(1);
    TimeRuns(state, [&](Tree& tree) { tree.MakeFiles(entries, count); }, FilesGone,
             "the run left listed files or failed");
    state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(BM_FileEntries)
    ->ArgNames({"files", "count"})
    ->Args({2000, -1})
    ->Args({20000, -1})
    ->Args({80000, -1})
    ->Args({10, INT_MAX})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Args: entries, all of them one file spelt with other capitals.
void BM_FileSpellings(benchmark::State& state)
{
    const int entries = int(state.range(0));
    TimeRuns(state, [&](Tree& tree) { tree.MakeSpellings(entries); }, FilesGone,
             "the run left the listed file or failed");
    state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(BM_FileSpellings)->ArgNames({"spellings"})->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Args: RegCount, sections present. The present sections lie evenly spread
// and name values of their own; the last one takes its key relative to the
// one the missing sections before it leave open.
void BM_RegistrySections(benchmark::State& state)
{
    const long long count = state.range(0);
    const int present = int(state.range(1));
    const auto make = [&](Tree& tree) {
        std::string regs = "[Registry]\r\nRegCount=" + std::to_string(count) + "\r\n";
        for (int s = 1; s <= present; ++s) {
            const long long i = count / present * s;
            regs += "[Reg" + std::to_string(i) + "]\r\nRoot=HKCU\r\n";
            regs += s == present ? "Key=Rel\r\n" : "Key=\\Software\\Bench\\S" + std::to_string(s) + "\r\n";
            regs += "Title=v\r\n";
        }
        tree.MakeFiles(0, -1, "StandardReg=1\r\n");
        std::ofstream(tree.Control(), std::ios::binary | std::ios::app) << regs;
        uninst::TRegistry reg(tree.Registry());
        reg.SetRootKey(uninst::RootKey::CurrentUser);
        for (int s = 1; s < present; ++s) {
            reg.OpenKey("\\Software\\Bench\\S" + std::to_string(s), true);
            reg.WriteString("v", "1");
            reg.WriteString("keep", "1");
        }
    };
    const auto done = [&](const Tree& tree) {
        uninst::TRegistry reg(tree.Registry());
        reg.SetRootKey(uninst::RootKey::CurrentUser);
        for (int s = 1; s < present; ++s)
            if (!reg.OpenKey("\\Software\\Bench\\S" + std::to_string(s), false) || reg.ValueExists("v") ||
                !reg.ValueExists("keep"))
                return false;
        return true;
    };
    TimeRuns(state, make, done, "the run left listed values or failed");
}
BENCHMARK(BM_RegistrySections)
    ->ArgNames({"count", "present"})
    ->Args({20000, 10})
    ->Args({INT_MAX, 10})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Args: sections present, each after a gap longer than any key is deep,
// with RegCount 2147483647. Each names a key of its own on the user's root
// that is not there; the last one names the key that holds a value to go.
void BM_RegistryGaps(benchmark::State& state)
{
    const int present = int(state.range(0));
    const long long count = INT_MAX;
    const auto make = [&](Tree& tree) {
        std::string regs = "[Registry]\r\nRegCount=" + std::to_string(count) + "\r\n";
        for (int s = 1; s <= present; ++s) {
            regs += "[Reg" + std::to_string(count / present * s) + "]\r\nRoot=HKCU\r\n";
            regs += s == present ? "Key=\\Software\\Bench\r\n" : "Key=\\Software\\Bench\\Missing" + std::to_string(s) + "\r\n";
            regs += "Title=v\r\n";
        }
        tree.MakeFiles(0, -1, "StandardReg=1\r\n");
        std::ofstream(tree.Control(), std::ios::binary | std::ios::app) << regs;
        uninst::TRegistry reg(tree.Registry());
        reg.SetRootKey(uninst::RootKey::CurrentUser);
        reg.OpenKey("\\Software\\Bench", true);
        reg.WriteString("v", "1");
        reg.WriteString("keep", "1");
    };
    const auto done = [](const Tree& tree) {
        uninst::TRegistry reg(tree.Registry());
        reg.SetRootKey(uninst::RootKey::CurrentUser);
        return reg.OpenKey("\\Software\\Bench", false) && !reg.ValueExists("v") && reg.ValueExists("keep");
    };
    TimeRuns(state, make, done, "the run left the listed value or failed");
}
BENCHMARK(BM_RegistryGaps)->ArgNames({"present"})->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Args: entries of the web-update list, SetupCount; this installation's is Program1.
void BM_WebList(benchmark::State& state)
{
    const int entries = int(state.range(0));
    const long long count = state.range(1);
    const std::string web = "\\Software\\quorran\\Pakoreth_UPD_WEB";
    const auto make = [&](Tree& tree) {
        tree.MakeFiles(0, -1, "UpdateFromTheWeb=1\r\n");
        std::ofstream(tree.Control(), std::ios::binary | std::ios::app) << "[UpdateFromTheWeb]\r\nProgramID=id1\r\n";
        uninst::TRegistry reg(tree.Registry());
        reg.SetRootKey(uninst::RootKey::LocalMachine);
        reg.OpenKey(web, true);
        reg.WriteString("SetupCount", std::to_string(count));
        for (int i = 1; i <= entries; ++i) {
            reg.OpenKey(web + "\\Program" + std::to_string(i), true);
            reg.WriteString("UpdateID", "id" + std::to_string(i));
        }
    };
    const auto done = [&](const Tree& tree) {
        uninst::TRegistry reg(tree.Registry());
        reg.SetRootKey(uninst::RootKey::LocalMachine);
        if (!reg.OpenKey(web, false) || reg.ReadString("SetupCount") != std::to_string(count - 1) ||
            reg.KeyExists(web + "\\Program" + std::to_string(entries)))
            return false;
        for (int i = 1; i < entries; ++i)
            if (!reg.OpenKey(web + "\\Program" + std::to_string(i), false) ||
                reg.ReadString("UpdateID") != "id" + std::to_string(i + 1))
                return false;
        return true;
    };
    TimeRuns(state, make, done, "the run left the web-update list wrong or failed");
}
BENCHMARK(BM_WebList)
    ->ArgNames({"entries", "count"})
    ->Args({10, 10})
    ->Args({10, INT_MAX})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
