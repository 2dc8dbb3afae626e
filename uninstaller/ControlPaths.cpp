#include "uninstaller/ControlPaths.h"

#include "platform/TextCase.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <unordered_set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace uninst {

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

int DriveIndex(char letter)
{
    if (letter >= 'A' && letter <= 'Z')
        return letter - 'A';
    if (letter >= 'a' && letter <= 'z')
        return letter - 'a';
    return -1;
}

bool IsDotOrBlank(char c)
{
    return c == '.' || c == ' ';
}

// Splits the names after the root. Empty and "." names fall away, as
// Windows collapses them; on a drive a name drops its trailing dots and
// blanks, as Windows does when it opens it. What is left of ".." (and of
// any other name of dots and blanks alone) is refused: it would climb out
// of where the path points.
std::optional<std::vector<std::string>> SplitNames(std::string_view rest, bool windowsNames)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < rest.size()) {
        std::size_t end = start;
        while (end < rest.size() && !IsSeparator(rest[end]))
            ++end;
        std::string_view name = rest.substr(start, end - start);
        start = end + 1;
        if (name.empty() || name == ".")
            continue;
        if (std::all_of(name.begin(), name.end(), IsDotOrBlank))
            return std::nullopt;
        if (windowsNames)
            while (IsDotOrBlank(name.back()))
                name.remove_suffix(1);
        names.emplace_back(name);
    }
    return names;
}

