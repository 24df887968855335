// The demo's lighting settings in player shots on both GLES devices: the sky camera's
// inset shows the cube-map sky's +z face, the quad lit by the light probes is blue where
// the plain lit quad is not, and an additive load of the second level (directional
// lightmaps) warns that the lightmaps modes differ and keeps the current one.
#include "tests/support/PngDecode.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using Pixel = std::array<int, 3>;

using Shot = vanta::test::Picture;

int RunPlayer(const std::string& runDir, const std::string& gfx, const std::string& log,
              const std::vector<std::string>& more)
{
    std::vector<std::string> args = {VANTA_PLAYER, "--bundle", VANTA_DEMO_BUNDLE, "--run-dir", runDir, "--gfx", gfx,
                                     "-batchmode"};
    args.insert(args.end(), more.begin(), more.end());
    return vanta::test::RunProgram(args, log);
}

class LightingShot : public ::testing::TestWithParam<const char*>
{
};

TEST_P(LightingShot, TheSkyInsetAndTheProbeLitQuadShow)
{
    vanta::test::TempDir temp;
    const std::string dir = temp / "run";
    const std::string log = temp / "run.log";
    const int status = RunPlayer(dir, GetParam(), log, {"--frames", "12", "--screenshot-at", "10:shot.png"});
    const std::string output = vanta::test::ReadFile(log);
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("Exception"), std::string::npos) << output;
    Shot shot;
    ASSERT_TRUE(vanta::test::DecodePng(dir + "/out/shot.png", shot.width, shot.height, shot.rgba));
    ASSERT_EQ(shot.width, 1136);
    ASSERT_EQ(shot.height, 640);

    // The inset's centre looks down +z: the cube map's +z face.
    const Pixel sky = shot.At(733, 80);
    const Pixel face = {160, 95, 128};
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(sky[c], face[c], 10) << "sky channel " << c;
    const Pixel probeLit = shot.At(679, 422);
    const Pixel plain = shot.At(457, 422);
    EXPECT_GE(probeLit[2], probeLit[0] + 40) << probeLit[0] << ", " << probeLit[1] << ", " << probeLit[2];
    EXPECT_GE(plain[0], plain[2]) << plain[0] << ", " << plain[1] << ", " << plain[2];
    // Both quads are lit (neither the white clear colour nor black).
    EXPECT_LT(plain[0], 240);
    EXPECT_GT(plain[0], 40);
}

TEST_P(LightingShot, AnAdditiveLoadWithOtherLightmapsWarnsAndKeepsTheMode)
{
    vanta::test::TempDir temp;
    const std::string input = temp / "input.txt";
    std::ofstream(input) << "f20 load-level 1 additive\n";
    const std::string log = temp / "run.log";
    const int status = RunPlayer(temp / "run", GetParam(), log, {"--frames", "30", "--input", input});
    const std::string output = vanta::test::ReadFile(log);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("The loaded level has a different lightmaps mode than the current one. Current: Dual "
                          "Lightmaps. Loaded: Directional Lightmaps. Will use: Dual Lightmaps."),
              std::string::npos)
        << output;
}

INSTANTIATE_TEST_SUITE_P(Devices, LightingShot, ::testing::Values("gles2", "gles3"));
} // namespace
