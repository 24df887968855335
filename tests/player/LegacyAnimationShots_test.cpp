// The animation bundle's legacy level in the player (a tick is a 1/30 s frame here): the
// red quad slides by itself (centred half a second after the load, at the left at two
// seconds), the green quad plays Low below the centre and is cross-faded to High above
// it, and AnimationDemo logs the clip's event, the cross-fade and that High plays.
#include "tests/support/PngDecode.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The centre of the pixels of one pure colour, in world units (y up; the camera's
// orthographic size 5 puts 10 units on the screen's height).
struct Centre
{
    bool found = false;
    float x = 0, y = 0;
};
Centre ColourCentre(const std::string& path, int channel)
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Centre c;
    if (!vanta::test::DecodePng(path, width, height, rgba))
        return c;
    const float pixelsPerUnit = height / 10.0f;
    int minX = width, maxX = -1, minY = height, maxY = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = rgba.data() + 4 * (static_cast<size_t>(y) * width + x);
            if (p[channel] > 200 && p[(channel + 1) % 3] < 50 && p[(channel + 2) % 3] < 50)
            {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    if (maxX < 0)
        return c;
    c.found = true;
    c.x = ((minX + maxX + 1) / 2.0f - width / 2.0f) / pixelsPerUnit;
    c.y = (height / 2.0f - (minY + maxY + 1) / 2.0f) / pixelsPerUnit;
    return c;
}

TEST(LegacyAnimationShotsTest, TheQuadsSlideAndLiftAndTheDemoLogsItsSteps)
{
    vanta::test::TempDir temp;
    const std::string runDir = temp / "run";
    vanta::test::WriteFile(runDir + ".input", "f2 load-level 1\n");
    const std::vector<std::string> args = {VANTA_PLAYER,     "--bundle",        VANTA_ANIMATION_BUNDLE, "--run-dir",
                                           runDir,           "--input",         runDir + ".input",      "--size",
                                           "480x320",        "--scale",         "1",                    "--frames",
                                           "120",            "--screenshot-at", "17:a.png",             "--screenshot-at",
                                           "62:b.png"};
    ASSERT_EQ(vanta::test::RunProgram(args, runDir + ".log"), 0) << vanta::test::ReadFile(runDir + ".log");
    const std::string log = vanta::test::ReadFile(runDir + ".log");
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    for (const char* line : {"Animation event OnSlideEvent middle", "CrossFade High", "IsPlaying High True"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_LT(log.find("CrossFade High"), log.find("IsPlaying High True"));

    const Centre red17 = ColourCentre(runDir + "/out/a.png", 0);
    const Centre green17 = ColourCentre(runDir + "/out/a.png", 1);
    const Centre red62 = ColourCentre(runDir + "/out/b.png", 0);
    const Centre green62 = ColourCentre(runDir + "/out/b.png", 1);
    ASSERT_TRUE(red17.found && green17.found && red62.found && green62.found);
    // The quad's mesh spans one unit each side of its position.
    EXPECT_NEAR(red17.x, 0.0f, 1.0f);
    EXPECT_NEAR(red17.y, 0.0f, 0.1f);
    EXPECT_LT(red62.x, -1.5f);
    EXPECT_LT(green17.y, -2.5f);
    EXPECT_GT(green62.y, 2.5f);
}
}
