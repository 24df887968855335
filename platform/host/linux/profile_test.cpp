#include "plat/profile.h"
#include "plat/version.h"

#include <gtest/gtest.h>

namespace
{
TEST(VersionCompareTest, ComparesPartsAsNumbers)
{
    struct Case
    {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"10.0", "8.2", 1}, {"8.1", "8.1.0", 0}, {"7.1.2", "7.1", 1}, {"8.0", "8.1", -1},
        {"4.3.5", "4.3", 1}, {"4.2.1", "4.3", -1}, {"9.3", "10.0", -1}, {"", "0", 0},
    };
    for (const Case& c : cases)
    {
        int result = plat::CompareVersions(c.a, c.b);
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST(DeviceProfileTest, BuiltinProfilesLoad)
{
    for (const std::string& name : plat::DeviceProfile::BuiltinNames())
    {
        plat::DeviceProfile profile;
        std::string error;
        EXPECT_TRUE(plat::DeviceProfile::Load(name, profile, error)) << name << ": " << error;
        EXPECT_EQ(profile.name, name);
    }
    // The defaults are those of the default profile.
    plat::DeviceProfile loaded, defaults;
    std::string error;
    ASSERT_TRUE(plat::DeviceProfile::Load("phone-ios81", loaded, error));
    EXPECT_EQ(loaded.model, defaults.model);
    EXPECT_EQ(loaded.systemVersion, defaults.systemVersion);
    EXPECT_EQ(loaded.memoryMB, defaults.memoryMB);
    EXPECT_EQ(loaded.processorType, defaults.processorType);
    EXPECT_EQ(loaded.mainScreen.widthPoints, defaults.mainScreen.widthPoints);
    EXPECT_EQ(loaded.metal, defaults.metal);
}

TEST(DeviceProfileTest, ParsesOverTheDefaultsAndRefusesBadFields)
{
    plat::DeviceProfile profile;
    std::string error;
    ASSERT_TRUE(plat::DeviceProfile::Parse(
        R"({"system": {"model": "iPad2,5", "version": "7.0"}, "screen": {"width": 768, "height": 1024, "scale": 1},
            "reachability": "cellular", "locale": {"languages": ["fr-FR", "en"]}})",
        profile, error))
        << error;
    EXPECT_EQ(profile.model, "iPad2,5");
    EXPECT_EQ(profile.systemVersion, "7.0");
    EXPECT_EQ(profile.systemName, "iPhone OS"); // kept
    EXPECT_EQ(profile.mainScreen.widthPoints, 768);
    EXPECT_FLOAT_EQ(profile.mainScreen.nativeScale, 1.0f);
    EXPECT_EQ(profile.reachabilityFlags, plat::DeviceProfile::kReachable | plat::DeviceProfile::kIsWWAN);
    EXPECT_EQ(profile.languages, (std::vector<std::string>{"fr-FR", "en"}));

    const char* bad[] = {
        "not json",
        "[1, 2]",
        R"({"system": {"model": 5}})",
        R"({"system": "iPhone"})",
        R"({"screen": {"width": -3}})",
        R"({"screen": {"scale": 100}})",
        R"({"orientation": 7})",
        R"({"reachability": "satellite"})",
        R"({"locale": {"languages": ["en", 3]}})",
        R"({"capabilities": {"metal": "yes"}})",
    };
    for (const char* text : bad)
    {
        plat::DeviceProfile untouched;
        untouched.model = "kept";
        EXPECT_FALSE(plat::DeviceProfile::Parse(text, untouched, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(untouched.model, "kept") << text;
    }
    EXPECT_FALSE(plat::DeviceProfile::Load("/no/such/profile.json", profile, error));
}
} // namespace
