#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Paths are plain strings with "/" as the only separator and "." starting an
// extension. Nothing is normalised: repeated separators, "." and ".." components
// and trailing separators stay as written. Only CreateDirectoryRecursive and the
// application folders touch the file system.

// Joins with exactly one "/" at the seam; an empty side gives the other side.
std::string JoinPath(std::string_view path, std::string_view name);
// path + "." + extension; the path unchanged for an empty extension.
std::string AddPathExtension(std::string_view path, std::string_view extension);
// What follows the last "." of the last component; empty when there is none.
std::string GetPathExtension(std::string_view path);
// The path cut before the last "." of its last component.
std::string RemovePathExtension(std::string_view path);
// Everything after the last "/" (the whole path without one).
std::string GetLastPathComponent(std::string_view path);
// Everything before the last "/" (empty without one).
std::string DeleteLastPathComponent(std::string_view path);
// The non-empty pieces between separators, in order.
std::vector<std::string> SplitAtCharacter(const char* text, size_t length, char separator);
// True when the prefix, ignoring ASCII case, covers whole leading components of the path.
bool IsPathPrefixIgnoreCase(std::string_view path, std::string_view prefix);

// Creates the directory and every missing parent; true when it exists afterwards,
// false when a plain file stands in the way or creation fails (directories made
// before the failure stay).
bool CreateDirectoryRecursive(const std::string& path);

// The application folders: the bundle's "Data" folder, its "Raw" subfolder (the
// streaming assets), and the sandbox's documents and caches folders, the last two
// created when missing (empty when that fails).
std::string GetDataPath();
std::string GetStreamingAssetsPath();
std::string GetPersistentDataPath();
std::string GetTemporaryCachePath();
