#include "uninstaller/UninstallRun.h"

#include "platform/IniFile.h"
#include "platform/TextCase.h"
#include "uninstaller/ControlFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <sys/stat.h>

namespace uninst {

namespace {

std::function<void(RunPoint)> gRunHook;

void Reached(RunPoint point)
{
    if (gRunHook)
        gRunHook(point);
}

const std::string kWebList = "\\Software\\quorran\\Pakoreth_UPD_WEB";
const std::string kUninstallEntries = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// The root a Reg section names; a missing Root is HKEY_LOCAL_MACHINE, one
// that names no root leaves the root as it is.
std::optional<RootKey> SectionRoot(const plat::IniSnapshot& ini, const std::string& section)
{
    if (!ini.ValueExists(section, "Root"))
        return RootKey::LocalMachine;
    return RootKeyByName(ini.ReadString(section, "Root", ""));
}

// A name that goes into a key path the run deletes recursively: blank or
// with a "\" it would make the path name the parent (every product of the
// company, every program's uninstall entry).
bool IsKeyName(const std::string& name)
{
    return name.find_first_not_of(' ') != std::string::npos && name.find('\\') == std::string::npos;
}

// The open key is closed when a block of registry work ends, also by an error.
struct CloseKeyAtEnd {
    TRegistry& reg;
    ~CloseKeyAtEnd() { reg.CloseKey(); }
};

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa {}, sb {};
    return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The number n in first..last for which the name is the prefix and n, as
// the control file's numbered keys and sections are written (decimal, no
// leading zeros), compared as the profile compares names.
std::optional<int> NumberAfter(const std::string& name, std::string_view foldedPrefix, int first, int last)
{
    const std::string folded = plat::FoldCase(name);
    if (!folded.starts_with(foldedPrefix))
        return std::nullopt;
    const std::string_view digits = std::string_view(folded).substr(foldedPrefix.size());
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0'))
        return std::nullopt;
    int n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || end != digits.data() + digits.size() || n < first || n > last)
        return std::nullopt;
    return n;
}

// The names among `names` that are the prefix and a number in first..last,
// with that number, in its order. A list is walked through these alone: at
// a number without an entry the run would read the default, which names
// nothing, and do nothing, and a count may be far larger than the file.
std::vector<std::pair<int, std::string>> Numbered(const std::vector<std::string>& names, std::string_view prefix,
                                                  int first, int last)
{
    const std::string foldedPrefix = plat::FoldCase(prefix);
    std::vector<std::pair<int, std::string>> found;
    for (const auto& name : names)
        if (const auto n = NumberAfter(name, foldedPrefix, first, last))
            found.emplace_back(*n, name);
    // The profile lists each name once, as it compares them: each number comes once.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return found;
}

// Every path the control file lists, gathered before anything is deleted.
// Paths that Windows takes for one entry are resolved once, together: at
// most one file goes for them, and a lookup without regard to case never
// takes a file that an earlier deletion left as the only candidate.
class ListedEntries {
public:
    void Add(const std::string& entry, const DriveMap& drives)
    {
        if (auto placed = PlacePath(entry, drives))
            groups_[EntryKey(*placed)].spellings.push_back(std::move(*placed));
    }
    void ResolveAll()
    {
        // Nothing is deleted yet: each folder's names are read once, and
        // the entries of a folder are resolved one after the other (in
        // the order of their keys, which begin with their folder's).
        std::vector<std::pair<const std::string*, Group*>> order;
        order.reserve(groups_.size());
        for (auto& [key, group] : groups_)
            order.emplace_back(&key, &group);
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
        FolderCache folders(true);
        for (const auto& [key, group] : order)
            group->resolved = ResolvePlacedPath(group->spellings.front(), group->spellings, &folders);
    }
    // The entry as it lay on disk before the run; a path that was not
    // gathered is resolved now, on its own.
    std::optional<PlacedPath> Find(const PlacedPath& placed) const
    {
        const auto group = groups_.find(EntryKey(placed));
        return group != groups_.end() ? group->second.resolved : ResolvePlacedPath(placed);
    }

private:
    struct Group {
        std::vector<PlacedPath> spellings;   // in the order listed
        std::optional<PlacedPath> resolved;
    };
    std::unordered_map<std::string, Group> groups_;
};

class Run {
public:
    explicit Run(const RunInput& in) : in_(in), ini_(in.control.Ini()), reg_(in.registry)
    {
        GatherEntries();
    }

