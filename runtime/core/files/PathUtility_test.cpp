/*
 * Checks the path helpers by comparing literal inputs with exact expected strings, then checks
 * directory creation and the application folders on real disk. The text tests are tables run in a
 * loop, and each failure prints its inputs, so a new edge case is one more row. The disk tests
 * work inside a temporary directory and redirect the bundle path, the home directory or the
 * engine's current directory into it before calling the functions.
 */
#include "runtime/core/files/PathUtility.h"

#include "runtime/core/files/File.h"
#include "runtime/core/files/PlatformFolders.h"
#include "tests/support/TempDir.h"

#include "plat/bundle.h"
#include "plat/sandbox.h"

#include <gtest/gtest.h>

#include <cstring>

using vanta::test::TempDir;

TEST(PathUtility, JoinPathPutsOneSeparatorAtTheSeam)
{
    // Each row is left side, right side and expected result. At most one separator is dropped at
    // the seam, so "a//" with "/b" keeps two of its three, and "/" with "/" collapses to "/".
    const char* cases[][3] = {
        {"a/", "/b", "a/b"}, {"a", "b", "a/b"}, {"a/", "b", "a/b"}, {"a", "/b", "a/b"}, {"a//", "/b", "a//b"},
        {"", "b", "b"},      {"a", "", "a"},    {"", "", ""},       {"/", "/", "/"},    {"a", "//b", "a//b"},
    };
    for (auto& c : cases)
        EXPECT_EQ(JoinPath(c[0], c[1]), c[2]) << "'" << c[0] << "' + '" << c[1] << "'";
}

TEST(PathUtility, ExtensionsAndComponents)
{
    // One path with what each of the four taking-apart functions must return for it.
    struct Case
    {
        const char* path;
        const char* extension;
        const char* withoutExtension;
        const char* last;
        const char* parent;
    };
    // The dot in "dir.x/file" belongs to a directory, so it starts no extension. ".hidden" counts
    // wholly as an extension and leaves an empty name, while "/root" has an empty parent because
    // nothing stands before its only separator.
    const Case cases[] = {
        {"dir.x/file", "", "dir.x/file", "file", "dir.x"},
        {"archive.tar.gz", "gz", "archive.tar", "archive.tar.gz", ""},
        {".hidden", "hidden", "", ".hidden", ""},
        {"name.", "", "name", "name.", ""},
        {"a/b.c", "c", "a/b", "b.c", "a"},
        {"a/b/", "", "a/b/", "", "a/b"},
        {"/root", "", "/root", "root", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetPathExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(RemovePathExtension(c.path), c.withoutExtension) << c.path;
        EXPECT_EQ(GetLastPathComponent(c.path), c.last) << c.path;
        EXPECT_EQ(DeleteLastPathComponent(c.path), c.parent) << c.path;
    }
    EXPECT_EQ(AddPathExtension("a/b", "png"), "a/b.png");
    // The dot is added without looking at the extension, so callers pass "png" rather than ".png".
    EXPECT_EQ(AddPathExtension("a/b", ".png"), "a/b..png");
    EXPECT_EQ(AddPathExtension("a/b", ""), "a/b");
}

TEST(PathUtility, SplitAtCharacterDropsEmptyPieces)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {";a;;b;", {"a", "b"}}, {"a", {"a"}}, {"", {}}, {";;", {}}, {"ab;c", {"ab", "c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitAtCharacter(c.text, std::strlen(c.text), ';'), c.pieces) << c.text;
    EXPECT_EQ(SplitAtCharacter("a;b", 1, ';'), std::vector<std::string>{"a"}); // the length bounds the text
}

TEST(PathUtility, PathPrefixCoversWholeComponents)
{
    struct Case
    {
        const char* path;
        const char* prefix;
        bool expected;
    };
    // A match must end at a separator or at the end of the path: "abc" covers "abc/d" but not
    // "abcd". A prefix longer than the path fails, even if the extra character is only a
    // separator.
    const Case cases[] = {
        {"Assets/Foo", "assets", true}, {"AssetsFoo", "Assets", false},
        {"Assets", "Assets/", false},   {"abc/d", "abc", true},
        {"abcd", "abc", false},         {"ABC", "abc", true},
        {"abc/d", "abc/", true},        {"abc", "", true},
        {"abd/x", "abc", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPathPrefixIgnoreCase(c.path, c.prefix), c.expected) << c.path << " / " << c.prefix;
}

TEST(PathUtility, CreateDirectoryRecursiveMakesMissingParents)
{
    TempDir dir;
    ASSERT_TRUE(CreateDirectory(dir / "x"));
    EXPECT_TRUE(CreateDirectoryRecursive(dir / "x/y/z"));
    EXPECT_TRUE(DirectoryExists(dir / "x/y/z"));
    // Repeating the call on an existing directory still succeeds, so callers need no check
    // beforehand.
    EXPECT_TRUE(CreateDirectoryRecursive(dir / "x/y/z"));

    // A plain file blocks the call both as a parent of the target and as the target itself.
    ASSERT_TRUE(vanta::test::WriteFile(dir / "x/file", ""));
    EXPECT_FALSE(CreateDirectoryRecursive(dir / "x/file/z"));
    EXPECT_FALSE(CreateDirectoryRecursive(dir / "x/file"));

    // Relative paths go through the engine's current directory.
    SetCurrentDirectory(dir.Path());
    EXPECT_TRUE(CreateDirectoryRecursive("r/s"));
    // Cleared before the check, which names the result through the temporary directory and so
    // shows where "r/s" was really made.
    ClearCurrentDirectory();
    EXPECT_TRUE(DirectoryExists(dir / "r/s"));
}

TEST(PathUtility, ApplicationFolders)
{
    TempDir dir;
    plat::Bundle::Main().SetPath(dir / "app");
    EXPECT_EQ(GetApplicationContentsPath(), dir / "app");
    EXPECT_EQ(GetDataPath(), dir / "app/Data");
    EXPECT_EQ(GetStreamingAssetsPath(), dir / "app/Data/Raw");

    // The home directory must be redirected before the folders are asked for, as their paths are
    // built beneath it.
    plat::SetHomeDirectory(dir / "home");
    EXPECT_EQ(GetPersistentDataPath(), dir / "home/Documents");
    EXPECT_TRUE(DirectoryExists(dir / "home/Documents"));
    EXPECT_EQ(GetPersistentDataPath(), dir / "home/Documents");
    EXPECT_EQ(GetTemporaryCachePath(), dir / "home/Library/Caches");
    EXPECT_TRUE(DirectoryExists(dir / "home/Library/Caches"));

    // A sandbox that cannot be created gives empty folders.
    ASSERT_TRUE(vanta::test::WriteFile(dir / "blocked", ""));
    // Home is now a plain file, so neither Documents nor Library/Caches can be created below it.
    plat::SetHomeDirectory(dir / "blocked");
    EXPECT_EQ(GetPersistentDataPath(), "");
    EXPECT_EQ(GetTemporaryCachePath(), "");
}
