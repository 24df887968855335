// The joints bundle in the player on a 480 x 320 screen for 300 frames: the walker is
// grounded and meets the wall once, the weight's joint gives at once and the weight falls
// from high up to the ground, and the cart stands on its wheels after 4 s; the tether's
// projected joint puts it back under its pivot when it is moved away.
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
bool Blue(uint8_t r, uint8_t g, uint8_t b)
{
    return r < 50 && g < 50 && b > 200;
}

// The count and mean row (0 at the top) of a colour's pixels.
template <class Match>
std::pair<int, double> Pixels(const std::string& path, Match match)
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

// The count and mean column of a colour's pixels.
template <class Match>
std::pair<int, double> Columns(const std::string& path, Match match)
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
                sum += x;
                ++count;
            }
        }
    return {count, count ? sum / count : -1.0};
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}
}

TEST(JointsShotsTest, TheWalkerTheBreakingWeightAndTheCartOnItsWheels)
{
    vanta::test::TempDir temp;
    const std::string run = temp / "run";
    const std::vector<std::string> args = {VANTA_PLAYER,      "--bundle",        VANTA_JOINTS_BUNDLE, "--run-dir",
                                           run,               "--size",          "480x320",           "--scale",
                                           "1",               "--frames",        "300",               "--screenshot-at",
                                           "10:high.png",     "--screenshot-at", "290:low.png"};
    ASSERT_EQ(vanta::test::RunProgram(args, run + ".log"), 0) << vanta::test::ReadFile(run + ".log");
    const std::string log = vanta::test::ReadFile(run + ".log");
    EXPECT_EQ(Count(log, "OnControllerColliderHit Wall"), 1u) << log;
    EXPECT_EQ(Count(log, "Grounded True"), 1u) << log;
    EXPECT_EQ(Count(log, "OnJointBreak"), 1u) << log;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    const size_t at = log.find("Cart height ");
    ASSERT_NE(at, std::string::npos) << log;
    const double height = std::atof(log.c_str() + at + 12);
    EXPECT_GE(height, 0.5) << log;
    EXPECT_LT(height, 1.2) << log;

    // The blue weight: high up in the first shot, on the ground (lower on the screen) in
    // the second.
    const auto high = Pixels(run + "/out/high.png", Blue);
    const auto low = Pixels(run + "/out/low.png", Blue);
    EXPECT_GT(high.first, 200);
    EXPECT_GT(low.first, 200);
    EXPECT_GT(low.second, high.second + 40.0);
}

// The tether's configurable joint projects: moved 2 along +x two seconds in, the tether is
// back with its joint's anchor on the pivot at the next frame, and drawn near where it hung
// before.
TEST(JointsShotsTest, TheProjectedTetherIsPutBackUnderItsPivot)
{
    vanta::test::TempDir temp;
    const std::string run = temp / "run";
    const std::vector<std::string> args = {VANTA_PLAYER,      "--bundle",        VANTA_JOINTS_BUNDLE, "--run-dir",
                                           run,               "--size",          "480x320",           "--scale",
                                           "1",               "--frames",        "130",               "--screenshot-at",
                                           "100:before.png",  "--screenshot-at", "125:after.png"};
    ASSERT_EQ(vanta::test::RunProgram(args, run + ".log"), 0) << vanta::test::ReadFile(run + ".log");
    const std::string log = vanta::test::ReadFile(run + ".log");
    EXPECT_EQ(Count(log, "Tether moved"), 1u) << log;
    const size_t at = log.find("Tether anchor off by ");
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_LE(std::atof(log.c_str() + at + 21), 0.1) << log;
    auto magenta = [](uint8_t r, uint8_t g, uint8_t b) { return r > 200 && g < 60 && b > 200; };
    const auto before = Columns(run + "/out/before.png", magenta);
    const auto after = Columns(run + "/out/after.png", magenta);
    const auto beforeRow = Pixels(run + "/out/before.png", magenta);
    const auto afterRow = Pixels(run + "/out/after.png", magenta);
    EXPECT_GT(before.first, 20);
    EXPECT_GT(after.first, 20);
    // It swings a little on its pivot; without the projection the joint is still 1.6 off
    // after the step and the cube some 50 pixels from where it hung.
    EXPECT_LT(std::hypot(after.second - before.second, afterRow.second - beforeRow.second), 25.0);
}
