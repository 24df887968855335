// The animation bundle's Animator level in the player (a tick is a 1/30 s frame here):
// the blue quad Knight idles at the centre, AnimatorDemo reads the state, sets the
// trigger "attack" at one second and the quad moves right while Attack plays.
#include "tests/support/PngDecode.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The horizontal centre of the pure blue pixels in world units (10 units on the
// screen's height), or a large value when there are none.
float BlueCentreX(const std::string& path)
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    if (!vanta::test::DecodePng(path, width, height, rgba))
        return 1e9f;
    int minX = width, maxX = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = rgba.data() + 4 * (static_cast<size_t>(y) * width + x);
            if (p[2] > 200 && p[0] < 50 && p[1] < 50)
            {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        }
    if (maxX < 0)
        return 1e9f;
    return ((minX + maxX + 1) / 2.0f - width / 2.0f) / (height / 10.0f);
}

TEST(AnimatorShotsTest, TheKnightIdlesThenAttacksToTheRight)
{
    vanta::test::TempDir temp;
    const std::string runDir = temp / "run";
    vanta::test::WriteFile(runDir + ".input", "f2 load-level 3\n");
    const std::vector<std::string> args = {VANTA_PLAYER,     "--bundle",        VANTA_ANIMATION_BUNDLE, "--run-dir",
                                           runDir,           "--input",         runDir + ".input",      "--size",
                                           "480x320",        "--scale",         "1",                    "--frames",
                                           "120",            "--screenshot-at", "26:a.png",             "--screenshot-at",
                                           "44:b.png"};
    ASSERT_EQ(vanta::test::RunProgram(args, runDir + ".log"), 0) << vanta::test::ReadFile(runDir + ".log");
    const std::string log = vanta::test::ReadFile(runDir + ".log");
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    const size_t idle = log.find("Animator state Idle");
    const size_t attack = log.find("Animator state Attack");
    ASSERT_NE(idle, std::string::npos) << log;
    ASSERT_NE(attack, std::string::npos) << log;
    EXPECT_LT(idle, attack);

    EXPECT_NEAR(BlueCentreX(runDir + "/out/a.png"), 0.0f, 0.1f);
    const float later = BlueCentreX(runDir + "/out/b.png");
    EXPECT_GT(later, 1.0f);
    EXPECT_LT(later, 3.1f);
}
}

namespace
{
// The white pixels' centroid in world units, with their count.
struct WhiteShape
{
    int count = 0;
    float x = 0, y = 0;
    std::vector<uint8_t> mask;
};
WhiteShape White(const std::string& path)
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    WhiteShape shape;
    if (!vanta::test::DecodePng(path, width, height, rgba))
        return shape;
    double sx = 0, sy = 0;
    shape.mask.assign(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = rgba.data() + 4 * (static_cast<size_t>(y) * width + x);
            if (p[0] > 200 && p[1] > 200 && p[2] > 200)
            {
                ++shape.count;
                sx += x;
                sy += y;
                shape.mask[static_cast<size_t>(y) * width + x] = 1;
            }
        }
    if (shape.count)
    {
        shape.x = static_cast<float>((sx / shape.count - width / 2.0) / (height / 10.0));
        shape.y = static_cast<float>((height / 2.0 - sy / shape.count) / (height / 10.0));
    }
    return shape;
}

TEST(AnimatorShotsTest, TheHumanoidWalksRightByItsRootMotion)
{
    vanta::test::TempDir temp;
    const std::string runDir = temp / "run";
    vanta::test::WriteFile(runDir + ".input", "f2 load-level 2\n");
    const std::vector<std::string> args = {VANTA_PLAYER,     "--bundle",        VANTA_ANIMATION_BUNDLE, "--run-dir",
                                           runDir,           "--input",         runDir + ".input",      "--size",
                                           "480x320",        "--scale",         "1",                    "--frames",
                                           "120",            "--screenshot-at", "30:a.png",             "--screenshot-at",
                                           "75:b.png"};
    ASSERT_EQ(vanta::test::RunProgram(args, runDir + ".log"), 0) << vanta::test::ReadFile(runDir + ".log");
    const std::string log = vanta::test::ReadFile(runDir + ".log");
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    const WhiteShape a = White(runDir + "/out/a.png");
    const WhiteShape b = White(runDir + "/out/b.png");
    ASSERT_GT(a.count, 100);
    ASSERT_GT(b.count, 100);
    EXPECT_NE(a.mask, b.mask);
    // Half a cycle (1.5 s) apart at 1 unit a second, from about x -1 after the first second.
    EXPECT_LT(a.x, -0.5f);
    EXPECT_GT(b.x - a.x, 1.0f);
    EXPECT_LT(b.x - a.x, 2.0f);
}
}
