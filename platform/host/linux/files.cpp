/*
 * Reads whole files under a size limit, and writes either through an opened descriptor or stream
 * or by building a new file beside the target and renaming it into place. Reading and writing both
 * open without blocking, judge the open descriptor, and only then turn blocking back on.
 * ReplaceFile and OpenStreamForWriting both get their descriptor from OpenForWriting. Failures
 * come back as a result or an error text, and ReportWriteError prints each distinct text once. Two
 * helpers measure JSON nesting and make raw bytes printable.
 */
#include "plat/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat
{
// Anything but Ok leaves out empty. A file of exactly maxBytes is accepted. Missing stands for
// nearly every failure to open, a refused permission included.
ReadResult ReadFileLimited(const std::string& path, size_t maxBytes, std::string& out, FileKinds kinds)
{
    out.clear();
    // Opened without blocking, so a FIFO with no writer cannot hold the open; what the
    // path is comes from the open descriptor (no race with a path that changes).
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == EISDIR ? ReadResult::NotAFile : ReadResult::Missing;
    struct stat info{};
    if (::fstat(fd, &info) != 0)
    {
        ::close(fd);
        return ReadResult::Failed;
    }
    const bool stream = S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode);
    if (!S_ISREG(info.st_mode) && !(stream && kinds == FileKinds::AlsoStreams))
    {
        ::close(fd);
        return ReadResult::NotAFile;
    }
    // Refuses a large regular file before reading any of it. The loop below still counts, since
    // the file may grow meanwhile.
    if (S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) > maxBytes)
    {
        ::close(fd);
        return ReadResult::TooLarge;
    }
    // Blocking is turned back on, or a pipe whose writer has nothing ready yet would fail with
    // EAGAIN instead of waiting.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    {
        ::close(fd);
        return ReadResult::Failed;
    }
    // Devices and pipes announce no size: read up to one byte past the limit.
    char buffer[65536];
    ReadResult result = ReadResult::Ok;
    for (;;)
    {
        ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            result = ReadResult::Failed;
            break;
        }
        // Zero is the end of the file. A FIFO without a writer ends here at once, giving Ok and no
        // bytes.
        if (got == 0)
            break;
        // Checked before appending, so out never exceeds the limit: with maxBytes 10, 8 bytes held
        // and 3 more read make 11, which is TooLarge.
        if (out.size() + static_cast<size_t>(got) > maxBytes)
        {
            result = ReadResult::TooLarge;
            break;
        }
        out.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    if (result != ReadResult::Ok)
        out.clear();
    return result;
}

std::string DescribeReadResult(ReadResult result, size_t maxBytes)
{
    switch (result)
    {
    case ReadResult::Ok:
        return "read";
    case ReadResult::Missing:
        return "cannot be opened";
    case ReadResult::NotAFile:
        return "is not a file";
    case ReadResult::TooLarge:
        return "is larger than " + std::to_string(maxBytes) + " bytes";
    // Leaves the switch to share the last return, which also serves a value outside the enum.
    case ReadResult::Failed:
        break;
    }
    return "cannot be read";
}

