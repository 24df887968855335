#include "plat/files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat
{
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
    if (S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) > maxBytes)
    {
        ::close(fd);
        return ReadResult::TooLarge;
    }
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
        if (got == 0)
            break;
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
    case ReadResult::Failed:
        break;
    }
    return "cannot be read";
}

bool JsonNestingWithin(std::string_view text, unsigned maxDepth)
{
    unsigned depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (inString)
        {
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
} // namespace plat
