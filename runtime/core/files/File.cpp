/*
 * Wraps C streams and POSIX calls for opening, positioned access, whole-file transfer, directory
 * listing and lock checks. Paths are first resolved against one process-wide current directory,
 * except in RenamePath. Opens go through non-blocking helpers that look at the file type before
 * the descriptor is made blocking again. File adds a remembered position on top of the stream,
 * which ReadAt and WriteAt compare with the wanted offset to decide whether to seek. Failures are
 * returned as false, zero or null, and File also logs many of them.
 */
#include "runtime/core/files/File.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/files/PathUtility.h"
#include "runtime/core/threads/Thread.h"

#include "plat/files.h"

#include <cstring>
#include <set>
#include <utility>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string g_CurrentDirectory;

constexpr int64_t kUnknownPosition = -1;

// File errors carry fixed line numbers so that their console form stays the same
// whatever the layout of this file.
void LogFileError(const std::string& message, int line)
{
    LogEngineMessage(message.c_str(), 0, "", line, kLogError);
}

const char* StreamModeFor(FileOpenMode mode)
{
    switch (mode)
    {
    case FileOpenMode::Read:
        return "rb";
    case FileOpenMode::Write:
        return "wb";
    case FileOpenMode::ReadWrite:
        return "r+b";
    case FileOpenMode::Append:
        return "ab";
    }
    // Reached by a value outside the enum, such as one cast from an integer; OpenFileStream turns
    // the null into a failed open.
    return nullptr;
}

// Opens a resolved path for reading without blocking on a FIFO that has no writer; the
// descriptor blocks again once it is known what it is. With regularOnly anything but a
// regular file (a FIFO, a device, a folder, a socket) is refused: -1 with errno EINVAL.
int OpenForReading(const std::string& resolved, bool regularOnly)
{
    // O_NOCTTY keeps a terminal opened by path from becoming the controlling terminal, and
    // O_CLOEXEC keeps the descriptor from passing to a program started with exec.
    const int fd = open(resolved.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat status;
    const int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &status) != 0 || (regularOnly && !S_ISREG(status.st_mode)) || flags < 0 ||
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    {
        close(fd);
        // Set after close, which may itself change errno.
        errno = EINVAL;
        return -1;
    }
    return fd;
}

FILE* OpenStreamForReading(const std::string& resolved, bool regularOnly)
{
    const int fd = OpenForReading(resolved, regularOnly);
    if (fd < 0)
        return nullptr;
    // On success the stream owns the descriptor and fclose releases it; on failure the descriptor
    // is still ours to close.
    FILE* stream = fdopen(fd, "rb");
    if (!stream)
        close(fd);
    return stream;
}

bool StatPath(const std::string& path, struct stat& status)
{
    return stat(PathToAbsolutePath(path).c_str(), &status) == 0;
}

