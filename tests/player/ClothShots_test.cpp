// The cloth bundle in the player on a 480 x 320 screen for 240 frames: the red flag,
// first seen edge-on as a thin band level with the camera, falls and hangs below its bar.
#include "tests/support/PngDecode.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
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
