// The animation bundle in the player: its first level (a black orthographic camera, the
// clips Slide, Spin and Walk, and the Animator's assets: the knight's clips, controller
// and override, the humanoid rig with its avatar, HumanWalk and the controller) loads and runs ten
// ticks without an error.
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(AnimationClipsPlayerTest, FirstLevelLoadsItsClips)
{
    vanta::test::TempDir temp;
    const std::string runDir = temp / "run";
    const std::vector<std::string> args = {VANTA_PLAYER, "--bundle", VANTA_ANIMATION_BUNDLE, "--run-dir", runDir,
                                           "--frames", "10"};
    ASSERT_EQ(vanta::test::RunProgram(args, runDir + ".log"), 0);
    const std::string log = vanta::test::ReadFile(runDir + ".log");
    EXPECT_NE(log.find("Loaded level 0: 64 objects"), std::string::npos) << log;
    EXPECT_NE(log.find("Ran 10 frames"), std::string::npos) << log;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_EQ(log.find("Animation Clip"), std::string::npos) << log;
    EXPECT_EQ(log.find("Animator Controller"), std::string::npos) << log;
    EXPECT_EQ(log.find("Avatar"), std::string::npos) << log;
}
}
