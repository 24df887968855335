// The mobile-controls bundle in the player on a 480 x 320 screen. On the joystick level
// the move stick held up walks the red player away from the camera, a double tap on the
// rotate stick jumps and the tilted device rolls the blue ball along +x. On the tap-control
// level a tap right of the player sends it walking there and a pinch raises the zoom. On
// the camera-helpers level the crate is dragged right and the helpers follow it.
#include "tests/support/PngDecode.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// The mean row and column of the red pixels of a shot; false without any.
bool RedCentre(const std::string& path, double& row, double& column)
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    if (!vanta::test::DecodePng(path, width, height, rgba) || width != 480 || height != 320)
        return false;
    double rows = 0.0, columns = 0.0;
    int count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = rgba.data() + 4 * (static_cast<size_t>(y) * width + x);
            if (p[0] > 200 && p[1] < 50 && p[2] < 50)
            {
                rows += y;
                columns += x;
                ++count;
            }
        }
    if (count == 0)
        return false;
    row = rows / count;
    column = columns / count;
    return true;
}

// The three numbers after each "<what> at (" in the log, in order.
std::vector<std::vector<float>> Places(const std::string& log, const std::string& what)
{
    std::vector<std::vector<float>> found;
    const std::string key = what + " at (";
    for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1))
    {
        float x = 0, y = 0, z = 0;
        if (std::sscanf(log.c_str() + at + key.size(), "%f, %f, %f)", &x, &y, &z) == 3)
            found.push_back({x, y, z});
    }
    return found;
}

// The number after the first "<what> " in the log, or NaN.
float Value(const std::string& log, const std::string& what)
{
    const size_t at = log.find(what + " ");
    float value = std::nanf("");
    if (at != std::string::npos)
        std::sscanf(log.c_str() + at + what.size() + 1, "%f", &value);
    return value;
}

std::string RunPlayer(const vanta::test::TempDir& temp, const char* input, const char* frames)
{
    const std::string run = temp / "run";
    const std::vector<std::string> args = {VANTA_PLAYER, "--bundle", VANTA_MOBILE_BUNDLE, "--run-dir", run,
                                           "--size",     "480x320",  "--scale",           "1",         "--frames",
                                           frames,       "--input",  input};
    EXPECT_EQ(vanta::test::RunProgram(args, run + ".log"), 0) << vanta::test::ReadFile(run + ".log");
    return run;
}
} // namespace

TEST(MobileShotsTest, TheSticksWalkAndJumpThePlayerAndTheTiltRollsTheBall)
{
    vanta::test::TempDir temp;
    const std::string run = RunPlayer(temp, VANTA_MOBILE_INPUT "/mobile-stick.txt", "330");
    const std::string log = vanta::test::ReadFile(run + ".log");
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    const std::vector<std::vector<float>> player = Places(log, "Player");
    ASSERT_EQ(player.size(), 2u) << log;
    EXPECT_GE(player[1][2] - player[0][2], 2.0f) << log;
    EXPECT_GE(Value(log, "Peak height"), 2.0f) << log;
    const std::vector<std::vector<float>> ball = Places(log, "Ball");
    ASSERT_EQ(ball.size(), 1u) << log;
    EXPECT_GT(ball[0][0], -3.5f) << log;

    // Walking away from the camera: the red player is higher up the second shot.
    double row0 = 0, column0 = 0, row1 = 0, column1 = 0;
    ASSERT_TRUE(RedCentre(run + "/out/mobile-start.png", row0, column0));
    ASSERT_TRUE(RedCentre(run + "/out/mobile-moved.png", row1, column1));
    EXPECT_LT(row1, row0 - 20.0);
}

TEST(MobileShotsTest, ATapWalksThePlayerRightAndAPinchRaisesTheZoom)
{
    vanta::test::TempDir temp;
    const std::string run = RunPlayer(temp, VANTA_MOBILE_INPUT "/mobile-tap.txt", "400");
    const std::string log = vanta::test::ReadFile(run + ".log");
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    const std::vector<std::vector<float>> player = Places(log, "Player");
    ASSERT_EQ(player.size(), 1u) << log;
    EXPECT_GE(player[0][0], 1.0f) << log;
    EXPECT_GT(Value(log, "Zoom"), 0.0f) << log;
}

// The camera-helpers level: the crate dragged right on the spring, the spark gone with its
// ember set free, the scrolled water, the watcher facing the crate, the trailer three
// behind it, and the one dragger.
TEST(MobileShotsTest, TheCrateIsDraggedRightAndTheHelpersFollowIt)
{
    vanta::test::TempDir temp;
    const std::string run = RunPlayer(temp, VANTA_MOBILE_INPUT "/mobile-helpers.txt", "270");
    const std::string log = vanta::test::ReadFile(run + ".log");
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_NE(log.find("Spark gone, Ember kept"), std::string::npos) << log;
    EXPECT_NE(log.find("Water offset (1.5, 1.5)"), std::string::npos) << log;
    EXPECT_NE(log.find("Found Rigidbody dragger"), std::string::npos) << log;
    const std::vector<std::vector<float>> crate = Places(log, "Crate");
    ASSERT_EQ(crate.size(), 1u) << log;
    EXPECT_GE(crate[0][0], 1.0f) << log;
    EXPECT_LT(Value(log, "Watcher off by"), 10.0f) << log;
    EXPECT_NEAR(Value(log, "Trailer distance"), 3.0f, 0.5f) << log;

    // The green crate is further right in the second shot.
    auto greenColumn = [](const std::string& path) {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        if (!vanta::test::DecodePng(path, width, height, rgba))
            return -1.0;
        double sum = 0.0;
        int count = 0;
        for (int i = 0; i < width * height; ++i)
        {
            const uint8_t* p = rgba.data() + 4 * static_cast<size_t>(i);
            if (p[0] < 50 && p[1] > 200 && p[2] < 50)
            {
                sum += i % width;
                ++count;
            }
        }
        return count ? sum / count : -1.0;
    };
    const double before = greenColumn(run + "/out/helpers-start.png");
    const double after = greenColumn(run + "/out/helpers-dragged.png");
    ASSERT_GT(before, 0.0);
    EXPECT_GT(after, before + 20.0);
}