    RunResult Execute()
    {
        RunResult result;
        result.installDirs = InstallDirs();
        try {
            RunSteps(result);
        } catch (const std::exception& e) {
            result.error = e.what();
            return result;
        }
        // An error among the listed folders still lets the installation's
        // folders and the control file go before it is reported.
        try {
            const int count = ReadCount(ini_, "ExtraDir", "DirCount", "0");
            for (const auto& [i, entry] : Entries("ExtraDir", "Dir", 1, count))
                RemoveListedDir(entry);
        } catch (const std::exception& e) {
            result.error = e.what();
        }
        RemoveListedDir(ini_.ReadString("Directories", "MainDir", ""));
        RemoveListedDir(ini_.ReadString("ProgramPath", "Path", ""));
        in_.control.Delete();
        result.finished = true;
        return result;
    }

private:
    void RunSteps(RunResult& result)
    {
        DeleteFiles();
        DeleteExtraFiles(result.collectedDirs);
        DeleteLinks();
        if (ini_.ReadBool("Settings", "UpdateFromTheWeb", false))
            RemoveFromWebList();
        if (ini_.ReadBool("Settings", "StandardReg", false))
            DeleteRegistryEntries();
        // First collected, first removed: only empty folders go.
        for (const auto& dir : result.collectedDirs)
            RemoveListedDir(dir);
    }

    std::vector<PlacedPath> InstallDirs() const
    {
        std::vector<PlacedPath> dirs;
        for (const auto& dir : {ini_.ReadString("Directories", "MainDir", ""), ini_.ReadString("ProgramPath", "Path", "")})
            if (auto placed = PlacePath(dir, in_.drives))
                dirs.push_back(std::move(*placed));
        return dirs;
    }

    // The entries prefix + n of the section that are there, n in first..last,
    // with their numbers, in the order of n.
    std::vector<std::pair<int, std::string>> Entries(const std::string& section, std::string_view prefix, int first,
                                                     int last) const
    {
        auto entries = Numbered(ini_.ReadSection(section), prefix, first, last);
        for (auto& [n, key] : entries)
            key = ini_.ReadString(section, key, "");
        return entries;
    }

    // The sections prefix + n that are there, n in 1..last, with their numbers.
    std::vector<std::pair<int, std::string>> Sections(std::string_view prefix, int last) const
    {
        return Numbered(ini_.ReadSections(), prefix, 1, last);
    }

    // What the steps will delete, resolved before anything goes. A count
    // that is no number ends the run when its step reads it; until then the
    // entries before it are gathered.
    void GatherEntries()
    {
        const auto add = [&](const std::string& entry) { entries_.Add(entry, in_.drives); };
        if (const auto count = CountOrNothing("Files", "FileCount"))
            for (const auto& [i, entry] : Entries("Files", "File", 0, *count))
                add(entry);
        if (const auto count = CountOrNothing("ExtraFiles", "ExtraCount"))
            for (const auto& [i, entry] : Entries("ExtraFiles", "ExFile", 1, *count)) {
                add(entry);
                add(DirectoryPart(entry));
            }
        if (const auto count = CountOrNothing("Links", "LinkCount"))
            for (const auto& [i, section] : Sections("Link", *count))
                add(ini_.ReadString(section, "Path", "0"));
        if (const auto count = CountOrNothing("ExtraDir", "DirCount"))
            for (const auto& [i, entry] : Entries("ExtraDir", "Dir", 1, *count))
                add(entry);
        add(ini_.ReadString("Directories", "MainDir", ""));
        add(ini_.ReadString("ProgramPath", "Path", ""));
        entries_.ResolveAll();
    }

    std::optional<int> CountOrNothing(const std::string& section, const std::string& key) const
    {
        int count = 0;
        if (!plat::ParseIniInteger(ini_.ReadString(section, key, "0"), count))
            return std::nullopt;
        return count;
    }

    // Deletes the entry first; the item line follows.
    void DeleteListed(const std::string& entry)
    {
        const auto placed = PlacePath(entry, in_.drives);
        const auto resolved = placed ? entries_.Find(*placed) : std::nullopt;
        if (!resolved)
            return;
        if (!in_.ownFile.empty() && SameFile(JoinPlacedPath(*resolved), in_.ownFile))
            return;
        DeletePlacedFile(*resolved, &folders_);
    }

    void RemoveListedDir(const std::string& entry)
    {
        const auto placed = PlacePath(entry, in_.drives);
        if (const auto resolved = placed ? entries_.Find(*placed) : std::nullopt)
            RemovePlacedDir(*resolved, &folders_);
    }

    void ShowItem(const std::string& kind, const std::string& entry, int i, int count)
    {
        in_.sink.Item(ItemText(kind, entry), ItemPosition(i, count));
        Reached(RunPoint::ItemShown);
    }