FolderId IdOf(const struct stat& st)
{
    return FolderId{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
}

// An entry a lookup found, and what it saw of it (the entry itself, a
// link as a link) when it looked.
struct Found {
    std::string name;
    std::optional<struct stat> seen;
};

// The entry of the folder that one of the spellings stands for: the first
// that is there as it is, else the single entry equal to them without
// regard to case.
std::optional<Found> FindEntry(int dirFd, const std::vector<std::string_view>& spellings)
{
    for (const auto name : spellings) {
        struct stat st {};
        if (::fstatat(dirFd, std::string(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            return Found{std::string(name), st};
        if (errno != ENOENT)
            return std::nullopt;
    }
    const int scanFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (scanFd < 0)
        return std::nullopt;
    DIR* dir = ::fdopendir(scanFd);
    if (!dir) {
        ::close(scanFd);
        return std::nullopt;
    }
    const std::string folded = plat::FoldCase(spellings.front());
    std::optional<Found> found;
    int matches = 0;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view entry = e->d_name;
        if (entry == "." || entry == "..")
            continue;
        if (plat::FoldCase(entry) == folded) {
            ++matches;
            found = Found{std::string(entry), std::nullopt};
        }
    }
    ::closedir(dir);
    if (matches != 1)
        return std::nullopt;
    return found;
}

// FindEntry on the names a folder held when it was listed. A folder seen
// there is told by the type and number its entry gave.
std::optional<Found> FindListed(const FolderListing& listing, const std::vector<std::string_view>& spellings)
{
    for (const auto name : spellings) {
        const auto entry = listing.byName.find(std::string(name));
        if (entry == listing.byName.end())
            continue;
        Found found{std::string(name), std::nullopt};
        if (entry->second.folder) {
            struct stat st {};
            st.st_mode = S_IFDIR;
            st.st_dev = dev_t(listing.device);
            st.st_ino = ino_t(entry->second.inode);
            found.seen = st;
        }
        return found;
    }
    const auto folded = listing.byFolded.find(plat::FoldCase(spellings.front()));
    if (folded == listing.byFolded.end() || folded->second.size() != 1)
        return std::nullopt;
    return Found{folded->second.front(), std::nullopt};
}

// The folder that holds the last name, reached without following any link
// below the base (and held open by the cache), and the names as `lookup`
// found them on the way.
struct Walk {
    int dir = -1;
    std::vector<std::string> names;
};

bool IsFolder(const struct stat& st, const FolderId& id)
{
    return S_ISDIR(st.st_mode) && IdOf(st) == id;
}

template <class Lookup>
std::optional<Walk> WalkToParent(const PlacedPath& p, Lookup lookup, FolderCache& cache)
{
    if (p.names.empty())
        return std::nullopt;
    const int base = cache.Base(p.base);
    if (base < 0)
        return std::nullopt;
    Walk walk{base, {}};
    for (std::size_t i = 0; i < p.names.size(); ++i) {
        auto found = lookup(walk.dir, i);
        if (!found)
            return std::nullopt;
        walk.names.push_back(std::move(found->name));
        if (i + 1 == p.names.size())
            break;
        walk.dir = cache.Below(i, walk.names.back(), found->seen ? &*found->seen : nullptr);
        if (walk.dir < 0)
            return std::nullopt;   // a link, a file, missing or not readable
    }
    return walk;
}

// The names as they are: the folders on the way must exist so spelt.
std::optional<Walk> WalkExact(const PlacedPath& p, FolderCache& cache)
{
    return WalkToParent(p, [&p](int, std::size_t i) { return std::optional<Found>(Found{p.names[i], std::nullopt}); },
                        cache);
}

} // namespace

struct FolderCache::Level {
    std::string name;   // the base's path, else the name in the folder above
    Fd fd;
    FolderId id;
    std::optional<FolderListing> listing;   // read on first need
};

FolderCache::FolderCache(bool listFolders) : listFolders_(listFolders) {}
FolderCache::~FolderCache() = default;

const FolderListing* FolderCache::Listing(std::size_t depth)
{
    if (!listFolders_ || depth >= levels_.size())
        return nullptr;
    Level& level = levels_[depth];
    if (level.listing)
        return &*level.listing;
    const int scanFd = ::openat(level.fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = scanFd < 0 ? nullptr : ::fdopendir(scanFd);
    if (!dir) {
        if (scanFd >= 0)
            ::close(scanFd);
        return nullptr;   // not readable: each name is looked at on its own
    }
    FolderListing listing;
    listing.device = level.id.device;
    errno = 0;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        listing.byName.emplace(name, FolderListing::Entry{e->d_type == DT_DIR, std::uint64_t(e->d_ino)});
        listing.byFolded[plat::FoldCase(name)].push_back(name);
    }
    const bool complete = errno == 0;
    ::closedir(dir);
    if (!complete)
        return nullptr;
    level.listing = std::move(listing);
    return &*level.listing;
}

int FolderCache::Base(const std::string& base)
{
    // A base is trusted as it is: opened once, links and all.
    if (!levels_.empty() && levels_.front().name == base)
        return levels_.front().fd.get();
    levels_.clear();
    Fd dir(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (!dir.valid() || ::fstat(dir.get(), &st) != 0)
        return -1;
    levels_.push_back(Level{base, std::move(dir), IdOf(st), std::nullopt});
    return levels_.front().fd.get();
}

int FolderCache::Below(std::size_t depth, const std::string& name, const struct stat* seen)
{
    const Level& parent = levels_[depth];
    if (levels_.size() > depth + 1 && levels_[depth + 1].name == name) {
        const FolderId& held = levels_[depth + 1].id;
        // What the lookup saw settles it; else a look does (a folder's
        // listed number differs from its own where a file system is
        // mounted on it).
        struct stat st {};
        if ((seen && IsFolder(*seen, held)) ||
            (::fstatat(parent.fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && IsFolder(st, held)))
            return levels_[depth + 1].fd.get();
    }
    levels_.resize(depth + 1);
    Fd next(::openat(parent.fd.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!next.valid() || ::fstat(next.get(), &st) != 0)
        return -1;
    levels_.push_back(Level{name, std::move(next), IdOf(st), std::nullopt});
    return levels_.back().fd.get();
}

std::string JoinPlacedPath(const PlacedPath& p)
{
    std::string path = p.base;
    for (const auto& name : p.names) {
        if (path.empty() || path.back() != '/')
            path += '/';
        path += name;
    }
    return path;
}

DriveMap DriveMap::FromEnvironment()
{
    DriveMap map;
    std::string name = "UNINSTALL_DRIVE_A";
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        name.back() = letter;
        if (const char* dir = std::getenv(name.c_str()))
            map.Map(letter, dir);
    }
    return map;
}

bool DriveMap::Map(char letter, const std::string& dir)
{
    const int i = DriveIndex(letter);
    if (i < 0 || dir.empty() || dir.front() != '/' || dir.find('\0') != std::string::npos)
        return false;
    dirs_[std::size_t(i)] = dir;
    return true;
}

std::vector<std::string> DriveMap::Folders() const
{
    std::vector<std::string> out;
    for (const auto& dir : dirs_)
        if (!dir.empty())
            out.push_back(dir);
    return out;
}

bool DriveMap::MapPosixRoot(const std::string& dir)
{
    if (dir.empty() || dir.front() != '/' || dir.find('\0') != std::string::npos)
        return false;
    posixRoot_ = dir;
    return true;
}

const std::string* DriveMap::Find(char letter) const
{
    const int i = DriveIndex(letter);
    if (i < 0 || dirs_[std::size_t(i)].empty())
        return nullptr;
    return &dirs_[std::size_t(i)];
}

std::optional<PlacedPath> PlacePath(std::string_view path, const DriveMap& drives)
{
    if (path.empty() || path.find('\0') != std::string_view::npos)
        return std::nullopt;
    PlacedPath placed;
    std::string_view rest;
    bool onDrive = false;
    if (path.front() == '/') {
        placed.base = drives.PosixRoot();
        rest = path.substr(1);
    } else if (path.size() >= 3 && path[1] == ':' && IsSeparator(path[2])) {
        const std::string* dir = drives.Find(path[0]);
        if (!dir)
            return std::nullopt;
        placed.base = *dir;
        rest = path.substr(3);
        onDrive = true;
    } else {
        return std::nullopt;   // relative, drive-relative, UNC or root-relative
    }
    auto names = SplitNames(rest, onDrive);
    if (!names)
        return std::nullopt;
    placed.names = std::move(*names);
    return placed;
}

std::string DirectoryPart(std::string_view path)
{
    const auto i = path.find_last_of("\\/:");
    return i == std::string_view::npos ? std::string() : std::string(path.substr(0, i + 1));
}

std::string FileNamePart(std::string_view path)
{
    const auto i = path.find_last_of("\\/:");
    return std::string(i == std::string_view::npos ? path : path.substr(i + 1));
}

std::string EntryKey(const PlacedPath& path)
{
    std::string key = path.base;
    for (const auto& name : path.names) {
        key += '\0';
        key += plat::FoldCase(name);
    }
    return key;
}

std::optional<PlacedPath> ResolvePlacedPath(const PlacedPath& path, const std::vector<PlacedPath>& spellings,
                                            FolderCache* cache)
{
    if (path.names.empty())
        return path;
    FolderCache local;
    FolderCache& walkCache = cache ? *cache : local;
    const std::string key = EntryKey(path);
    std::vector<const PlacedPath*> others;
    for (const auto& s : spellings)
        if (s.names.size() == path.names.size() && EntryKey(s) == key)
            others.push_back(&s);
    auto walk = WalkToParent(path, [&](int dirFd, std::size_t i) {
        // Each spelling once, in the order given; a set keeps a list of
        // many spellings from being compared with itself pair by pair.
        std::vector<std::string_view> names{path.names[i]};
        std::unordered_set<std::string_view> seen{path.names[i]};
        for (const PlacedPath* s : others)
            if (seen.insert(s->names[i]).second)
                names.push_back(s->names[i]);
        if (const FolderListing* listing = walkCache.Listing(i))
            return FindListed(*listing, names);
        return FindEntry(dirFd, names);
    }, walkCache);
    if (!walk)
        return std::nullopt;
    return PlacedPath{path.base, std::move(walk->names)};
}

namespace {

// Unlinks the last name when it is a folder (and only then) or is none.
bool RemoveEntry(const PlacedPath& path, bool folder, FolderCache* cache)
{
    FolderCache local;
    const auto parent = WalkExact(path, cache ? *cache : local);
    if (!parent)
        return false;
    // Each refuses the other kind (EISDIR, ENOTDIR): no look before is needed.
    return ::unlinkat(parent->dir, parent->names.back().c_str(), folder ? AT_REMOVEDIR : 0) == 0;
}

bool UnlinkNonFolder(int dirFd, const std::string& name)
{
    struct stat st {};
    return ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode) &&
           ::unlinkat(dirFd, name.c_str(), 0) == 0;
}

// Whether the folder is one of `folders` or lies below one, found by going
// up through "..". The depth cap only guards against a file system that
// never reaches its root.
bool LiesInside(int dirFd, const std::vector<FolderId>& folders)
{
    Fd cur(::openat(dirFd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (int depth = 0; cur.valid() && depth < 4096; ++depth) {
        struct stat st {};
        if (::fstat(cur.get(), &st) != 0)
            return false;
        if (std::find(folders.begin(), folders.end(), IdOf(st)) != folders.end())
            return true;
        Fd up(::openat(cur.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat upSt {};
        if (!up.valid() || ::fstat(up.get(), &upSt) != 0 || IdOf(upSt) == IdOf(st))
            return false;   // the root: nothing above
        cur = std::move(up);
    }
    return false;
}

} // namespace

bool DeletePlacedFile(const PlacedPath& resolved, FolderCache* cache)
{
    return RemoveEntry(resolved, false, cache);
}

bool RemovePlacedDir(const PlacedPath& resolved, FolderCache* cache)
{
    // AT_REMOVEDIR removes only an empty folder.
    return RemoveEntry(resolved, true, cache);
}

std::optional<std::string> LocatePlacedPath(const PlacedPath& path)
{
    const auto resolved = ResolvePlacedPath(path);
    if (!resolved)
        return std::nullopt;
    return JoinPlacedPath(*resolved);
}

bool DeleteControlFile(std::string_view path, const DriveMap& drives)
{
    const auto placed = PlacePath(path, drives);
    const auto resolved = placed ? ResolvePlacedPath(*placed) : std::nullopt;
    return resolved && DeletePlacedFile(*resolved);
}

bool RemoveControlDir(std::string_view path, const DriveMap& drives)
{
    const auto placed = PlacePath(path, drives);
    const auto resolved = placed ? ResolvePlacedPath(*placed) : std::nullopt;
    return resolved && RemovePlacedDir(*resolved);
}

std::optional<FolderId> PlacedFolderId(const PlacedPath& resolved)
{
    if (resolved.names.empty())
        return FolderIdOf(resolved.base);
    FolderCache cache;
    const auto parent = WalkExact(resolved, cache);
    if (!parent)
        return std::nullopt;
    const Fd dir(::openat(parent->dir, parent->names.back().c_str(),
                          O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!dir.valid() || ::fstat(dir.get(), &st) != 0)
        return std::nullopt;
    return IdOf(st);
}

std::optional<FolderId> FolderIdOf(const std::string& dir)
{
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return IdOf(st);
}

std::optional<GivenFolder> OpenGivenFolder(const std::string& path)
{
    const std::filesystem::path p(path);
    std::string name = p.filename().string();
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    const std::string folder = p.has_parent_path() ? p.parent_path().string() : std::string(".");
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid())
        return std::nullopt;
    return GivenFolder{std::move(dir), std::move(name)};
}

InsideDeletion DeleteGivenFileInside(const std::string& path, const std::vector<FolderId>& folders)
{
    const auto folder = OpenGivenFolder(path);
    if (!folder || !LiesInside(folder->dir.get(), folders))
        return InsideDeletion::Outside;
    return UnlinkNonFolder(folder->dir.get(), folder->name) ? InsideDeletion::Deleted : InsideDeletion::Failed;
}

} // namespace uninst
