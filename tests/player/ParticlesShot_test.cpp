// The demo's sparks in player shots: two runs of the player show pink particles left of
// the view at ticks 10 and 40, risen between the two, with equal frame hashes.
#include "tests/support/PngDecode.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// What one shot yields: the number of pink pixels and their average row. Rows count downwards, so
// a smaller meanY lies higher on the screen.
struct Sparks
{
    int count = 0;
    double meanY = 0.0;
};

// The pink pixels inside x < 150, 240 < y < 440 (top-left origin).
Sparks FindSparks(const vanta::test::Picture& shot)
{
    Sparks sparks;
    double sumY = 0.0;
    // The picture's own size also ends both loops, so a smaller shot is never read past its edge.
    for (int y = 241; y < 440 && y < shot.height; ++y)
        for (int x = 0; x < 150 && x < shot.width; ++x)
        {
            const auto p = shot.At(x, y);
            // Blue needs both bounds: (255, 0, 160) counts, while pure red fails on blue and white
            // on green.
            if (p[0] > 200 && p[1] < 60 && p[2] >= 110 && p[2] <= 210)
            {
                ++sparks.count;
                sumY += y;
            }
        }
    // With no match meanY stays 0 instead of dividing by zero; the test's count checks catch that
    // case.
    if (sparks.count > 0)
        sparks.meanY = sumY / sparks.count;
    return sparks;
}

TEST(ParticlesShot, TheSparksRiseAndTwoRunsHashAlike)
{
    vanta::test::TempDir temp;
    std::string hashes[2];
    for (int run = 0; run < 2; ++run)
    {
        // A folder and log per run keep the second run from reading the first one's files.
        const std::string dir = temp / ("run" + std::to_string(run));
        const std::string log = dir + ".log";
        const int status = vanta::test::RunProgram(
            {VANTA_PLAYER, "--bundle", VANTA_DEMO_BUNDLE, "--run-dir", dir, "--gfx", "gles2", "-batchmode", "--frames",
             "42", "--screenshot-at", "10:a.png", "--screenshot-at", "40:b.png", "--frame-hash", "h.txt"},
            log);
        const std::string output = vanta::test::ReadFile(log);
        ASSERT_EQ(status, 0) << output;
        vanta::test::Picture a, b;
        ASSERT_TRUE(a.Load(dir + "/out/a.png"));
        ASSERT_TRUE(b.Load(dir + "/out/b.png"));
        ASSERT_EQ(a.width, 1136);
        ASSERT_EQ(a.height, 640);
        const Sparks early = FindSparks(a), late = FindSparks(b);
        EXPECT_GE(early.count, 200) << "run " << run;
        EXPECT_GE(late.count, 200) << "run " << run;
        // Rising lowers the row: from an early mean of 340, the late one must be 330 or less.
        EXPECT_LE(late.meanY, early.meanY - 10.0) << "run " << run << ": " << early.meanY << " then " << late.meanY;
        hashes[run] = vanta::test::ReadFile(dir + "/out/h.txt");
        // Two empty hash files would compare equal below.
        EXPECT_FALSE(hashes[run].empty());
    }
    EXPECT_EQ(hashes[0], hashes[1]);
}
} // namespace
