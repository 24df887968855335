// The demo's sun shadow in player shots on both GLES devices: the grey quad's shadow
// darkens the backdrop below it, and two runs present the same frames.
#include "tests/support/PngDecode.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace
{
// Starts the player twice for each device name, which the test parameter hands to --gfx, checks a
// screenshot from each run and keeps its frame hashes for a comparison after the loop. Hashes are
// compared only within one device, so gles2 and gles3 may differ.
class ShadowsShot : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ShadowsShot, TheQuadShadowsTheBackdropAndRunsRepeat)
{
    vanta::test::TempDir temp;
    std::string hashes[2];
    for (int run = 0; run < 2; ++run)
    {
        // Separate folders keep the second run from passing on the first one's output.
        const std::string dir = temp / ("run" + std::to_string(run));
        const std::string log = dir + ".log";
        const int status = vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_DEMO_BUNDLE, "--run-dir", dir,
                                                    "--gfx", GetParam(), "-batchmode", "--frames", "12",
                                                    "--screenshot-at", "10:shot.png", "--frame-hash", "h.txt"},
                                                   log);
        const std::string output = vanta::test::ReadFile(log);
        ASSERT_EQ(status, 0) << output;
        vanta::test::Picture shot;
        ASSERT_TRUE(shot.Load(dir + "/out/shot.png"));
        ASSERT_EQ(shot.width, 1136);
        ASSERT_EQ(shot.height, 640);
        // Both samples sit on the centre column, 1136 / 2 = 568, 65 rows apart.
        const std::array<int, 3> shadow = shot.At(568, 375);
        const std::array<int, 3> lit = shot.At(568, 440);
        for (int c = 0; c < 3; ++c)
        {
            // With shadow at 100, lit must reach 140; the cap below also rejects a shadow that is
            // merely less bright, such as 180 against 240.
            EXPECT_GE(lit[c], shadow[c] + 40) << "channel " << c << ": lit " << lit[c] << ", shadow " << shadow[c];
            EXPECT_LE(shadow[c], 120) << "channel " << c;
        }
        hashes[run] = vanta::test::ReadFile(dir + "/out/h.txt");
        // Two empty strings would pass the equality check after the loop.
        EXPECT_FALSE(hashes[run].empty());
    }
    EXPECT_EQ(hashes[0], hashes[1]);
}

INSTANTIATE_TEST_SUITE_P(Devices, ShadowsShot, ::testing::Values("gles2", "gles3"));
} // namespace
