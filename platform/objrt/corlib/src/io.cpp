// Files, folders and paths over POSIX with the managed IO exceptions.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fnmatch.h>
#include <string>
#include <vector>

#include "objrt/exceptions.h"
#include "plat/files.h"
#include "objrt/io.h"

namespace objrt::io
{
namespace
{
std::string PathOf(const StringRef& path, const char* name = "path")
{
    if (!path)
        ThrowArgumentNull(name);
    std::string p = path->ToUtf8();
    if (p.empty())
        ThrowArgument("Empty path name is not legal.");
    if (p.find('\0') != std::string::npos)
        ThrowArgument("Illegal characters in path.");
    return p;
}

// The exception for an errno from an operation on `path`.
[[noreturn]] void Raise(int error, const std::string& path, bool isFile)
{
    std::string message;
    switch (error)
    {
    case ENOENT:
    {
        // A missing file in an existing folder, or a missing folder on the way.
        std::string dir = path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
        struct stat st;
        if (isFile && (dir.empty() || (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode))))
        {
            message = "Could not find file \"" + path + "\"";
            ThrowOf<System::IO::FileNotFoundException>(message.c_str());
        }
        message = "Could not find a part of the path \"" + path + "\".";
        ThrowOf<System::IO::DirectoryNotFoundException>(message.c_str());
    }
    case ENOTDIR:
        message = "Could not find a part of the path \"" + path + "\".";
        ThrowOf<System::IO::DirectoryNotFoundException>(message.c_str());
    case EACCES:
    case EPERM:
    case EROFS:
        message = "Access to the path \"" + path + "\" is denied.";
        ThrowOf<System::UnauthorizedAccessException>(message.c_str());
    default:
        message = std::string(std::strerror(error)) + " : \"" + path + "\"";
        ThrowOf<System::IO::IOException>(message.c_str());
    }
}

int OpenRetry(const char* path, int flags, mode_t mode = 0644)
{
    int fd;
    do
        fd = ::open(path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool WriteAll(int fd, const uint8_t* p, std::size_t n)
{
    while (n > 0)
    {
        ssize_t w = ::write(fd, p, n);
        if (w < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    int fd = OpenRetry(path.c_str(), O_RDONLY);
    if (fd < 0)
        Raise(errno, path, true);
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
    {
        ::close(fd);
        Raise(EACCES, path, true);
    }
    std::vector<uint8_t> data;
    uint8_t buffer[65536];
    while (true)
    {
        ssize_t r = ::read(fd, buffer, sizeof buffer);
        if (r < 0)
        {
            if (errno == EINTR)
                continue;
            int e = errno;
            ::close(fd);
            Raise(e, path, true);
        }
        if (r == 0)
            break;
        data.insert(data.end(), buffer, buffer + r);
        if (data.size() > 0x7fffffffu)
        {
            ::close(fd);
            ThrowOf<System::IO::IOException>("The file is too long.");
        }
    }
    ::close(fd);
    return data;
}

// Writes a whole file through a temporary file in the same folder.
void WriteFileAtomically(const std::string& path, const uint8_t* data, std::size_t n)
{
    static std::atomic<unsigned> counter{0};
    std::string tmp = path + ".tmp" + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1));
    int fd = OpenRetry(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC);
    if (fd < 0)
        Raise(errno, path, true);
    const bool ok = WriteAll(fd, data, n);
    int e = errno;
    if (::close(fd) != 0 && ok)
        e = errno;
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0)
    {
        if (ok)
            e = errno;
        ::unlink(tmp.c_str());
        Raise(e, path, true);
    }
}

StringRef Text(const std::string& s)
{
    return System::String::NewUtf8(s);
}

StringRef DecodeText(const std::vector<uint8_t>& data)
{
    std::size_t skip = data.size() >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF ? 3 : 0;
    return System::String::NewUtf8(reinterpret_cast<const char*>(data.data()) + skip, data.size() - skip);
}

StringArray ToArray(const std::vector<std::string>& items)
{
    StringArray out = Array<StringRef>::New(static_cast<int32_t>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i)
        (*out)[static_cast<int32_t>(i)] = Text(items[i]);
    return out;
}

std::vector<std::string> List(const std::string& dir, bool wantDirs, const std::string& pattern)
{
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr)
        Raise(errno, dir, false);
    std::vector<std::string> out;
    while (dirent* e = ::readdir(d))
    {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        std::string full = dir + (dir.back() == '/' ? "" : "/") + name;
        struct stat st;
        if (::stat(full.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode) != wantDirs)
            continue;
        if (!pattern.empty() && ::fnmatch(pattern.c_str(), name.c_str(), 0) != 0)
            continue;
        out.push_back(full);
    }
    ::closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

void RemoveTree(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        Raise(errno, path, false);
    if (S_ISDIR(st.st_mode))
    {
        DIR* d = ::opendir(path.c_str());
        if (d == nullptr)
            Raise(errno, path, false);
        std::vector<std::string> children;
        while (dirent* e = ::readdir(d))
        {
            std::string name = e->d_name;
            if (name != "." && name != "..")
                children.push_back(path + "/" + name);
        }
        ::closedir(d);
        for (const std::string& c : children)
            RemoveTree(c);
        if (::rmdir(path.c_str()) != 0)
            Raise(errno, path, false);
    }
    else if (::unlink(path.c_str()) != 0)
        Raise(errno, path, true);
}
}

bool FileExists(const StringRef& path)
{
    if (!path || path->Length() == 0)
        return false;
    struct stat st;
    return ::stat(path->ToUtf8().c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

Bytes ReadAllBytes(const StringRef& path)
{
    std::vector<uint8_t> data = ReadFile(PathOf(path));
    Bytes b = Array<uint8_t>::New(static_cast<int32_t>(data.size()));
    if (!data.empty())
        std::memcpy(b->Data(), data.data(), data.size());
    return b;
}

StringRef ReadAllText(const StringRef& path)
{
    return DecodeText(ReadFile(PathOf(path)));
}

StringArray ReadAllLines(const StringRef& path)
{
    std::vector<uint8_t> data = ReadFile(PathOf(path));
    std::size_t skip = data.size() >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF ? 3 : 0;
    std::string text(reinterpret_cast<const char*>(data.data()) + skip, data.size() - skip);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || text[i] == '\r')
        {
            lines.push_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return ToArray(lines);
}

void WriteAllBytes(const StringRef& path, const Bytes& bytes)
{
    std::string p = PathOf(path);
    if (!bytes)
        ThrowArgumentNull("bytes");
    WriteFileAtomically(p, bytes->Data(), static_cast<std::size_t>(bytes->Length()));
}

void WriteAllText(const StringRef& path, const StringRef& text)
{
    std::string p = PathOf(path);
    std::string utf8 = ToUtf8(text);
    WriteFileAtomically(p, reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size());
}

void AppendAllText(const StringRef& path, const StringRef& text)
{
    std::string p = PathOf(path);
    std::string utf8 = ToUtf8(text);
    // A FIFO or a device in the file's place is refused rather than waited on.
    std::string failure;
    int fd = plat::OpenForWriting(p, plat::WriteMode::Append, failure, plat::FileKinds::RegularOnly, 0644);
    if (fd < 0)
    {
        if (errno == ENOENT || errno == ENOTDIR || errno == EACCES || errno == EPERM || errno == EROFS)
            Raise(errno, p, true);
        ThrowOf<System::IO::IOException>(failure.c_str());
    }
    const bool ok = WriteAll(fd, reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size());
    int e = errno;
    ::close(fd);
    if (!ok)
        Raise(e, p, true);
}

void DeleteFile(const StringRef& path)
{
    std::string p = PathOf(path);
    if (::unlink(p.c_str()) != 0 && errno != ENOENT)
        Raise(errno, p, true);
}

void CopyFile(const StringRef& from, const StringRef& to, bool overwrite)
{
    std::string src = PathOf(from, "sourceFileName"), dst = PathOf(to, "destFileName");
    std::vector<uint8_t> data = ReadFile(src);
    struct stat st;
    if (!overwrite && ::stat(dst.c_str(), &st) == 0)
    {
        std::string m = "The file '" + dst + "' already exists.";
        ThrowOf<System::IO::IOException>(m.c_str());
    }
    WriteFileAtomically(dst, data.data(), data.size());
}

void MoveFile(const StringRef& from, const StringRef& to)
{
    std::string src = PathOf(from, "sourceFileName"), dst = PathOf(to, "destFileName");
    struct stat st;
    if (::stat(src.c_str(), &st) != 0)
        Raise(errno, src, true);
    if (::stat(dst.c_str(), &st) == 0)
    {
        std::string m = "Cannot create a file when that file already exists: '" + dst + "'";
        ThrowOf<System::IO::IOException>(m.c_str());
    }
    if (::rename(src.c_str(), dst.c_str()) != 0)
        Raise(errno, dst, true);
}

int64_t FileLength(const StringRef& path)
{
    std::string p = PathOf(path);
    struct stat st;
    if (::stat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        Raise(errno ? errno : ENOENT, p, true);
    return static_cast<int64_t>(st.st_size);
}

bool DirectoryExists(const StringRef& path)
{
    if (!path || path->Length() == 0)
        return false;
    struct stat st;
    return ::stat(path->ToUtf8().c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void CreateDirectory(const StringRef& path)
{
    std::string p = PathOf(path);
    for (std::size_t i = 1; i <= p.size(); ++i)
    {
        if (i < p.size() && p[i] != '/')
            continue;
        std::string part = p.substr(0, i);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            Raise(errno, p, false);
    }
    struct stat st;
    if (::stat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    {
        std::string m = "Cannot create \"" + p + "\" because a file with the same name already exists.";
        ThrowOf<System::IO::IOException>(m.c_str());
    }
}

void DeleteDirectory(const StringRef& path, bool recursive)
{
    std::string p = PathOf(path);
    struct stat st;
    if (::stat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    {
        std::string m = "Could not find a part of the path \"" + p + "\".";
        ThrowOf<System::IO::DirectoryNotFoundException>(m.c_str());
    }
    if (recursive)
        RemoveTree(p);
    else if (::rmdir(p.c_str()) != 0)
        Raise(errno, p, false);
}

StringArray GetFiles(const StringRef& path, const StringRef& pattern)
{
    return ToArray(List(PathOf(path), false, pattern ? pattern->ToUtf8() : std::string()));
}

StringArray GetDirectories(const StringRef& path)
{
    return ToArray(List(PathOf(path), true, std::string()));
}

StringRef Combine(const StringRef& a, const StringRef& b)
{
    if (!a || !b)
        ThrowArgumentNull(!a ? "path1" : "path2");
    std::string x = a->ToUtf8(), y = b->ToUtf8();
    if (y.empty())
        return a;
    if (x.empty() || y[0] == '/')
        return b;
    return Text(x.back() == '/' ? x + y : x + "/" + y);
}

StringRef GetFileName(const StringRef& path)
{
    if (!path)
        return nullptr;
    std::string p = path->ToUtf8();
    std::size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? path : Text(p.substr(slash + 1));
}

StringRef GetExtension(const StringRef& path)
{
    if (!path)
        return nullptr;
    std::string name = GetFileName(path)->ToUtf8();
    std::size_t dot = name.find_last_of('.');
    return Text(dot == std::string::npos || dot + 1 == name.size() ? std::string() : name.substr(dot));
}

StringRef GetFileNameWithoutExtension(const StringRef& path)
{
    if (!path)
        return nullptr;
    std::string name = GetFileName(path)->ToUtf8();
    std::size_t dot = name.find_last_of('.');
    return Text(dot == std::string::npos ? name : name.substr(0, dot));
}

StringRef GetDirectoryName(const StringRef& path)
{
    if (!path)
        return nullptr;
    std::string p = path->ToUtf8();
    if (p.empty())
        ThrowArgument("The path is not of a legal form.");
    std::size_t slash = p.find_last_of('/');
    if (slash == std::string::npos)
        return Text("");
    if (slash == 0)
        return p.size() == 1 ? nullptr : Text("/");
    return Text(p.substr(0, slash));
}

StringRef ChangeExtension(const StringRef& path, const StringRef& extension)
{
    if (!path)
        return nullptr;
    std::string p = path->ToUtf8();
    std::size_t slash = p.find_last_of('/');
    std::size_t dot = p.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        p.resize(dot);
    if (!extension)
        return Text(p);
    std::string e = extension->ToUtf8();
    if (!e.empty() && e[0] != '.')
        p += '.';
    return Text(p + e);
}
}
