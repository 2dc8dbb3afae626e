/*
 * Reads the control file once and answers the start-up check and the captions from that in-memory
 * copy. Read opens the folder that holds the file and keeps it open. It checks that the entry it
 * looked at is the one it opened, then stores the bytes as an IniSnapshot with the entry's device
 * and inode. Delete later unlinks through the held folder, and only while the name still has that
 * device and inode. StrToInt and ReadCount turn values into ints and throw EConvertError when a
 * value is not an integer.
 */
#include "uninstaller/ControlFile.h"

#include "platform/Paths.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>

namespace uninst {

int StrToInt(const std::string& text)
{
    int v = 0;
    if (!plat::ParseIniInteger(text, v))
        throw EConvertError("'" + text + "' ist kein gültiger Integerwert");
    return v;
}

int ReadCount(const plat::IniSnapshot& ini, const std::string& section, const std::string& key,
              const std::string& def)
{
    // The default also goes through StrToInt, so a missing key with a non-integer default throws
    // as well.
    return StrToInt(ini.ReadString(section, key, def));
}

std::string ControlFilePath(const std::vector<std::string>& args, const std::string& workingDir)
{
    // Only the first argument counts. An empty result makes Read report the file as not found.
    if (args.empty() || args.front().empty())
        return {};
    const std::filesystem::path p(args.front());
    if (p.is_absolute())
        return p.string();
    // For example, "sub/../Uninstall.inf" with "/opt/app" gives "/opt/app/Uninstall.inf".
    // lexically_normal works on the text alone and follows no links.
    return (std::filesystem::path(workingDir) / p).lexically_normal().string();
}

namespace {

bool SameEntry(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

ControlFile ControlFile::Read(const std::string& path)
{
    ControlFile file;
    file.path_ = path;
    auto folder = path.empty() ? std::nullopt : OpenGivenFolder(path);
    if (!folder)
        return file;
    const int dir = folder->dir.get();
    const char* name = folder->name.c_str();
    // The entry and the file read through it must be the same: one that is
    // swapped between the look and the open is looked at again.
    for (int attempt = 0; attempt < 16; ++attempt) {
        struct stat entry {}, target {};
        // The first look sees the entry itself, a link as a link. The second follows links, so a
        // dangling link or a folder counts as not found.
        if (::fstatat(dir, name, &entry, AT_SYMLINK_NOFOLLOW) != 0 || ::fstatat(dir, name, &target, 0) != 0 ||
            S_ISDIR(target.st_mode))
            return file;
        const bool link = S_ISLNK(entry.st_mode);
        // Non-blocking, so that a FIFO in the file's place cannot hang the open.
        const Fd fd(::openat(dir, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | (link ? 0 : O_NOFOLLOW)));
        struct stat opened {};
        if (!fd.valid() && (errno == ENOENT || errno == ELOOP))
            continue;
        // An opened file that is not the entry looked at, or the link's target, was swapped in
        // meanwhile, so the look is repeated.
        if (fd.valid() && (::fstat(fd.get(), &opened) != 0 || !SameEntry(opened, link ? target : entry)))
            continue;
        std::string bytes;
        // Any other open failure or read failure still counts as found, with empty contents.
        if (!fd.valid() || plat::ReadOpenedFile(fd.get(), bytes, plat::kMaxIniFileBytes) != plat::FileReadResult::Ok)
            bytes.clear();   // read as the profile functions read it: empty
        file.ini_ = plat::IniSnapshot(std::move(bytes));
        file.device_ = std::uint64_t(entry.st_dev);
        file.inode_ = std::uint64_t(entry.st_ino);
        file.folder_ = std::move(folder);
        return file;
    }
    // After 16 attempts that all saw a swap, the file counts as not found.
    return file;
}

bool ControlFile::Delete() const
{
    if (!folder_)
        return false;
    const int dir = folder_->dir.get();
    const char* name = folder_->name.c_str();
    struct stat st {};
    // Removes the entry only if its name still names a non-folder with the recorded device and
    // inode.
    return ::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode) &&
           std::uint64_t(st.st_dev) == device_ && std::uint64_t(st.st_ino) == inode_ && ::unlinkat(dir, name, 0) == 0;
}

StartInfo CheckControlFile(const ControlFile& control)
{
    StartInfo info;
    if (!control.Found())
        return info;
    const plat::IniSnapshot& ini = control.Ini();
    // A missing key reads as "", so a file without a Signature, or an unreadable one, fails the
    // check.
    if (ini.ReadString("Settings", "Signature", "") != kSignature) {
        info.check = StartCheck::BadSignature;
        return info;
    }
    info.check = StartCheck::Ok;
    // Without AppName or Version, the name becomes "%s 2.0".
    info.name = ini.ReadString("Settings", "AppName", "%s") + " " + ini.ReadString("Settings", "Version", "2.0");
    return info;
}

std::string FormatCaption(const std::string& caption, const std::string& text)
{
    // Only the first "%s" is replaced, and the text is not scanned again. For example, "Setup %s"
    // with "App 1.0" gives "Setup App 1.0".
    const auto at = caption.find("%s");
    if (at == std::string::npos)
        return caption;
    return caption.substr(0, at) + text + caption.substr(at + 2);
}

} // namespace uninst
