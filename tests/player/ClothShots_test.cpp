// The cloth bundle in the player on a 480 x 320 screen for 240 frames: the red flag,
// first seen edge-on as a thin band level with the camera, falls and hangs below its bar;
// the two skinned capes beside it sag as far as their constraints' distance bias lets them.
#include "tests/support/PngDecode.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// The count and mean row (0 at the top) of the pixels of a shot with the colour.
template <class Match>
std::pair<int, double> ColourPixels(const std::string& path, Match match)
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    if (!vanta::test::DecodePng(path, width, height, rgba) || width != 480 || height != 320)
        return {-1, -1.0};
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
    return {count, count ? sum / count : -1.0};
}

// The count and mean row (0 at the top) of the red pixels of a shot.
std::pair<int, double> RedPixels(const std::string& path)
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    if (!vanta::test::DecodePng(path, width, height, rgba) || width != 480 || height != 320)
        return {-1, -1.0};
    double sum = 0.0;
    int count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = rgba.data() + 4 * (static_cast<size_t>(y) * width + x);
            if (p[0] > 200 && p[1] < 50 && p[2] < 50)
            {
                sum += y;
                ++count;
            }
        }
    return {count, count ? sum / count : -1.0};
}
}

TEST(ClothShotsTest, TheFlagFallsFromEdgeOnAndHangsBelowItsBar)
{
    vanta::test::TempDir temp;
    const std::string run = temp / "run";
    const std::vector<std::string> args = {VANTA_PLAYER,   "--bundle",        VANTA_CLOTH_BUNDLE, "--run-dir",
                                           run,            "--size",          "480x320",          "--scale",
                                           "1",            "--frames",        "240",              "--screenshot-at",
                                           "5:edge.png",   "--screenshot-at", "230:hang.png"};
    ASSERT_EQ(vanta::test::RunProgram(args, run + ".log"), 0) << vanta::test::ReadFile(run + ".log");
    const std::string log = vanta::test::ReadFile(run + ".log");
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    const auto edge = RedPixels(run + "/out/edge.png");
    const auto hang = RedPixels(run + "/out/hang.png");
    EXPECT_GT(edge.first, 0);
    EXPECT_GE(hang.first, 3 * edge.first);
    EXPECT_GT(hang.second, edge.second + 10.0);
}

// The two skinned capes sag under gravity within their constraints (distance 0.4): the
// green one, without a distance bias, its full distance (some 12 pixels down the screen);
// the blue one's bias of -0.8 flattens its reach along the normal to 0.08, so it stays
// nearly where it was skinned.
TEST(ClothShotsTest, TheCapesSagAsFarAsTheirBiasedConstraintsLet)
{
    vanta::test::TempDir temp;
    const std::string run = temp / "run";
    const std::vector<std::string> args = {VANTA_PLAYER,   "--bundle",        VANTA_CLOTH_BUNDLE, "--run-dir",
                                           run,            "--size",          "480x320",          "--scale",
                                           "1",            "--frames",        "240",              "--screenshot-at",
                                           "5:edge.png",   "--screenshot-at", "230:hang.png"};
    ASSERT_EQ(vanta::test::RunProgram(args, run + ".log"), 0) << vanta::test::ReadFile(run + ".log");
    const std::string log = vanta::test::ReadFile(run + ".log");
    EXPECT_EQ(log.find("SkinnedMeshRenderer requires"), std::string::npos) << log;
    auto blue = [](uint8_t r, uint8_t g, uint8_t b) { return r < 50 && g < 50 && b > 200; };
    auto green = [](uint8_t r, uint8_t g, uint8_t b) { return r < 50 && g > 200 && b < 50; };
    const auto blueBefore = ColourPixels(run + "/out/edge.png", blue);
    const auto blueAfter = ColourPixels(run + "/out/hang.png", blue);
    const auto greenBefore = ColourPixels(run + "/out/edge.png", green);
    const auto greenAfter = ColourPixels(run + "/out/hang.png", green);
    for (const auto& pixels : {blueBefore, blueAfter, greenBefore, greenAfter})
        EXPECT_GT(pixels.first, 100);
    // Level with each other at first; then the green cape well below the blue one.
    EXPECT_NEAR(greenBefore.second, blueBefore.second, 2.0);
    EXPECT_GT(greenAfter.second, greenBefore.second + 6.0);
    EXPECT_LT(blueAfter.second, blueBefore.second + 4.0);
    EXPECT_GT(greenAfter.second, blueAfter.second + 5.0);
}
