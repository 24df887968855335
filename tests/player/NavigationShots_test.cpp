// The navigation bundle in the player on a 480 × 320 screen (an orthographic camera of
// size 6 looking down: 26.7 pixels a unit, +x right, +z up): the red agent starts lower
// left and, sent to the island at half a second, walks around the walls and crosses
// the off-mesh link onto it; the two blue agents meet in the corridor on their way to
// each other's start. The demo logs its destination and its arrival once each. A door
// carves the corridor shut until the demo lifts it at 4 s (tick 120): the green runner
// waits west of it and then walks on beyond it.
#include "tests/support/PngDecode.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 480;
constexpr int kHeight = 320;
constexpr float kPixelsPerUnit = kHeight / 12.0f;

// The world extent (x and z) of the pixels near one colour.
struct Extent
{
    bool found = false;
    float left = 0, right = 0, bottom = 0, top = 0;
    float CentreX() const { return (left + right) / 2; }
    float CentreZ() const { return (bottom + top) / 2; }
};
Extent ColourExtent(const std::string& path, int r, int g, int b)
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Extent e;
    if (!vanta::test::DecodePng(path, width, height, rgba) || width != kWidth || height != kHeight)
        return e;
    int minX = width, maxX = -1, minY = height, maxY = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = rgba.data() + 4 * (static_cast<size_t>(y) * width + x);
            if (std::abs(p[0] - r) < 12 && std::abs(p[1] - g) < 12 && std::abs(p[2] - b) < 12)
            {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    if (maxX < 0)
        return e;
    e.found = true;
    e.left = (minX - width / 2.0f) / kPixelsPerUnit;
    e.right = (maxX + 1 - width / 2.0f) / kPixelsPerUnit;
    e.top = (height / 2.0f - minY) / kPixelsPerUnit;
    e.bottom = (height / 2.0f - (maxY + 1)) / kPixelsPerUnit;
    return e;
}
Extent Red(const std::string& path)
{
    return ColourExtent(path, 217, 38, 38);
}
Extent Blue(const std::string& path)
{
    return ColourExtent(path, 51, 89, 230);
}
Extent Green(const std::string& path)
{
    return ColourExtent(path, 51, 204, 77);
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}
}

TEST(NavigationShotsTest, TheRedAgentCrossesTheLinkTheBlueOnesPassAndTheRunnerWaitsForTheDoor)
{
    vanta::test::TempDir temp;
    const std::string run = temp / "run";
    const std::vector<std::string> args = {
        VANTA_PLAYER,  "--bundle",        VANTA_NAVIGATION_BUNDLE, "--run-dir",       run,
        "--size",      "480x320",         "--scale",               "1",               "--frames",
        "720",         "--screenshot-at", "10:start.png",          "--screenshot-at", "60:meet.png",
        "--screenshot-at", "100:door100.png", "--screenshot-at",   "115:door115.png",
        "--screenshot-at", "360:middle.png", "--screenshot-at",    "720:end.png"};
    ASSERT_EQ(vanta::test::RunProgram(args, run + ".log"), 0) << vanta::test::ReadFile(run + ".log");
    const std::string log = vanta::test::ReadFile(run + ".log");
    EXPECT_EQ(Count(log, "NavigationDemo destination set"), 1u) << log;
    EXPECT_EQ(Count(log, "NavigationDemo arrived"), 1u) << log;
    EXPECT_EQ(log.find("Failed to create agent"), std::string::npos) << log;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_LT(log.find("NavigationDemo destination set"), log.find("NavigationDemo arrived"));
    EXPECT_EQ(Count(log, "NavigationDemo door opened"), 1u) << log;
    EXPECT_EQ(Count(log, "NavigationDemo runner arrived"), 1u) << log;
    EXPECT_LT(log.find("NavigationDemo door opened"), log.find("NavigationDemo runner arrived"));
    EXPECT_EQ(log.find("NavMesh carving failed"), std::string::npos) << log;

    const std::string out = run + "/out/";
    const Extent start = Red(out + "start.png");
    ASSERT_TRUE(start.found);
    EXPECT_NEAR(start.CentreX(), -4.0f, 0.3f);
    EXPECT_NEAR(start.CentreZ(), -4.0f, 0.3f);
    const Extent end = Red(out + "end.png");
    ASSERT_TRUE(end.found);
    EXPECT_GT(end.left, 3.0f);
    EXPECT_GT(end.bottom, 1.0f);
    EXPECT_NEAR(end.CentreX(), 4.0f, 0.3f);
    EXPECT_NEAR(end.CentreZ(), 4.0f, 0.3f);
    EXPECT_TRUE(Red(out + "middle.png").found);

    // The runner starts at x -3.6; the door's hole begins at x -2.05 (the box at -1.75
    // grown by the agents' radius): at ticks 100 and 115 it stands just west of it, at
    // 720 it is at its goal (1.1, 0.5) east of the door.
    const Extent before = Green(out + "door100.png");
    const Extent still = Green(out + "door115.png");
    ASSERT_TRUE(before.found && still.found);
    EXPECT_LT(before.right, -1.75f);
    EXPECT_GT(before.CentreX(), -3.0f);
    EXPECT_NEAR(still.CentreX(), before.CentreX(), 0.05f);
    EXPECT_NEAR(still.CentreZ(), before.CentreZ(), 0.05f);
    const Extent beyond = Green(out + "end.png");
    ASSERT_TRUE(beyond.found);
    EXPECT_GT(beyond.left, -0.75f);
    EXPECT_NEAR(beyond.CentreX(), 1.1f, 0.3f);
    EXPECT_NEAR(beyond.CentreZ(), 0.5f, 0.3f);

    // The blue agents start at x -3 and 1 in the corridor; two seconds in the west one
    // waits at the closed door and the east one is on its way round the south wall (its
    // goal lies behind the door); at the end they stand at each other's start.
    const Extent blueStart = Blue(out + "start.png");
    ASSERT_TRUE(blueStart.found);
    EXPECT_NEAR(blueStart.left, -3.3f, 0.2f);
    EXPECT_NEAR(blueStart.right, 1.3f, 0.2f);
    const Extent meet = Blue(out + "meet.png");
    ASSERT_TRUE(meet.found);
    EXPECT_GT(meet.left, -2.5f);
    EXPECT_LT(meet.bottom, -1.5f);
    const Extent blueEnd = Blue(out + "end.png");
    ASSERT_TRUE(blueEnd.found);
    EXPECT_NEAR(blueEnd.left, -3.3f, 0.25f);
    EXPECT_NEAR(blueEnd.right, 1.3f, 0.25f);
    EXPECT_GT(blueEnd.bottom, -1.0f);
    EXPECT_LT(blueEnd.top, 0.0f);
}
