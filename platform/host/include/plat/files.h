#pragma once
// Reading outside files with limits: a size cap (a device such as /dev/zero or a
// huge file cannot exhaust memory) and a nesting cap for JSON texts (the reader
// and every walk over a parsed tree then stay within a small stack).
#include <cstddef>
#include <cstdio>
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

enum class WriteMode
{
    Truncate, // created or emptied
    Append,   // created or added to
};

// Opens the file for writing without waiting on the open (a FIFO's open waits for a
// reader), creating it with the permissions (less the umask) when it is missing.
// Anything but a regular file is refused: a FIFO with or without a reader, a device, a
// folder. With AlsoStreams (an output the person named) a device or a FIFO that has a
// reader is taken, and only a FIFO without one is refused. Answers the descriptor,
// which blocks again, or -1 with the reason in `error` ("cannot write <path>: ...").
int OpenForWriting(const std::string& path, WriteMode mode, std::string& error,
                   FileKinds kinds = FileKinds::RegularOnly, unsigned permissions = 0666);
// The same as a C stream ("wb" or "ab"); null with the reason in `error`.
std::FILE* OpenStreamForWriting(const std::string& path, WriteMode mode, std::string& error,
                                FileKinds kinds = FileKinds::RegularOnly, unsigned permissions = 0666);

// Replaces the file whole, so that a run stopped halfway leaves the old one: the bytes
// go to `path` + the suffix (opened as above), synced to the disk when durable, and that
// file is renamed over the path. A path or temporary file that exists and is not a
// regular file is refused and left as it is. False with the reason in `error`.
bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error, unsigned permissions = 0666,
                 bool durable = false, std::string_view temporarySuffix = ".tmp");

// Reports a failed write on standard error ("vanta-player: <error>"), once for each text:
// a log written line by line whose file is refused says so once.
void ReportWriteError(const std::string& error);

// The deepest nesting of arrays and objects that the platform's JSON files may have.
constexpr unsigned kMaxJsonNesting = 128;

// True when no array or object in the text is nested deeper than maxDepth. Only
// brackets outside strings count; the text need not be valid JSON.
bool JsonNestingWithin(std::string_view text, unsigned maxDepth = kMaxJsonNesting);

// Bytes of a file's line for a message: anything but printable ASCII shown as \xNN, so
// a message never carries control characters to the terminal.
std::string PrintableBytes(std::string_view text);
} // namespace plat
