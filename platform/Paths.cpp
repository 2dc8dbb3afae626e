/*
 * Path and file helpers over POSIX calls. Name parts are split on the last "/" and on a dot after
 * it. The executable's folder comes from /proc/self/exe, with the working directory as the
 * fallback. Existence and writability come from stat and access. ReadRegularFile opens the path
 * and hands the descriptor to ReadOpenedFile, which checks the file type and size, then reads;
 * errno is kept across the close so the caller sees the read's error.
 */
#include "platform/Paths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace plat {

namespace {

// Index where the extension of the name part starts, or npos.
std::string::size_type ExtStart(const std::string& path)
{
    const auto slash = path.rfind('/');
    const std::string::size_type nameStart = slash == std::string::npos ? 0 : slash + 1;
    const auto dot = path.rfind('.');
    // A dot at the very start of the name part, or one inside a folder name, gives no extension:
    // "/x/.profile" has slash 2, nameStart 3 and dot 3, so npos; "a.b/c" has its dot before
    // nameStart.
    if (dot == std::string::npos || dot <= nameStart)
        return std::string::npos;
    return dot;
}

} // namespace

std::string ProgramDir()
{
    std::vector<char> buf(PATH_MAX);
    for (;;) {
        // readlink writes no NUL and fills the whole buffer when the path is cut off, so only n
        // below the buffer size proves the path is complete; otherwise the buffer doubles and the
        // call repeats.
        const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0)
            break;
        if (std::size_t(n) < buf.size()) {
            std::string exe(buf.data(), std::size_t(n));
            const auto slash = exe.rfind('/');
            if (slash == std::string::npos)
                break;
            // An executable directly under the root, such as "/prog", has its slash at 0 and gives
            // "/" rather than an empty string.
            return slash == 0 ? std::string("/") : exe.substr(0, slash);
        }
        buf.resize(buf.size() * 2);
    }
    // Without /proc there is no reliable answer; the working directory is the
    // least surprising stand-in.
    return CurrentDir();
}

std::string CurrentDir()
{
    // getcwd with a null buffer allocates the result itself, which is why it is released with
    // free.
    if (char* cwd = getcwd(nullptr, 0)) {
        std::string dir(cwd);
        free(cwd);
        return dir;
    }
    return ".";
}

bool IsNameable(const std::string& path)
{
    return !path.empty() && path.find('\0') == std::string::npos;
}

std::string JoinPath(const std::string& dir, const std::string& name)
{
    if (dir.empty())
        return name;
    std::string::size_type start = 0;
    // Leading slashes of name and trailing slashes of dir are dropped, but a bare "/" is kept:
    // ("/a//", "/b") gives "/a/b", and ("/", "b") gives "/b".
    while (start < name.size() && name[start] == '/')
        ++start;
    std::string out = dir;
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    if (out != "/")
        out += '/';
    out.append(name, start, std::string::npos);
    return out;
}

std::string ExtractFilePath(const std::string& path)
{
    const auto slash = path.rfind('/');
    // The trailing slash is kept, so "/a/b.txt" gives "/a/"; a bare name gives "".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ExtractFileName(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtractFileExt(const std::string& path)
{
    const auto dot = ExtStart(path);
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext)
{
    const auto dot = ExtStart(path);
    // The new extension carries its own dot: ("a.txt", ".bak") gives "a.bak", and ("a", ".bak")
    // gives "a.bak".
    return (dot == std::string::npos ? path : path.substr(0, dot)) + ext;
}

bool FileExists(const std::string& path)
{
    struct stat st;
    // stat follows symbolic links, so a link to a file counts as a file.
    return !path.empty() && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsReadOnlyFile(const std::string& path)
{
    struct stat st;
    // A file that is missing or cannot be examined counts as read-only.
    if (path.empty() || stat(path.c_str(), &st) != 0)
        return true;
    // With no write bit set, the file is read-only even for root, whom access() would let through.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    return access(path.c_str(), W_OK) != 0;
}

FileReadResult ReadRegularFile(const std::string& path, std::string& out, std::size_t maxBytes)
{
    out.clear();
    // Non-blocking, so that a FIFO in the file's place cannot hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // A missing file or a missing folder on the way is Missing; every other open error is Failed,
    // with errno telling why.
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? FileReadResult::Missing : FileReadResult::Failed;
    const FileReadResult result = ReadOpenedFile(fd, out, maxBytes);
    // close may change errno, so the value left by the read is saved and restored.
    const int err = errno;
    ::close(fd);
    errno = err;
    return result;
}

FileReadResult ReadOpenedFile(int fd, std::string& out, std::size_t maxBytes)
{
    out.clear();
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return FileReadResult::Failed;
    if (!S_ISREG(st.st_mode))
        return FileReadResult::NotRegular;
    // The size recorded at open is checked before anything is read, so an oversized file is
    // refused without reading it.
    if (std::size_t(st.st_size) > maxBytes)
        return FileReadResult::TooLarge;
    out.reserve(std::size_t(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            // A read interrupted by a signal is simply tried again.
            if (errno == EINTR)
                continue;
            return FileReadResult::Failed;
        }
        if (n == 0)
            break;
        out.append(buf, std::size_t(n));
        // The file may grow while it is read.
        if (out.size() > maxBytes)
            return FileReadResult::TooLarge;
    }
    return FileReadResult::Ok;
}

} // namespace plat
