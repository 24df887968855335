#include "plat/bundle.h"
#include "plat/sandbox.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <vector>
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

TEST(Bundle, InformationFileAnswersTopLevelKeysOfTheAskedType)
{
    vanta::test::TempDir dir;
    plat::Bundle bundle;
    bundle.SetPath(dir.Path());
    EXPECT_FALSE(bundle.InfoString("CFBundleVersion")) << "no file";
    ASSERT_TRUE(vanta::test::WriteFile(dir / "Info.json", R"({
        "CFBundleVersion": "1.2.3", "UIStatusBarHidden": false, "Vanta_LoadingActivityIndicatorStyle": 2,
        "UISupportedInterfaceOrientations": ["UIInterfaceOrientationPortrait", "UIInterfaceOrientationLandscapeLeft"],
        "Mixed": ["a", 1], "Nested": {"CFBundleVersion": "inner"}})"));
    EXPECT_FALSE(bundle.InfoString("CFBundleVersion")) << "read once per bundle path";

    vanta::test::TempDir other;
    ASSERT_TRUE(vanta::test::WriteFile(other / "Info.json", vanta::test::ReadFile(dir / "Info.json")));
    bundle.SetPath(other.Path());
    EXPECT_EQ(bundle.InfoString("CFBundleVersion"), "1.2.3");
    EXPECT_EQ(bundle.InfoBool("UIStatusBarHidden"), false);
    EXPECT_EQ(bundle.InfoNumber("Vanta_LoadingActivityIndicatorStyle"), 2.0);
    EXPECT_EQ(bundle.InfoStringArray("UISupportedInterfaceOrientations"),
              (std::vector<std::string>{"UIInterfaceOrientationPortrait", "UIInterfaceOrientationLandscapeLeft"}));
    EXPECT_FALSE(bundle.InfoBool("CFBundleVersion")) << "another type";
    EXPECT_FALSE(bundle.InfoStringArray("Mixed"));
    EXPECT_FALSE(bundle.InfoString("Nested"));
    EXPECT_FALSE(bundle.InfoString("Missing"));

    // A damaged or hostile file answers nothing.
    for (const std::string& text : {std::string("{\"CFBundleVersion\": "), std::string(2000000, '['),
                                    "{\"CFBundleVersion\": \"1\", \"x\": " + std::string(200, '[')})
    {
        vanta::test::TempDir bad;
        ASSERT_TRUE(vanta::test::WriteFile(bad / "Info.json", text));
        bundle.SetPath(bad.Path());
        EXPECT_FALSE(bundle.InfoString("CFBundleVersion")) << text.substr(0, 40);
    }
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
