#include "plat/profile.h"
#include "plat/version.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace
{
using vanta::test::TempDir;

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
            "reachability": "cellular", "locale": {"languages": ["fr-FR", "en"], "country": "FR",
            "timeZoneSeconds": -12600}})",
        profile, error))
        << error;
    EXPECT_EQ(profile.model, "iPad2,5");
    EXPECT_EQ(profile.systemVersion, "7.0");
    EXPECT_EQ(profile.systemName, "iPhone OS"); // kept
    EXPECT_EQ(profile.mainScreen.widthPoints, 768);
    EXPECT_FLOAT_EQ(profile.mainScreen.nativeScale, 1.0f);
    EXPECT_EQ(profile.reachabilityFlags, plat::DeviceProfile::kReachable | plat::DeviceProfile::kIsWWAN);
    EXPECT_EQ(profile.languages, (std::vector<std::string>{"fr-FR", "en"}));
    EXPECT_EQ(profile.country, "FR");
    EXPECT_EQ(profile.timeZoneSeconds, -12600);

    const char* bad[] = {
        "not json",
        R"({"locale": {"timeZoneSeconds": 100000}})",
        R"({"locale": {"country": 1}})",
        "[1, 2]",
        R"({"system": {"model": 5}})",
        R"({"system": "iPhone"})",
        R"({"screen": {"width": -3}})",
        R"({"screen": {"scale": 100}})",
        R"({"orientation": 7})",
        R"({"reachability": "satellite"})",
        R"({"locale": {"languages": ["en", 3]}})",
        R"({"capabilities": {"metal": "yes"}})",
        R"({"capture": {"access": "maybe"}})",
        R"({"capture": {"devices": [{"position": "side"}]}})",
        R"({"capture": {"devices": [{"frameRates": [[30, 2]]}]}})",
        R"({"capture": {"devices": [{"frameRates": [[0, 30]]}]}})",
        R"({"capture": {"devices": [{"presets": [1]}]}})",
        R"({"capture": {"devices": "two cameras"}})",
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

TEST(DeviceProfileTest, CamerasAndCameraAccessComeFromTheProfile)
{
    plat::DeviceProfile profile;
    ASSERT_EQ(profile.captureDevices.size(), 2u);
    EXPECT_TRUE(profile.captureDevices[1].front);
    EXPECT_EQ(profile.captureAccess, 3);
    std::string error;
    ASSERT_TRUE(plat::DeviceProfile::Parse(
        R"({"capture": {"access": "denied", "devices": [{"name": "Rear", "presets": ["AVCaptureSessionPreset640x480"],
            "frameRates": [[15, 15]], "lockable": false, "activeFormat": false}]}})",
        profile, error))
        << error;
    ASSERT_EQ(profile.captureDevices.size(), 1u);
    const plat::CaptureDeviceInfo& camera = profile.captureDevices[0];
    EXPECT_EQ(camera.name, "Rear");
    EXPECT_FALSE(camera.front);
    EXPECT_EQ(camera.presets, std::vector<std::string>{"AVCaptureSessionPreset640x480"});
    ASSERT_EQ(camera.frameRates.size(), 1u);
    EXPECT_EQ(camera.frameRates[0].second, 15.0);
    EXPECT_FALSE(camera.lockable);
    EXPECT_FALSE(camera.activeFormat);
    EXPECT_EQ(profile.captureAccess, 2);
    ASSERT_TRUE(plat::DeviceProfile::Parse(R"({"capture": {"access": "unasked"}})", profile, error)) << error;
    EXPECT_FALSE(profile.captureAccessQuery);
}
// Hostile profile files: deep nesting (recursive parsing would overflow the stack),
// an endless device, a folder, a file past the size limit. Each is refused with a
// reason and leaves the profile as it was.
TEST(DeviceProfileTest, HostileFilesAreRefusedWithoutCrashing)
{
    TempDir dir;
    const std::string deep = dir / "deep.json";
    ASSERT_TRUE(vanta::test::WriteFile(deep, std::string(1000000, '[')));
    const std::string deepObject = dir / "deep-object.json";
    std::string objects;
    for (int i = 0; i < 200000; ++i)
        objects += "{\"a\":";
    ASSERT_TRUE(vanta::test::WriteFile(deepObject, objects));
    const std::string big = dir / "big.json";
    ASSERT_TRUE(vanta::test::WriteFile(big, "{\"system\": {\"model\": \"" +
                                                std::string(plat::DeviceProfile::kMaxProfileBytes, 'x') + "\"}}"));
    struct Case
    {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {deep, "nested deeper"},
        {deepObject, "nested deeper"},
        {"/dev/zero", "larger than"},
        {dir.Path(), "not a file"},
        {big, "larger than"},
    };
    for (const Case& c : cases)
    {
        plat::DeviceProfile profile;
        profile.model = "kept";
        std::string error;
        EXPECT_FALSE(plat::DeviceProfile::Load(c.path, profile, error)) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
        EXPECT_EQ(profile.model, "kept");
    }
    plat::DeviceProfile profile;
    std::string error;
    EXPECT_FALSE(plat::DeviceProfile::Parse(std::string(2000000, '['), profile, error));
    // Nesting inside strings does not count.
    EXPECT_TRUE(plat::DeviceProfile::Parse("{\"system\": {\"model\": \"" + std::string(1000, '[') + "\"}}", profile,
                                           error))
        << error;
}

TEST(DeviceProfileTest, CurrentProfileIsACopy)
{
    plat::DeviceProfile saved = plat::CurrentProfile();
    plat::DeviceProfile changed = saved;
    changed.model = "first";
    plat::SetCurrentProfile(changed);
    plat::DeviceProfile held = plat::CurrentProfile();
    changed.model = "second";
    plat::SetCurrentProfile(changed);
    EXPECT_EQ(held.model, "first");
    EXPECT_EQ(plat::CurrentProfile().model, "second");
    plat::SetCurrentProfile(saved);
}
} // namespace