// Returns a blocking descriptor that the caller must close, or -1 with error filled in.
int OpenForWriting(const std::string& path, WriteMode mode, std::string& error, FileKinds kinds, unsigned permissions)
{
    const int flags = O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                      (mode == WriteMode::Append ? O_APPEND : 0);
    // No O_TRUNC yet: a FIFO or device that is refused is left as it was.
    int fd = ::open(path.c_str(), flags, static_cast<mode_t>(permissions));
    if (fd < 0)
    {
        // Kept now, because the stat below may overwrite errno.
        const int cause = errno;
        struct stat info{};
        // A FIFO without a reader fails a non-blocking open for writing with ENXIO. For other
        // causes the path is looked at, so that a directory, for one, is named as not being a
        // regular file.
        const bool special = cause == ENXIO || (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode));
        if (special)
            error = "cannot write " + path + (cause == ENXIO && kinds == FileKinds::AlsoStreams
                                                  ? ": it is a FIFO without a reader"
                                                  : ": it is not a regular file");
        else
            error = "cannot write " + path + ": " + std::strerror(cause);
        errno = special ? EINVAL : cause;
        return -1;
    }
    struct stat info{};
    // If fstat fails, info is still all zero, which is not a regular file, so the descriptor is
    // refused below.
    const bool stream = ::fstat(fd, &info) == 0 && (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode));
    if (!S_ISREG(info.st_mode) && !(stream && kinds == FileKinds::AlsoStreams))
    {
        ::close(fd);
        error = "cannot write " + path + ": it is not a regular file";
        errno = EINVAL;
        return -1;
    }
    // Only O_NONBLOCK is masked out, so O_APPEND stays. Truncating comes last, once the file has
    // been accepted.
    const int current = ::fcntl(fd, F_GETFL);
    if (current < 0 || ::fcntl(fd, F_SETFL, current & ~O_NONBLOCK) != 0 ||
        (mode == WriteMode::Truncate && S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0))
    {
        error = "cannot write " + path + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

std::FILE* OpenStreamForWriting(const std::string& path, WriteMode mode, std::string& error, FileKinds kinds,
                                unsigned permissions)
{
    const int fd = OpenForWriting(path, mode, error, kinds, permissions);
    if (fd < 0)
        return nullptr;
    // "wb" does not truncate with fdopen; OpenForWriting has already done it. On success the
    // stream owns the descriptor, and fclose closes both.
    std::FILE* stream = ::fdopen(fd, mode == WriteMode::Append ? "ab" : "wb");
    if (!stream)
    {
        error = "cannot write " + path + ": " + std::strerror(errno);
        ::close(fd);
    }
    return stream;
}

// Until the rename, path keeps its old contents, so a failed write does not damage them, and
// whoever opens path finds either the old file or the complete new one.
bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error, unsigned permissions, bool durable,
                 std::string_view temporarySuffix)
{
    struct stat info{};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    {
        error = "cannot write " + path + ": it is not a regular file";
        return false;
    }
    // In the same folder as path, since rename cannot cross file systems. With "prefs.json" and a
    // suffix of ".tmp" it is "prefs.json.tmp".
    const std::string temporary = path + std::string(temporarySuffix);
    const int fd = OpenForWriting(temporary, WriteMode::Truncate, error, FileKinds::RegularOnly, permissions);
    if (fd < 0)
        return false;
    size_t done = 0;
    // One write may take only part of the bytes, so it goes on from where the last one stopped.
    while (done < bytes.size())
    {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            break;
        done += static_cast<size_t>(wrote);
    }
    // The flush to disk must come before the rename, or a crash could leave the new name on data
    // that was never stored.
    bool ok = done == bytes.size() && (!durable || ::fsync(fd) == 0);
    if (!ok)
        error = "cannot write " + temporary + ": " + std::strerror(errno);
    // close can report a late write error, so it counts as a failure too; an earlier error text is
    // kept.
    if (::close(fd) != 0 && ok)
    {
        ok = false;
        error = "cannot write " + temporary + ": " + std::strerror(errno);
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        ok = false;
        error = "cannot replace " + path + ": " + std::strerror(errno);
    }
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

void ReportWriteError(const std::string& error)
{
    static std::mutex s_Lock;
    static std::set<std::string> s_Reported;
    {
        // The lock covers only the set, not the printing.
        std::lock_guard<std::mutex> lock(s_Lock);
        if (!s_Reported.insert(error).second)
            return;
    }
    std::fprintf(stderr, "vanta-player: %s\n", error.c_str());
    std::fflush(stderr);
}

// Counts brackets in one pass without recursion, so the depth of the text costs no stack. "[[1]]"
// passes with maxDepth 2 and fails with 1. It does not check that the text is valid: the two
// bracket kinds are not matched, and a closer at depth 0 is ignored.
bool JsonNestingWithin(std::string_view text, unsigned maxDepth)
{
    unsigned depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (inString)
        {
            // Skips the escaped character, so \" does not end the string and brackets after it are
            // still taken as text.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            if (++depth > maxDepth)
                return false;
        }
        else if ((c == ']' || c == '}') && depth > 0)
            --depth;
    }
    return true;
}

// The two bytes of an accented letter may show as \xc3\xa9. A backslash is printable and is not
// doubled, so the result cannot be turned back without doubt.
std::string PrintableBytes(std::string_view text)
{
    std::string shown;
    // Unsigned, as a negative char would be widened and print as \xffffffc3.
    for (unsigned char c : text)
    {
        if (c >= 0x20 && c < 0x7f)
            shown += static_cast<char>(c);
        else
        {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\x%02x", c);
            shown += escaped;
        }
    }
    return shown;
}

} // namespace plat
