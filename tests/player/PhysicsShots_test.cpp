// The 3D physics bundle in the player on a 480 x 320 screen with its taps: the camera's
// script finds the three boxes in its start-up sphere query, the tap on the red box hits
// it and turns it yellow, and the tap on the blue box (layer 9, outside the demo's mask)
// passes through to the ground behind it.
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

// Pixels of a shot that match the colour test.
template <class Match>
int CountPixels(const std::string& path, Match match)
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    if (!vanta::test::DecodePng(path, width, height, rgba) || width != kWidth || height != kHeight)
        return -1;
    int count = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        count += match(rgba[i], rgba[i + 1], rgba[i + 2]) ? 1 : 0;
    return count;
}
bool Red(uint8_t r, uint8_t g, uint8_t b)
{
    return r > 200 && g < 50 && b < 50;
}
bool Yellow(uint8_t r, uint8_t g, uint8_t b)
{
    return r > 200 && g > 200 && b < 50;
}
bool Blue(uint8_t r, uint8_t g, uint8_t b)
{
    return r < 50 && g < 50 && b > 200;
}
bool Green(uint8_t r, uint8_t g, uint8_t b)
{
    return r < 50 && g > 200 && b < 50;
}

// The mean row of a colour's pixels (0 at the top), or -1 without any.
template <class Match>
double MeanRow(const std::string& path, Match match)
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    if (!vanta::test::DecodePng(path, width, height, rgba))
        return -1.0;
    double sum = 0.0;
    int count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = rgba.data() + 4 * (static_cast<size_t>(y) * width + x);
            if (match(p[0], p[1], p[2]))
            {
                sum += y;
                ++count;
            }
        }
    return count ? sum / count : -1.0;
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}
}

TEST(PhysicsShotsTest, TapsFindTheRedBoxAndPassTheBlueOneToTheGround)
{
    vanta::test::TempDir temp;
    const std::string run = temp / "run";
    const std::vector<std::string> args = {VANTA_PLAYER, "--bundle", VANTA_PHYSICS_BUNDLE, "--run-dir", run, "--size",
                                           "480x320",    "--scale",  "1",      "--frames",  "120", "--input",
                                           VANTA_PHYSICS_TAPS};
    ASSERT_EQ(vanta::test::RunProgram(args, run + ".log"), 0) << vanta::test::ReadFile(run + ".log");
    const std::string log = vanta::test::ReadFile(run + ".log");
    EXPECT_EQ(Count(log, "OverlapSphere found 3"), 1u) << log;
    EXPECT_EQ(Count(log, "Tapped Red"), 1u) << log;
    EXPECT_EQ(Count(log, "Tapped Ground"), 1u) << log;
    EXPECT_EQ(Count(log, "Tapped Blue"), 0u) << log;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;

    const std::string start = run + "/out/physics-start.png";
    const std::string tapped = run + "/out/physics-tapped.png";
    EXPECT_GT(CountPixels(start, Red), 500);
    EXPECT_EQ(CountPixels(start, Yellow), 0);
    EXPECT_GT(CountPixels(start, Blue), 500);
    EXPECT_EQ(CountPixels(tapped, Red), 0);
    EXPECT_GT(CountPixels(tapped, Yellow), 500);
    EXPECT_GT(CountPixels(tapped, Blue), 500);
}

// The green ball with its rigid body falls from y 5 through the trigger gate onto the
// ground and rests there; its script logs the gate and the ground once each.
TEST(PhysicsShotsTest, TheBallFallsThroughTheGateOntoTheGroundAndRests)
{
    vanta::test::TempDir temp;
    const std::string run = temp / "run";
    const std::vector<std::string> args = {VANTA_PLAYER,      "--bundle",        VANTA_PHYSICS_BUNDLE, "--run-dir",
                                           run,               "--size",          "480x320",            "--scale",
                                           "1",               "--frames",        "240",                "--screenshot-at",
                                           "10:high.png",     "--screenshot-at", "180:rest.png",       "--screenshot-at",
                                           "240:still.png"};
    ASSERT_EQ(vanta::test::RunProgram(args, run + ".log"), 0) << vanta::test::ReadFile(run + ".log");
    const std::string log = vanta::test::ReadFile(run + ".log");
    EXPECT_EQ(Count(log, "OnCollisionEnter Ground"), 1u) << log;
    EXPECT_EQ(Count(log, "OnTriggerEnter Gate"), 1u) << log;
    EXPECT_EQ(Count(log, "OverlapSphere found 3"), 1u) << log;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;

    const double high = MeanRow(run + "/out/high.png", Green);
    const double rest = MeanRow(run + "/out/rest.png", Green);
    const double still = MeanRow(run + "/out/still.png", Green);
    ASSERT_GE(high, 0.0);
    ASSERT_GE(rest, 0.0);
    // High in the sky at first (the upper fifth), on the ground between the boxes later
    // (their row, about 148), and unmoved at the end.
    EXPECT_LT(high, 64.0);
    EXPECT_NEAR(rest, 148.0, 8.0);
    EXPECT_EQ(still, rest);
}