    void DeleteFiles()
    {
        const int count = ReadCount(ini_, "Files", "FileCount", "0");
        in_.sink.Phase("Dateien werden gelöscht...");
        // FileCount is the highest number: File0 .. FileCount.
        for (const auto& [i, entry] : Entries("Files", "File", 0, count)) {
            DeleteListed(entry);
            ShowItem("Datei ", entry, i, count);
        }
    }

    void DeleteExtraFiles(std::vector<std::string>& dirs)
    {
        const int count = ReadCount(ini_, "ExtraFiles", "ExtraCount", "0");
        in_.sink.Phase("Extra-Dateien werden gelöscht...");
        std::unordered_set<std::string> collected;   // folded
        for (const auto& [i, entry] : Entries("ExtraFiles", "ExFile", 1, count)) {
            DeleteListed(entry);
            // Each folder once, compared without regard to case.
            const std::string dir = DirectoryPart(entry);
            if (!dir.empty() && collected.insert(plat::FoldCase(dir)).second)
                dirs.push_back(dir);
            ShowItem("Datei ", entry, i, count);
        }
    }

    void DeleteLinks()
    {
        const int count = ReadCount(ini_, "Links", "LinkCount", "0");
        in_.sink.Phase("Verknüpfungen werden gelöscht...");
        for (const auto& [i, section] : Sections("Link", count)) {
            const std::string entry = ini_.ReadString(section, "Path", "0");
            DeleteListed(entry);
            ShowItem("Verknüpfung ", entry, i, count);
        }
    }

    // A list that has no SetupCount holds no entry.
    int SetupCount()
    {
        const std::string text = reg_.ReadString("SetupCount");
        return text.empty() ? 0 : StrToInt(text);
    }

    static std::string Program(int i) { return kWebList + "\\Program" + std::to_string(i); }

    // The entries of the web-update list numbered first..last that are
    // there, read from the list's key, which is the open key.
    std::vector<int> ListEntries(int first, int last)
    {
        std::vector<int> numbers;
        for (const auto& [i, name] : Numbered(reg_.GetKeyNames(), "Program", first, last))
            numbers.push_back(i);
        return numbers;
    }

    // This installation's entry leaves the web-update list; the entries
    // after it move down so that the list stays numbered without gaps. One
    // transaction: an installer that adds or removes an entry meanwhile
    // does so wholly before or wholly after it, and an error leaves the
    // list as it was.
    void RemoveFromWebList()
    {
        reg_.SetRootKey(RootKey::LocalMachine);
        RegistryTransaction transaction(reg_);
        reg_.OpenKey(kWebList, false);
        const int n = SetupCount();
        // An empty identity is found too: in the first entry without UpdateID.
        const std::string id = ini_.ReadString("UpdateFromTheWeb", "ProgramID", "");
        bool removed = false;
        // An entry that is not there is nobody's: it matches nothing.
        for (const int i : n > 0 ? ListEntries(1, n) : std::vector<int>()) {
            if (!reg_.OpenKey(Program(i), false) || reg_.ReadString("UpdateID") != id)
                continue;
            reg_.CloseKey();
            reg_.DeleteKey(Program(i));
            reg_.OpenKey(kWebList, false);
            const int m = SetupCount();
            if (i < m)
                for (const int j : ListEntries(i + 1, m))
                    reg_.MoveKey(Program(j), Program(j - 1), true);
            removed = true;
            break;
        }
        if (removed)
            Reached(RunPoint::WebListMoved);
        if (n > 0)
            reg_.OpenKey(kWebList, false);
        if (removed)
            reg_.WriteString("SetupCount", std::to_string(SetupCount() - 1));
        transaction.Commit();
    }

    void DeleteRegistryEntries()
    {
        in_.sink.Phase("Registry-Werte werden gelöscht...");
        in_.sink.ClearItem();
        DeleteListedValues();
        DeleteProgramSettings();
        DeleteUninstallEntry();
    }

    void DeleteListedValues()
    {
        CloseKeyAtEnd closer{reg_};
        const int count = ReadCount(ini_, "Registry", "RegCount", "0");
        long long next = 1;   // the first number not yet passed
        for (const auto& [i, section] : Sections("Reg", count)) {
            PassMissingSections(i - next);
            DeleteSectionValue(section);
            next = i + 1LL;
        }
        // Missing sections after the last one only select keys, which the closer forgets.
    }

    void DeleteSectionValue(const std::string& section)
    {
        if (const auto root = SectionRoot(ini_, section))
            reg_.SetRootKey(*root);
        // A relative Key goes on from the key the previous section named,
        // as it would after opening that one with create; a missing key
        // is not made just to find no value in it.
        if (reg_.SelectKey(ini_.ReadString(section, "Key", "HKLM")))
            reg_.DeleteValue(ini_.ReadString(section, "Title", "HKLM"));
    }

