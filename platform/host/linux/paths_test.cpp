#include "plat/bundle.h"
#include "plat/sandbox.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

#include <sys/xattr.h>
#include <unistd.h>

TEST(Sandbox, FoldersLieUnderTheHomeWhichIsMadeAbsolute)
{
    vanta::test::TempDir dir;
    plat::SetHomeDirectory(dir.Path() + "/");
    EXPECT_EQ(plat::GetHomeDirectory(), dir.Path());
    EXPECT_EQ(plat::GetDocumentsDirectory(), dir / "Documents");
    EXPECT_EQ(plat::GetLibraryDirectory(), dir / "Library");
    EXPECT_EQ(plat::GetCachesDirectory(), dir / "Library/Caches");
    EXPECT_EQ(plat::GetPreferencesDirectory(), dir / "Library/Preferences");

    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    plat::SetHomeDirectory("run/home");
    EXPECT_EQ(plat::GetHomeDirectory(), std::string(cwd) + "/run/home");
    plat::Bundle::Main().SetPath("app");
    EXPECT_EQ(plat::Bundle::Main().GetPath(), std::string(cwd) + "/app");
}

TEST(Bundle, IdentifiersThatWouldLeaveThePreferencesFolderFallBackToTheDefault)
{
    auto& bundle = plat::Bundle::Main();
    for (const char* bad : {"", ".", "..", "../x", "a/b"})
    {
        bundle.SetIdentifier(bad);
        EXPECT_STREQ(bundle.GetIdentifier().c_str(), plat::Bundle::kDefaultIdentifier) << bad;
    }
    bundle.SetIdentifier("com.example.app");
    EXPECT_EQ(bundle.GetIdentifier(), "com.example.app");
    bundle.SetIdentifier(plat::Bundle::kDefaultIdentifier);
}

TEST(Sandbox, NoBackupAttributeIsOneByteOfOne)
{
    vanta::test::TempDir dir;
    const std::string file = dir / "cached";
    ASSERT_TRUE(vanta::test::WriteFile(file, "data"));
    EXPECT_EQ(plat::SetNoBackupAttribute((dir / "missing").c_str()), -1);

    if (plat::SetNoBackupAttribute(file.c_str()) != 0)
        GTEST_SKIP() << "the temp folder's file system has no user attributes: " << std::strerror(errno);
    unsigned char value[4] = {};
    ASSERT_EQ(getxattr(file.c_str(), plat::kNoBackupAttributeName, value, sizeof value), 1);
    EXPECT_EQ(value[0], 1);
}

TEST(Sandbox, GeneratedUUIDsDiffer)
{
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i)
    {
        unsigned char id[16];
        plat::GenerateUUID(id);
        seen.emplace(reinterpret_cast<char*>(id), 16);
    }
    EXPECT_EQ(seen.size(), 100u);
}
