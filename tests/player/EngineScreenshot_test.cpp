// The engine's own screenshots in a player run. A line due at tick N is delivered after
// that tick, so the capture is of the frame of tick N + 1: the normal capture asked for
// at tick 20 is the host's shot of tick 21, the super-sized one asked for at tick 24 is
// twice the size and its 2 x 2 blocks average to the shot of tick 25, which is the frame
// a run without captures presents.
#include "tests/support/PngDecode.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
size_t Occurrences(const std::string& text, const std::string& needle)
{
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

class EngineScreenshot : public ::testing::TestWithParam<const char*>
{
};

TEST_P(EngineScreenshot, NormalAndSuperSizedCapturesMatchTheirFramesShots)
{
    vanta::test::TempDir temp;
    const std::string dir = temp / "run";
    const std::string script = temp / "in.txt";
    ASSERT_TRUE(vanta::test::WriteFile(script, "f20 engine-screenshot e1.png\nf24 engine-screenshot e2.png 2\n"));
    const int status = vanta::test::RunProgram({VANTA_PLAYER,
                                                "--bundle",
                                                VANTA_DEMO_BUNDLE,
                                                "--run-dir",
                                                dir,
                                                "--gfx",
                                                GetParam(),
                                                "-batchmode",
                                                "--size",
                                                "320x480",
                                                "--scale",
                                                "1",
                                                "--frames",
                                                "30",
                                                "--input",
                                                script,
                                                "--screenshot-at",
                                                "20:s20.png",
                                                "--screenshot-at",
                                                "21:s21.png",
                                                "--screenshot-at",
                                                "24:s24.png",
                                                "--screenshot-at",
                                                "25:s25.png"},
                                               dir + ".log");
    const std::string log = vanta::test::ReadFile(dir + ".log");
    const std::string plain = temp / "plain";
    ASSERT_EQ(vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_DEMO_BUNDLE, "--run-dir", plain, "--gfx",
                                       GetParam(), "-batchmode", "--size", "320x480", "--scale", "1", "--frames", "30",
                                       "--screenshot-at", "25:s25.png"},
                                      plain + ".log"),
              0)
        << vanta::test::ReadFile(plain + ".log");
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(Occurrences(log, "Initialize engine version"), 1u) << log;
    EXPECT_EQ(Occurrences(log, "Failed to"), 0u) << log;

    vanta::test::Picture e1, e2, shot[4];
    const char* shots[4] = {"s20.png", "s21.png", "s24.png", "s25.png"};
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(shot[i].Load(dir + "/out/" + shots[i])) << shots[i];
        ASSERT_EQ(shot[i].width, 480);
        ASSERT_EQ(shot[i].height, 320);
    }
    ASSERT_TRUE(e1.Load(dir + "/out/e1.png"));
    ASSERT_TRUE(e2.Load(dir + "/out/e2.png"));
    ASSERT_EQ(e1.width, 480);
    ASSERT_EQ(e1.height, 320);
    ASSERT_EQ(e2.width, 960);
    ASSERT_EQ(e2.height, 640);

    // The frames move between ticks: the captures must be of their own frame.
    EXPECT_NE(shot[0].rgba, shot[1].rgba);
    EXPECT_NE(shot[2].rgba, shot[3].rgba);
    // The tiles rendered for the super-sized capture leave the presented frame alone.
    vanta::test::Picture unchanged;
    ASSERT_TRUE(unchanged.Load(plain + "/out/s25.png"));
    EXPECT_EQ(unchanged.rgba, shot[3].rgba);
    int off = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 480; ++x)
        {
            const auto a = e1.At(x, y), b = shot[1].At(x, y);
            for (int c = 0; c < 3; ++c)
                off += std::abs(a[c] - b[c]) > 2;
        }
    EXPECT_EQ(off, 0);

    int matching = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 480; ++x)
        {
            int mean[3] = {0, 0, 0};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                {
                    const auto p = e2.At(x * 2 + dx, y * 2 + dy);
                    for (int c = 0; c < 3; ++c)
                        mean[c] += p[c];
                }
            const auto s = shot[3].At(x, y);
            bool close = true;
            for (int c = 0; c < 3; ++c)
                close = close && std::abs((mean[c] + 2) / 4 - s[c]) <= 24;
            matching += close;
        }
    EXPECT_GE(matching, 480 * 320 * 9 / 10) << matching;
}

INSTANTIATE_TEST_SUITE_P(Devices, EngineScreenshot, ::testing::Values("gles3", "gles2"));
} // namespace