    // A section that is not there reads as Root missing (HKEY_LOCAL_MACHINE),
    // Key "HKLM" and Title "HKLM": it goes one key "HKLM" deeper from the
    // key still open and deletes nothing an installer wrote. Only the key
    // they leave open matters, to the sections after them: it is selected
    // at once, as deep as they reach, which is never deeper than a key can
    // lie (one that would be is refused and leaves the open key as it is).
    // One by one, a long gap would cost as many selections, each as deep.
    void PassMissingSections(long long missing)
    {
        if (missing <= 0)
            return;
        reg_.SetRootKey(RootKey::LocalMachine);
        const std::size_t room = kMaxKeyDepth - std::min(reg_.OpenKeyDepth(), kMaxKeyDepth);
        const auto deeper = std::size_t(std::min<long long>(missing, static_cast<long long>(room)));
        std::string path;
        for (std::size_t k = 0; k < deeper; ++k)
            path += k == 0 ? "HKLM" : "\\HKLM";
        if (!path.empty())
            reg_.SelectKey(path);
    }

    void DeleteProgramSettings()
    {
        CloseKeyAtEnd closer{reg_};
        reg_.SetRootKey(RootKey::LocalMachine);
        const std::string company = ini_.ReadString("Settings", "Company", "1");
        const std::string app = ini_.ReadString("Settings", "AppName", "1");
        const std::string version = ini_.ReadString("Settings", "Version", "1");
        if (!IsKeyName(company) || !IsKeyName(app) || !IsKeyName(version))
            return;
        const std::string program = "\\Software\\" + company + "\\" + app;
        const std::string settings = program + "\\" + version;
        if (reg_.OpenKey(settings, false)) {
            reg_.DeleteValue("Company");
            reg_.DeleteValue("Name");
        }
        reg_.DeleteKey(settings);
        reg_.DeleteKey(program);   // other versions of the program go with it
    }

    void DeleteUninstallEntry()
    {
        CloseKeyAtEnd closer{reg_};
        reg_.SetRootKey(RootKey::LocalMachine);
        const std::string app = ini_.ReadString("Settings", "AppName", "1");
        if (!IsKeyName(app))
            return;
        const std::string entry = kUninstallEntries + app;
        if (reg_.OpenKey(entry, false)) {
            reg_.DeleteValue("DisplayName");
            reg_.DeleteValue("UninstallString");
        }
        reg_.DeleteKey(entry);
    }

    const RunInput& in_;
    const plat::IniSnapshot& ini_;
    TRegistry& reg_;
    ListedEntries entries_;
    FolderCache folders_;
};

} // namespace

std::string ItemText(const std::string& kind, const std::string& entry)
{
    return kind + FileNamePart(entry) + "wird gelöscht...";
}

int ItemPosition(int i, int count)
{
    // With FileCount 0 the one entry File0 is the whole list.
    if (count <= 0)
        return 100;
    return int(std::int64_t(i) * 100 / count);
}

RunResult RunUninstall(const RunInput& in)
{
    return Run(in).Execute();
}

ScopedRunHook::ScopedRunHook(std::function<void(RunPoint)> hook) : previous_(std::exchange(gRunHook, std::move(hook)))
{
}

ScopedRunHook::~ScopedRunHook()
{
    gRunHook = std::move(previous_);
}

bool DeleteOwnFile(const std::string& ownFile, const std::vector<PlacedPath>& installDirs, const DriveMap& drives)
{
    // A root holds everything: it is never the installation's folder.
    std::vector<FolderId> roots;
    std::vector<std::string> rootDirs = drives.Folders();
    rootDirs.insert(rootDirs.end(), {drives.PosixRoot(), "/"});
    for (const auto& dir : rootDirs)
        if (const auto id = FolderIdOf(dir))
            roots.push_back(*id);
    std::vector<FolderId> folders;
    for (const auto& dir : installDirs) {
        const auto resolved = dir.names.empty() ? std::nullopt : ResolvePlacedPath(dir);
        const auto id = resolved ? PlacedFolderId(*resolved) : std::nullopt;
        if (id && std::find(roots.begin(), roots.end(), *id) == roots.end())
            folders.push_back(*id);
    }
    switch (DeleteGivenFileInside(ownFile, folders)) {
    case InsideDeletion::Deleted:
        return true;
    case InsideDeletion::Outside:
        std::fprintf(stderr, "Uninstall: %s liegt in keinem Ordner der Installation und bleibt erhalten.\n",
                     ownFile.c_str());
        return false;
    case InsideDeletion::Failed:
        break;
    }
    return false;
}

} // namespace uninst
