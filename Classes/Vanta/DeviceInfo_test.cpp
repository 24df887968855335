/*
 * Checks the device queries in two ways: tables of inputs go through the stateless mapping
 * functions, and the cached getters are compared with the default profile. The getters keep
 * answers for the whole process, so those expectations need that no earlier query ran under a
 * different profile.
 */
#include "Classes/Vanta/DeviceInfo.h"

#include <gtest/gtest.h>

namespace
{
TEST(DeviceInfoTest, GenerationAndDpiOfModels)
{
    struct Case
    {
        const char* model;
        int generation;
        float dpi;
    };
    // Rows sit on both sides of a split, such as "iPad2,4" and "iPad2,5". "iPad4,10" shows that
    // the minor number is compared as a number, and "iPad5,1" that a gap falls back to the family.
    const Case cases[] = {
        {"iPhone5,2", kGeniPhone5, 326.0f},      {"iPhone5,3", kGeniPhone5C, 326.0f},
        {"iPad2,5", kGeniPadMini1Gen, 163.0f},   {"iPad2,4", kGeniPad2Gen, 132.0f},
        {"iPad4,4", kGeniPadMini2Gen, 326.0f},   {"iPad4,7", kGeniPadMini3Gen, 326.0f},
        {"iPad4,1", kGeniPad5Gen, 264.0f},       {"iPad4,10", kGeniPadMini3Gen, 326.0f},
        {"iPad5,3", kGeniPadAir2, 264.0f},       {"iPad5,1", kGeniPadUnknown, 264.0f},
        {"iPhone7,1", kGeniPhone6Plus, 401.0f},  {"iPhone7,2", kGeniPhone6, 326.0f},
        {"iPhone1,1", kGeniPhoneUnknown, 326.0f}, {"iPhone2,1", kGeniPhone3GS, 163.0f},
        {"iPod5,1", kGeniPodTouch5Gen, 326.0f},  {"iPod9,1", kGeniPodTouchUnknown, 326.0f},
        {"x86_64", kGenUnknown, -1.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GenerationForModel(c.model), c.generation) << c.model;
        EXPECT_FLOAT_EQ(DpiForGeneration(GenerationForModel(c.model)), c.dpi) << c.model;
    }
}

TEST(DeviceInfoTest, DefaultProfileAnswers)
{
    EXPECT_STREQ(GetDeviceModel(), "iPhone5,2");
    EXPECT_EQ(GetDeviceGeneration(), kGeniPhone5);
    EXPECT_FLOAT_EQ(GetDeviceDPI(), 326.0f);
    EXPECT_EQ(GetOperatingSystemString(), "iPhone OS 8.1");
    EXPECT_EQ(GetSystemLanguage(), 10); // English
    EXPECT_TRUE(IsSystemVersionInRange("8.0", "9.0"));
    EXPECT_FALSE(IsSystemVersionInRange("4.3", "5.0"));
    // Equal bounds leave an empty range, since the upper one is excluded.
    EXPECT_FALSE(IsSystemVersionInRange("8.1", "8.1"));
}

TEST(DeviceInfoTest, LanguageCodes)
{
    struct Case
    {
        const char* code;
        int language;
    };
    // "iw" and "in" are second codes for 17 and 20, "ga" has no row, and the empty text stops at
    // the length check.
    const Case cases[] = {{"nb-NO", 26}, {"hr", 31}, {"sr", 31}, {"ga", kLanguageUnknown}, {"zh-Hans", 6},
                          {"zh-Hant", 6}, {"pt-PT", 28}, {"iw", 17}, {"in", 20}, {"", kLanguageUnknown}};
    for (const Case& c : cases)
        EXPECT_EQ(SystemLanguageForCode(c.code), c.language) << c.code;
}

TEST(DeviceInfoTest, TargetRenderingSizes)
{
    struct Case
    {
        int target;
        int generation;
        float w, h;
        int width, height;
    };
    // The row for 7 has a 1024 x 768 display yet expects 768 x 1024, because fixed sizes ignore
    // the display.
    const Case cases[] = {
        {3, kGeniPad1Gen, 768, 1024, 384, 512}, {3, kGeniPhone4, 640, 960, 384, 576},
        {3, kGeniPhone5, 640, 1136, 480, 852},  {4, kGeniPhone4, 640, 960, 512, 768},
        {4, kGeniPhone5, 640, 1136, 640, 1136}, {6, kGeniPhone5, 1136, 640, 640, 960},
        {5, kGenUnknown, 0, 0, 320, 480},       {7, kGeniPad2Gen, 1024, 768, 768, 1024},
        {0, kGeniPhone5, 640, 1136, 640, 1136}, {3, kGeniPhone5, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        // Starting at -1 keeps an output that was never written from passing as 0.
        int width = -1, height = -1;
        TargetRenderingSizeFor(c.target, c.generation, c.w, c.h, &width, &height);
        EXPECT_EQ(width, c.width) << c.target << " " << c.generation;
        EXPECT_EQ(height, c.height) << c.target << " " << c.generation;
    }
    // Without a main display the scaled sizes are 0 x 0.
    int width = -1, height = -1;
    // Relies on this process having no display size provider that succeeds.
    GetTargetRenderingSize(0, &width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}
} // namespace
