#pragma once
// Files, folders and paths (System.IO.File, Directory, Path) over POSIX.
// Failures raise the IO exception family: a missing file
// FileNotFoundException, a missing folder on the way
// DirectoryNotFoundException, a refused access UnauthorizedAccessException,
// anything else IOException; null paths ArgumentNullException, empty ones
// ArgumentException. Whole-file writes go to a temporary file that is then
// renamed over the target, so a crash never leaves a half-written file.
#include <cstdint>

#include "objrt/array.h"
#include "objrt/string.h"

namespace objrt::io
{
using StringRef = Ref<System::String>;
using Bytes = Ref<Array<uint8_t>>;
using StringArray = Ref<Array<StringRef>>;

bool FileExists(const StringRef& path);
Bytes ReadAllBytes(const StringRef& path);
// UTF-8 (a byte-order mark is skipped).
StringRef ReadAllText(const StringRef& path);
StringArray ReadAllLines(const StringRef& path);
void WriteAllBytes(const StringRef& path, const Bytes& bytes);
void WriteAllText(const StringRef& path, const StringRef& text);
// Appends UTF-8 text, creating the file when missing.
void AppendAllText(const StringRef& path, const StringRef& text);
// Missing files are not an error.
void DeleteFile(const StringRef& path);
void CopyFile(const StringRef& from, const StringRef& to, bool overwrite = false);
void MoveFile(const StringRef& from, const StringRef& to);
int64_t FileLength(const StringRef& path);

bool DirectoryExists(const StringRef& path);
// Creates every missing folder on the way; an existing folder is fine.
void CreateDirectory(const StringRef& path);
void DeleteDirectory(const StringRef& path, bool recursive = false);
// Full paths of the entries, sorted; the pattern may use '*' and '?'.
StringArray GetFiles(const StringRef& path, const StringRef& pattern = nullptr);
StringArray GetDirectories(const StringRef& path);

// Path helpers (the separator is '/').
StringRef Combine(const StringRef& a, const StringRef& b);
StringRef GetFileName(const StringRef& path);
StringRef GetFileNameWithoutExtension(const StringRef& path);
StringRef GetExtension(const StringRef& path);
StringRef GetDirectoryName(const StringRef& path);
StringRef ChangeExtension(const StringRef& path, const StringRef& extension);
}
