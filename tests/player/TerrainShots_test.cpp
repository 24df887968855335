// The terrain bundle in the player on a 480 x 320 screen: one second in, the demo logs
// the Hill's height at its centre and where a downward ray there hits the terrain
// collider (the two agree and are the dome's 18), the same two at a point of the rough
// patch (equal to the millimetre), and the red marker cube stands on the centre's hit
// point, seen against the sky. The terrain is drawn with its grass and rock splats
// near the camera and its base map beyond 40 units, with grass details and pine trees.
#include "tests/support/PngDecode.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The number after the first occurrence of the prefix in the log, NaN without it.
double NumberAfter(const std::string& log, const std::string& prefix)
{
    const size_t at = log.find(prefix);
    if (at == std::string::npos)
        return std::nan("");
    return std::strtod(log.c_str() + at + prefix.size(), nullptr);
}

template <class Match>
int CountPixels(const std::string& path, Match match)
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    if (!vanta::test::DecodePng(path, width, height, rgba) || width != 480 || height != 320)
        return -1;
    int count = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        count += match(rgba[i], rgba[i + 1], rgba[i + 2]) ? 1 : 0;
    return count;
}
}

TEST(TerrainShotsTest, TheHeightAndTheDownwardRayMeetAtTheHillsTop)
{
    vanta::test::TempDir temp;
    const std::string run = temp / "run";
    const std::vector<std::string> args = {VANTA_PLAYER, "--bundle", VANTA_TERRAIN_BUNDLE, "--run-dir", run,
                                           "--size",     "480x320",  "--scale",            "1",         "--frames",
                                           "90",         "--screenshot-at", "30:early.png", "--screenshot-at", "80:terrain.png"};
    ASSERT_EQ(vanta::test::RunProgram(args, run + ".log"), 0) << vanta::test::ReadFile(run + ".log");
    const std::string log = vanta::test::ReadFile(run + ".log");
    const double height = NumberAfter(log, "SampleHeight ");
    const double hit = NumberAfter(log, "Raycast hit Terrain at ");
    EXPECT_NEAR(height, 18.0, 0.1) << log;
    EXPECT_NEAR(hit, height, 0.1) << log;
    // The second probe, on the rough patch in a cell whose two splits differ there by
    // 3.6: the ray meets the sampled height to the printed millimetre (there the hill
    // alone would be 4.73).
    const size_t rough = log.find("Rough probe at 9.47 50.48");
    ASSERT_NE(rough, std::string::npos) << log;
    const double roughHeight = NumberAfter(log.substr(rough), "SampleHeight ");
    const double roughHit = NumberAfter(log.substr(rough), "Raycast hit Terrain at ");
    EXPECT_GT(std::fabs(roughHeight - 4.73), 1.0) << log;
    EXPECT_NEAR(roughHit, roughHeight, 0.0015) << log;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_EQ(log.find("Unable to find shaders used for the terrain engine"), std::string::npos) << log;

    const std::string shot = run + "/out/terrain.png";
    const int red = CountPixels(shot, [](uint8_t r, uint8_t g, uint8_t b) { return r > 200 && g < 60 && b < 60; });
    const int sky = CountPixels(shot, [](uint8_t r, uint8_t g, uint8_t b) { return b > 200 && g > 180 && r < 160; });
    EXPECT_GT(red, 20);
    EXPECT_GT(sky, 1000);

    // Grass green and rock brown together cover at least a fifth of the frame, in both
    // shots; the rest is mostly sky around the dome.
    auto grass = [](uint8_t r, uint8_t g, uint8_t b) { return g > r + 20 && g > b + 20; };
    auto rock = [](uint8_t r, uint8_t g, uint8_t b) { return r > g + 10 && g > b && r > 60 && r < 200; };
    for (const std::string name : {"early.png", "terrain.png"})
    {
        SCOPED_TRACE(name);
        const std::string path = run + "/out/" + name;
        const int green = CountPixels(path, grass);
        const int brown = CountPixels(path, rock);
        EXPECT_GT(green, 480 * 320 / 10);
        EXPECT_GT(brown, 480 * 320 / 40);
        EXPECT_GT(green + brown, 480 * 320 / 5);
        EXPECT_GT(CountPixels(path, [](uint8_t r, uint8_t g, uint8_t b) { return b > 200 && g > 180 && r < 160; }),
                  480 * 320 / 4);
    }
}

// The trees: 300 pines on the dome, those near the camera drawn as meshes and the far
// ones as billboards, dark green over the terrain in both shots.
TEST(TerrainShotsTest, PinesStandOnTheHillAsMeshesAndBillboards)
{
    vanta::test::TempDir temp;
    const std::string run = temp / "run";
    const std::vector<std::string> args = {VANTA_PLAYER, "--bundle", VANTA_TERRAIN_BUNDLE, "--run-dir", run,
                                           "--size",     "480x320",  "--scale",            "1",         "--frames",
                                           "120",        "--screenshot-at", "40:early.png", "--screenshot-at", "110:trees.png"};
    ASSERT_EQ(vanta::test::RunProgram(args, run + ".log"), 0) << vanta::test::ReadFile(run + ".log");
    const std::string log = vanta::test::ReadFile(run + ".log");
    EXPECT_NE(log.find("Trees 300"), std::string::npos) << log;
    EXPECT_EQ(log.find("A tree couldn't be loaded"), std::string::npos) << log;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_EQ(log.find("Unable to find shaders used for the terrain engine"), std::string::npos) << log;
    auto needles = [](uint8_t r, uint8_t g, uint8_t b) { return g > r + 8 && g > b + 8 && g < 90; };
    for (const std::string name : {"early.png", "trees.png"})
    {
        SCOPED_TRACE(name);
        EXPECT_GT(CountPixels(run + "/out/" + name, needles), 480 * 320 / 40);
    }
}
