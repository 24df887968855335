#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

// Files and directories. Every function that takes a path resolves a relative
// path against the engine's current directory (the data folder once the player
// has started); only RenamePath passes its paths to the system unchanged.

// How File::Open opens a file, with the C stream mode of each value.
enum class FileOpenMode : int
{
    Read = 0,      // "rb"
    Write = 1,     // "wb": creates or truncates
    ReadWrite = 2, // "r+b"
    Append = 3,    // "ab"
};

// Mask given to File::Open.
struct FileOpenFlags
{
    enum : int
    {
        None = 0,
        Silent = 1, // a failed open is not logged
        Retry = 2,  // a failed open is tried 4 more times, 0.2 seconds apart
    };
};

// The engine's file wrapper over a C stream. It remembers where it believes the
// stream to be, so that positioned reads and writes seek only when needed; after
// a failed seek, read or write the position is -1 and the next positioned access
// seeks. A File belongs to one thread at a time and is not copied.
class File
{
public:
    File();
    // Closes a stream that is still open.
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool Open(const std::string& path, FileOpenMode mode, int flags = FileOpenFlags::None);
    // Always true; a failing close is logged.
    bool Close();

    // Bytes read at the stream's current place (fewer at the end of the file, 0 on error).
    size_t Read(void* buffer, size_t size);
    // Bytes read at an absolute offset.
    size_t ReadAt(int64_t offset, void* buffer, size_t size);
    bool Write(const void* data, size_t size);
    bool WriteAt(int64_t offset, const void* data, size_t size);
    // Pushes buffered writes to the system; false when that fails or no file is open.
    bool Flush();

    bool IsOpen() const { return m_Stream != nullptr; }
    int64_t GetPosition() const { return m_Position; }
    // The path as given to Open (not resolved); empty when closed.
    const std::string& GetPath() const { return m_Path; }
    // The open stream's descriptor, -1 when closed.
    int GetFileDescriptor() const;

private:
    bool SeekTo(int64_t offset);
    // Read or write at the current position and keep the position up to date.
    size_t ReadAndAdvance(void* buffer, size_t size);
    bool WriteAndAdvance(const void* data, size_t size);

    int64_t m_Position = 0;
    std::string m_Path;
    FILE* m_Stream = nullptr;
};

// The engine's current directory, against which relative paths are resolved.
void SetCurrentDirectory(const std::string& path);
void ClearCurrentDirectory();
std::string GetCurrentDirectory();
// A path starting with "/" unchanged; anything else joined to the current directory.
std::string PathToAbsolutePath(const std::string& path);
// Opens the resolved path with the mode's C stream mode; null on failure or for an unknown mode.
// Reading never waits on the open (a FIFO without a writer reads as empty).
FILE* OpenFileStream(const std::string& path, FileOpenMode mode);

// The whole file into out; false (out untouched) when the file cannot be opened,
// false with out emptied when it cannot be read completely or is not a regular file.
bool ReadWholeFile(std::string& out, const std::string& path);
// Creates or truncates the file and writes the bytes; a failed open is logged.
// False when any byte could not be written, including at the final flush.
bool WriteWholeFile(const void* data, size_t size, const std::string& path);
// The first size bytes of the file; false when the file is shorter or not a regular file.
bool ReadBytesFromFile(const std::string& path, void* buffer, size_t size);
// Size in bytes, 0 when the path is not a regular file (missing, a folder, a FIFO, a device).
int64_t FileSizeAtPath(const std::string& path);
// Existing regular file, respectively directory (symbolic links followed).
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// True when a file (or any file below a directory) cannot be opened for reading
// or is held under an exclusive advisory lock elsewhere; false for a missing path.
bool IsPathLocked(const std::string& path);
// Adds the directory's entries, each joined to the directory as given, to the
// set; "." and ".." and entries that IsIgnoredDirectoryEntry rejects are skipped.
bool ListDirectoryContents(const std::string& directory, std::set<std::string>& entries);
// Empty names, names starting with ".", "cvs" in any case, names ending in "~"
// and names ending in ".tmp" in any case.
bool IsIgnoredDirectoryEntry(const char* name, size_t length);
// One directory (mode 0755), not its parents; true when it already exists.
bool CreateDirectory(const std::string& path);
// A file, a symbolic link or a directory with everything in it.
bool RemovePathRecursively(const std::string& path);
// The system rename; relative paths are relative to the process's working directory.
bool RenamePath(const std::string& from, const std::string& to);
