#pragma once
// Reading outside files with limits: a size cap (a device such as /dev/zero or a
// huge file cannot exhaust memory) and a nesting cap for JSON texts (the reader
// and every walk over a parsed tree then stay within a small stack).
#include <cstddef>
#include <string>
#include <string_view>

namespace plat
{
enum class ReadResult
{
    Ok,
    Missing,  // cannot be opened
    NotAFile, // a folder, a FIFO, a device or anything else that is not a regular file
    TooLarge, // more than the limit
    Failed,   // a read error
};

enum class FileKinds
{
    RegularOnly, // state files: anything else is refused
    AlsoStreams, // a file the person named on the command line may also be a device or a pipe
};

// Reads the whole file when it holds at most maxBytes. Never blocks on the open: a FIFO
// without a writer is refused (or, with AlsoStreams, reads as empty).
ReadResult ReadFileLimited(const std::string& path, size_t maxBytes, std::string& out,
                           FileKinds kinds = FileKinds::RegularOnly);

// A short reason for a result other than Ok ("is a folder", "is larger than N bytes", ...).
std::string DescribeReadResult(ReadResult result, size_t maxBytes);

// The deepest nesting of arrays and objects that the platform's JSON files may have.
constexpr unsigned kMaxJsonNesting = 128;

// True when no array or object in the text is nested deeper than maxDepth. Only
// brackets outside strings count; the text need not be valid JSON.
bool JsonNestingWithin(std::string_view text, unsigned maxDepth = kMaxJsonNesting);
} // namespace plat