bool IsDotOrDotDot(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

inline char FoldASCII(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Just text is folded, so lowerCase must already be in lower case. No terminator is looked for:
// both must hold at least length characters.
bool EqualsIgnoreCaseASCII(const char* text, const char* lowerCase, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (FoldASCII(text[i]) != lowerCase[i])
            return false;
    return true;
}

// Works depth first on a path that is already resolved. It stops at the first entry that cannot be
// removed, and what was deleted up to then stays deleted.
bool RemoveResolvedPath(const std::string& path)
{
    struct stat status;
    // lstat does not follow links, so a symbolic link to a directory is unlinked itself and the
    // directory it points to keeps its contents.
    if (lstat(path.c_str(), &status) != 0)
        return false;
    if (!S_ISDIR(status.st_mode))
        return unlink(path.c_str()) == 0;

    DIR* directory = opendir(path.c_str());
    if (!directory)
        return false;
    while (dirent* entry = readdir(directory))
    {
        if (IsDotOrDotDot(entry->d_name))
            continue;
        if (!RemoveResolvedPath(JoinPath(path, entry->d_name)))
        {
            closedir(directory);
            return false;
        }
    }
    closedir(directory);
    // rmdir accepts an empty directory only, which is why the entries go first.
    return rmdir(path.c_str()) == 0;
}
} // namespace

// ---------------------------------------------------------------------------
// Current directory and path resolution

void SetCurrentDirectory(const std::string& path)
{
    g_CurrentDirectory = path;
}

void ClearCurrentDirectory()
{
    g_CurrentDirectory.clear();
}

std::string GetCurrentDirectory()
{
    return g_CurrentDirectory;
}

std::string PathToAbsolutePath(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    return JoinPath(g_CurrentDirectory, path);
}

FILE* OpenFileStream(const std::string& path, FileOpenMode mode)
{
    const char* streamMode = StreamModeFor(mode);
    if (!streamMode)
        return nullptr;
    const std::string resolved = PathToAbsolutePath(path);
    if (mode == FileOpenMode::Read)
        return OpenStreamForReading(resolved, false);
    // Writing never waits on the open either: anything but a regular file (a FIFO, a
    // device, a folder) is refused, and the reason is reported once.
    std::string failure;
    FILE* stream = nullptr;
    if (mode == FileOpenMode::ReadWrite)
    {
        // Without O_CREAT a missing file makes this fail, which matches the meaning of "r+b".
        const int fd = open(resolved.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        struct stat status;
        const int flags = fd >= 0 ? fcntl(fd, F_GETFL) : -1;
        if (fd >= 0 && (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0 ||
                        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0))
        {
            close(fd);
            failure = "cannot write " + resolved + ": it is not a regular file";
            // EINVAL together with a failure text is what triggers the report at the end of the
            // function.
            errno = EINVAL;
        }
        else if (fd >= 0 && !(stream = fdopen(fd, streamMode)))
            close(fd);
    }
    else
        stream = plat::OpenStreamForWriting(
            resolved, mode == FileOpenMode::Append ? plat::WriteMode::Append : plat::WriteMode::Truncate, failure);
    // A ReadWrite open of a missing file leaves the text empty and so is not reported here;
    // File::Open logs it unless told to be silent.
    if (!stream && errno == EINVAL && !failure.empty())
        plat::ReportWriteError(failure);
    return stream;
}

// ---------------------------------------------------------------------------
// File

File::File() = default;

File::~File()
{
    if (m_Stream)
        Close();
}

bool File::Open(const std::string& path, FileOpenMode mode, int flags)
{
    // Releases the stream of an earlier Open. This has to precede the assignment of m_Path,
    // because Close clears it.
    Close();
    m_Path = path;
    m_Stream = OpenFileStream(path, mode);
    m_Position = 0;
    if (!m_Stream && (flags & FileOpenFlags::Retry))
    {
        // With the first try this makes up to five attempts and at most 4 x 0.2 = 0.8 seconds of
        // sleep, during which the calling thread is blocked.
        for (int attempt = 0; attempt < 4 && !m_Stream; ++attempt)
        {
            Thread::Sleep(0.2);
            m_Stream = OpenFileStream(path, mode);
        }
    }
    if (!m_Stream)
    {
        if (!(flags & FileOpenFlags::Silent))
            LogFileError("Failed to open file at path: " + path, 294);
        return false;
    }
    // Appended data goes to the end, so the position starts there: with a file of 100 bytes it is
    // 100, and a WriteAt at offset 100 needs no seek.
    if (mode == FileOpenMode::Append && fseeko(m_Stream, 0, SEEK_END) == 0)
        m_Position = ftello(m_Stream);
    return true;
}

bool File::Close()
{
    if (m_Stream)
    {
        // fclose writes out what is still buffered, so a late write error can first show here. The
        // stream is unusable afterwards even when this fails, hence the pointer is dropped in both
        // cases.
        if (std::fclose(m_Stream) != 0)
            LogFileError("Closing file " + m_Path, 313);
        m_Stream = nullptr;
    }
    m_Path.clear();
    return true;
}

int File::GetFileDescriptor() const
{
    return m_Stream ? fileno(m_Stream) : -1;
}

// Needs an open stream; ReadAt and WriteAt check that before calling.
bool File::SeekTo(int64_t offset)
{
    if (fseeko(m_Stream, static_cast<off_t>(offset), SEEK_SET) != 0)
    {
        m_Position = kUnknownPosition;
        return false;
    }
    m_Position = offset;
    return true;
}

// After a failed read or write the stream may have moved by an unknown amount, so
// the position becomes unknown (-1) and stays so until a positioned access seeks.

size_t File::ReadAndAdvance(void* buffer, size_t size)
{
    // Drops the end-of-file and error marks of an earlier access, so that the ferror test below
    // speaks of this read alone.
    std::clearerr(m_Stream);
    size_t count = std::fread(buffer, 1, size, m_Stream);
    // A short count without an error is the end of the file: asking for 10 bytes with 4 left
    // returns 4 and advances the position by 4.
    if (count < size && std::ferror(m_Stream))
    {
        m_Position = kUnknownPosition;
        return 0;
    }
    if (m_Position != kUnknownPosition)
        m_Position += static_cast<int64_t>(count);
    return count;
}

bool File::WriteAndAdvance(const void* data, size_t size)
{
    std::clearerr(m_Stream);
    // A partial write counts as a failure, although some of the bytes may already have been taken.
    if (std::fwrite(data, 1, size, m_Stream) != size)
    {
        m_Position = kUnknownPosition;
        return false;
    }
    if (m_Position != kUnknownPosition)
        m_Position += static_cast<int64_t>(size);
    return true;
}

size_t File::Read(void* buffer, size_t size)
{
    if (!m_Stream)
    {
        LogFileError("Reading failed because the file was not opened", 349);
        return 0;
    }
    return ReadAndAdvance(buffer, size);
}

size_t File::ReadAt(int64_t offset, void* buffer, size_t size)
{
    if (!m_Stream)
    {
        LogFileError("Reading failed because the file was not opened", 391);
        return 0;
    }
    // Consecutive reads skip the seek: after 16 bytes read at offset 0 the position is 16, so
    // ReadAt(16, ...) reads on directly while ReadAt(64, ...) seeks first.
    if (offset != m_Position && !SeekTo(offset))
        return 0;
    return ReadAndAdvance(buffer, size);
}

bool File::Write(const void* data, size_t size)
{
    if (!m_Stream)
    {
        LogFileError("Writing failed because the file was not opened", 423);
        return false;
    }
    // True means that the stream accepted the bytes; they may still sit in its buffer until Flush
    // or Close.
    return WriteAndAdvance(data, size);
}

bool File::WriteAt(int64_t offset, const void* data, size_t size)
{
    if (!m_Stream)
    {
        LogFileError("Writing failed because the file was not opened", 465);
        return false;
    }
    if (offset != m_Position && !SeekTo(offset))
        return false;
    return WriteAndAdvance(data, size);
}

bool File::Flush()
{
    // Hands the buffer to the system but does not force the data onto the disk.
    return m_Stream && std::fflush(m_Stream) == 0;
}

// ---------------------------------------------------------------------------
// Whole files

bool ReadWholeFile(std::string& out, const std::string& path)
{
    // Other file types are let through here so that the check below can tell them from a failed
    // open: they empty out, a failed open leaves it alone.
    FILE* stream = OpenStreamForReading(PathToAbsolutePath(path), false);
    if (!stream)
        return false;
    // Only a regular file has a size to read: a folder, a FIFO or a device is refused.
    struct stat status;
    if (fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode))
    {
        std::fclose(stream);
        out.clear();
        return false;
    }
    fseeko(stream, 0, SEEK_END);
    off_t size = ftello(stream);
    fseeko(stream, 0, SEEK_SET);
    if (size < 0)
    {
        std::fclose(stream);
        return false;
    }
    // The size is the one measured just now. If the file shrinks before the read, the count falls
    // short and the call fails; bytes appended later are not read.
    out.resize(static_cast<size_t>(size));
    size_t count = std::fread(out.data(), 1, out.size(), stream);
    std::fclose(stream);
    if (count < out.size())
    {
        out.clear();
        return false;
    }
    return true;
}

bool WriteWholeFile(const void* data, size_t size, const std::string& path)
{
    File file;
    if (!file.Open(path, FileOpenMode::Write, FileOpenFlags::None))
        return false;
    // The flush belongs to the result because the write may have filled just the buffer, and Close
    // returns true whatever happens. A failed write skips the flush.
    bool written = file.Write(data, size) && file.Flush();
    file.Close();
    return written;
}

bool ReadBytesFromFile(const std::string& path, void* buffer, size_t size)
{
    FILE* stream = OpenStreamForReading(PathToAbsolutePath(path), true);
    if (!stream)
        return false;
    fseeko(stream, 0, SEEK_END);
    off_t fileSize = ftello(stream);
    fseeko(stream, 0, SEEK_SET);
    size_t count = 0;
    // Comparing sizes first leaves the buffer untouched when the file is too short; the count then
    // stays 0 and the result is false. A request for 0 bytes succeeds as soon as the file opens.
    if (fileSize >= 0 && static_cast<uint64_t>(fileSize) >= size)
        count = std::fread(buffer, 1, size, stream);
    std::fclose(stream);
    return count == size;
}

int64_t FileSizeAtPath(const std::string& path)
{
    // Asked of the path, not of an open file: opening a FIFO could wait for a writer.
    struct stat status;
    // An empty regular file gives 0 as well, so callers need FileExists to tell it from a missing
    // one.
    if (!StatPath(path, status) || !S_ISREG(status.st_mode))
        return 0;
    return static_cast<int64_t>(status.st_size);
}

// ---------------------------------------------------------------------------
// Directories

bool FileExists(const std::string& path)
{
    struct stat status;
    return StatPath(path, status) && S_ISREG(status.st_mode);
}

bool DirectoryExists(const std::string& path)
{
    struct stat status;
    return StatPath(path, status) && S_ISDIR(status.st_mode);
}

namespace
{
// A directory reached again through a symbolic link (a link to a parent makes a cycle)
// is not searched a second time.
using DirectoryIdentity = std::pair<dev_t, ino_t>;

// The visited set is shared by the whole walk, so a directory counts as seen whichever branch
// reached it first.
bool IsPathLockedVisiting(const std::string& path, std::set<DirectoryIdentity>& visited)
{
    struct stat status;
    if (!StatPath(path, status))
        return false;
    if (S_ISDIR(status.st_mode))
    {
        // Device and inode identify a directory whatever path led to it. A failed insert means
        // that it was searched before, which ends a cycle of links.
        if (!visited.insert({status.st_dev, status.st_ino}).second)
            return false;
        std::set<std::string> entries;
        // A directory that cannot be listed counts as not locked, unlike a file that cannot be
        // opened.
        if (!ListDirectoryContents(path, entries))
            return false;
        // The entries already carry the directory's path and can be passed on as they are. Ignored
        // names are not in the list, so a lock on a ".tmp" file goes unnoticed.
        for (const std::string& entry : entries)
            if (IsPathLockedVisiting(entry, visited))
                return true;
        return false;
    }
    if (S_ISREG(status.st_mode))
    {
        File file;
        if (!file.Open(path, FileOpenMode::Read, FileOpenFlags::None))
            return true;
        int fd = file.GetFileDescriptor();
        // LOCK_NB makes the attempt return at once instead of waiting. Success means this call
        // briefly holds the lock itself, so it is released right after. A shared lock held
        // elsewhere also makes the attempt fail and counts as locked.
        bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0;
        flock(fd, LOCK_UN | LOCK_NB);
        file.Close();
        return locked;
    }
    return false;
}
} // namespace

bool IsPathLocked(const std::string& path)
{
    std::set<DirectoryIdentity> visited;
    return IsPathLockedVisiting(path, visited);
}

// New entries join whatever the set already holds; it is not cleared first. A relative directory
// gives relative entries, which resolve later against the current directory of that moment.
bool ListDirectoryContents(const std::string& directory, std::set<std::string>& entries)
{
    DIR* handle = opendir(PathToAbsolutePath(directory).c_str());
    if (!handle)
        return false;
    while (dirent* entry = readdir(handle))
    {
        const char* name = entry->d_name;
        if (IsDotOrDotDot(name) || IsIgnoredDirectoryEntry(name, std::strlen(name)))
            continue;
        entries.insert(JoinPath(directory, name));
    }
    closedir(handle);
    return true;
}

bool IsIgnoredDirectoryEntry(const char* name, size_t length)
{
    // Has to come first, since the tests below read the first and the last character.
    if (length == 0)
        return true;
    if (name[0] == '.')
        return true;
    if (length == 3 && EqualsIgnoreCaseASCII(name, "cvs", 3))
        return true;
    if (name[length - 1] == '~')
        return true;
    // Compares the last four characters: for "a.TMP" with length 5 that starts at index 1. The
    // length test keeps the start from falling before the name.
    return length >= 4 && EqualsIgnoreCaseASCII(name + length - 4, ".tmp", 4);
}

bool CreateDirectory(const std::string& path)
{
    struct stat status;
    // stat follows links, so a link to an existing directory counts as the directory being there.
    // Any other existing type falls through to mkdir, which then fails because the name is taken.
    if (StatPath(path, status))
    {
        if (S_ISREG(status.st_mode))
            return false;
        if (S_ISDIR(status.st_mode))
            return true;
    }
    return mkdir(PathToAbsolutePath(path).c_str(), 0755) == 0;
}

bool RemovePathRecursively(const std::string& path)
{
    // Resolved once here; the recursion then joins entry names onto the resolved path.
    return RemoveResolvedPath(PathToAbsolutePath(path));
}

bool RenamePath(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}
