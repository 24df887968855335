// The 2D physics bundle in the player on a 480 x 320 landscape screen (32 pixels a
// unit): the red box falls from y 3 onto the ground, whose top is at y -3.5, and stays
// there; the blue ball rests in the green cup; the box's script logs its landing once
// and, at 3 s, that a ray cast down from (0, 5) hits the box.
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
constexpr float kPixelsPerUnit = kHeight / 10.0f;

// The box of the pixels of one pure colour (channel 0 red, 1 green, 2 blue), in world
// units (y up).
struct Extent
{
    bool found = false;
    float left = 0, right = 0, bottom = 0, top = 0;
};
Extent ColourExtent(const std::string& path, int channel)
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
            if (p[channel] > 200 && p[(channel + 1) % 3] < 50 && p[(channel + 2) % 3] < 50)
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

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}
}

TEST(Physics2DShotsTest, TheBoxFallsOntoTheGroundAndTheRayFindsIt)
{
    vanta::test::TempDir temp;
    const std::string run = temp / "run";
    // The device's portrait points, turned by the bundle's landscape orientation.
    const std::vector<std::string> args = {VANTA_PLAYER,      "--bundle",        VANTA_PHYSICS2D_BUNDLE, "--run-dir",
                                           run,               "--size",          "320x480",              "--scale",
                                           "1",               "--frames",        "240",                  "--screenshot-at",
                                           "10:high.png",     "--screenshot-at", "180:rest.png",         "--screenshot-at",
                                           "240:still.png"};
    ASSERT_EQ(vanta::test::RunProgram(args, run + ".log"), 0) << vanta::test::ReadFile(run + ".log");
    const std::string log = vanta::test::ReadFile(run + ".log");
    EXPECT_EQ(Count(log, "OnCollisionEnter2D Ground"), 1u) << log;
    EXPECT_EQ(Count(log, "Raycast hit Box"), 1u) << log;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;

    const Extent high = ColourExtent(run + "/out/high.png", 0);
    ASSERT_TRUE(high.found);
    EXPECT_GT(high.bottom, 1.5f);
    EXPECT_NEAR(high.right - high.left, 1.0f, 0.05f);
    const Extent rest = ColourExtent(run + "/out/rest.png", 0);
    ASSERT_TRUE(rest.found);
    EXPECT_NEAR(rest.bottom, -3.5f, 0.05f);
    EXPECT_NEAR((rest.left + rest.right) / 2.0f, 0.0f, 0.05f);
    const Extent still = ColourExtent(run + "/out/still.png", 0);
    EXPECT_EQ(still.bottom, rest.bottom);
    EXPECT_EQ(still.left, rest.left);

    // The ball (a 0.8 square) sits on the cup's inner bottom at y -3.3, between its walls.
    const Extent ball = ColourExtent(run + "/out/rest.png", 2);
    ASSERT_TRUE(ball.found);
    EXPECT_NEAR(ball.bottom, -3.3f, 0.05f);
    EXPECT_NEAR((ball.left + ball.right) / 2.0f, 4.0f, 0.1f);
}
