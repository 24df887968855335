// The launch splash on screen: the player run on the demo bundle with the default
// device profile shows the bundle's launch image from launch until the game view
// replaces it; the compositor draws it into the screenshots.
#include "tests/support/PngDecode.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace
{
using Pixel = std::array<int, 4>;

// The demo's launch image (content/demo/LaunchImage.txt): deep blue with an amber band
// along its top edge.
const Pixel kSplashBlue = {24, 40, 96, 255}, kSplashAmber = {240, 176, 32, 255};

Pixel PixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y)
{
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(LaunchSplashTest, TheSplashIsInTheScreenshotAtLaunchAndGoneOnceItHides)
{
    vanta::test::TempDir temp;
    const std::string command = std::string("'") + VANTA_PLAYER + "' --bundle '" + VANTA_DEMO_BUNDLE +
                                "' --run-dir '" + (temp / "run") +
                                "' --frames 6 --screenshot-at 0:launch.png --screenshot-at 5:game.png -batchmode 2>&1";
    const vanta::test::ShellRun run = vanta::test::RunShell(command);
    const std::string& output = run.output;
    ASSERT_EQ(run.status, 0) << output;

    // At launch: the portrait picture, turned onto the landscape screen of the
    // default profile (568 x 320 points at scale 2), covers it whole; its top band lies
    // along the left or the right edge.
    int width = 0, height = 0;
    std::vector<uint8_t> launch;
    ASSERT_TRUE(vanta::test::DecodePng(temp / "run/out/launch.png", width, height, launch)) << output;
    ASSERT_EQ(width, 1136);
    ASSERT_EQ(height, 640);
    size_t blue = 0, other = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const Pixel p = PixelAt(launch, width, x, y);
            blue += p == kSplashBlue;
            other += p != kSplashBlue && p != kSplashAmber && p != Pixel{232, 232, 240, 255};
        }
    EXPECT_GT(blue, static_cast<size_t>(width) * height * 3 / 4);
    EXPECT_EQ(other, 0u);
    const bool bandLeft = PixelAt(launch, width, 2, height / 2) == kSplashAmber;
    const bool bandRight = PixelAt(launch, width, width - 3, height / 2) == kSplashAmber;
    EXPECT_NE(bandLeft, bandRight) << "the band along one short edge";
    EXPECT_NE(PixelAt(launch, width, width / 4, 2), kSplashAmber) << "not along the top";

    // Once the game view shows, the level's frame has no splash pixel left.
    std::vector<uint8_t> game;
    ASSERT_TRUE(vanta::test::DecodePng(temp / "run/out/game.png", width, height, game)) << output;
    size_t splash = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const Pixel p = PixelAt(game, width, x, y);
            splash += p == kSplashBlue || p == kSplashAmber;
        }
    EXPECT_EQ(splash, 0u);
    EXPECT_EQ(PixelAt(game, width, 0, 0), (Pixel{255, 255, 255, 255})) << "the level's white corner";
}
} // namespace
