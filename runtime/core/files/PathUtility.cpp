/*
 * Joins and takes apart paths with '/' as the separator, working on the text alone, and builds the
 * application's folder paths from these pieces. Only directory creation touches the disk: the
 * persistent and cache folders are created on request and come back empty on failure, while the
 * data and streaming paths are just joined.
 */
#include "runtime/core/files/PathUtility.h"

#include "runtime/core/files/File.h"
#include "runtime/core/files/PlatformFolders.h"

namespace
{
// Bytes outside A to Z stay as they are, so the result does not depend on the locale.
inline char FoldASCII(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// The base folder itself when it exists or could be created, else empty.
std::string EnsureFolder(const std::string& folder)
{
    if (folder.empty())
        return std::string();
    return CreateDirectoryRecursive(folder) ? folder : std::string();
}
} // namespace

std::string JoinPath(std::string_view path, std::string_view name)
{
    if (path.empty())
        return std::string(name);
    if (name.empty())
        return std::string(path);
    std::string result;
    result.reserve(path.size() + name.size() + 1);
    result.append(path);
    // Leaves exactly one slash at the joint: "a/" with "/b" and "a" with "b" both give "a/b". The
    // early returns make back() and front() valid.
    bool pathEndsWithSlash = path.back() == '/';
    bool nameStartsWithSlash = name.front() == '/';
    if (pathEndsWithSlash && nameStartsWithSlash)
        name.remove_prefix(1);
    else if (!pathEndsWithSlash && !nameStartsWithSlash)
        result.push_back('/');
    result.append(name);
    return result;
}

std::string AddPathExtension(std::string_view path, std::string_view extension)
{
    std::string result(path);
    if (!extension.empty())
    {
        result.push_back('.');
        result.append(extension);
    }
    return result;
}

std::string GetPathExtension(std::string_view path)
{
    // Whichever comes last decides: "a.b/c" ends at the slash and has no extension, "x.tar.gz"
    // gives "gz".
    size_t found = path.find_last_of("/.");
    if (found == std::string_view::npos || path[found] == '/')
        return std::string();
    return std::string(path.substr(found + 1));
}

std::string RemovePathExtension(std::string_view path)
{
    size_t found = path.find_last_of("/.");
    if (found == std::string_view::npos || path[found] == '/')
        return std::string(path);
    return std::string(path.substr(0, found));
}

std::string GetLastPathComponent(std::string_view path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return std::string(path);
    return std::string(path.substr(slash + 1));
}

std::string DeleteLastPathComponent(std::string_view path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return std::string();
    // "/a" gives an empty string, just like a path without a slash.
    return std::string(path.substr(0, slash));
}

std::vector<std::string> SplitAtCharacter(const char* text, size_t length, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t i = 0; i <= length; ++i)
    {
        // The end counts as a separator and is tested first, so text[length] is not read. Empty
        // pieces are dropped: "a//b/" gives "a" and "b".
        if (i == length || text[i] == separator)
        {
            if (i > start)
                pieces.emplace_back(text + start, i - start);
            start = i + 1;
        }
    }
    return pieces;
}

bool IsPathPrefixIgnoreCase(std::string_view path, std::string_view prefix)
{
    if (path.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (FoldASCII(path[i]) != FoldASCII(prefix[i]))
            return false;
    // The match must end at a component: "data" is a prefix of "Data/Raw" but not of "Database".
    return prefix.size() == path.size() || prefix.empty() || path[prefix.size()] == '/' || prefix.back() == '/';
}

bool CreateDirectoryRecursive(const std::string& path)
{
    // For "a/b/c" where only "a" exists, the call for "a/b" creates that folder first, then the
    // repeated call finds the parent and creates "c".
    std::string parent = DeleteLastPathComponent(path);
    if (DirectoryExists(parent))
    {
        if (DirectoryExists(path))
            return true;
        if (FileExists(path))
            return false;
        return CreateDirectory(path);
    }
    size_t slash = path.rfind('/');
    // With no slash left there is no shorter path to try, which ends the recursion.
    if (slash == std::string::npos)
        return false;
    if (!CreateDirectoryRecursive(path.substr(0, slash)))
        return false;
    return CreateDirectoryRecursive(path);
}

std::string GetDataPath()
{
    return JoinPath(GetApplicationContentsPath(), "Data");
}

std::string GetStreamingAssetsPath()
{
    return JoinPath(GetDataPath(), "Raw");
}

std::string GetPersistentDataPath()
{
    return EnsureFolder(GetUserDocumentsFolder());
}

std::string GetTemporaryCachePath()
{
    return EnsureFolder(GetUserCachesFolder());
}
