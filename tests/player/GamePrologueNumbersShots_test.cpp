// The prologue's boss fight, as a new player's first run plays it, lands its hits and
// plays its sounds: the battle menu hears the health changes, and no number prefab or
// voice clip is missing.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
using namespace game_bundle_test;

class PrologueNumbersShotsTest : public GameBundleShotsTest
{
};

size_t Count(const std::string& log, const std::string& text)
{
    size_t count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

TEST_F(PrologueNumbersShotsTest, TheFirstFightDrawsItsNumbersAndPlaysItsClips)
{
    // The lines read here are information lines: the run echoes that level.
    setenv("VANTA_GAME_LOG", "info", 1);
    const int status = Run(vanta::test::ReadFile(VANTA_FIRST_RUN_INPUT), 900);
    unsetenv("VANTA_GAME_LOG");
    ASSERT_EQ(status, 0) << Log();
    const std::string log = Log();
    ASSERT_NE(log.find("BossFightTutorialScene is loaded successfully!"), std::string::npos);
    ASSERT_NE(log.find("MainScreen is loaded successfully!"), std::string::npos);
    // Every hit and every recovery changes a unit's health, which the battle menu hears:
    // the fight's hits (a combo and a rush each) and the recovery of the wake-up.
    EXPECT_GT(Count(log, "Subscriber onHpChanged of BattleMenuHandler is fired"), 10u);
    EXPECT_EQ(Count(log, "number prefab is null"), 0u);
    // The scripted combo's hits carry no impact clip, which the sound service warns of;
    // no voice line is missing.
    EXPECT_EQ(Count(log, "playVOSoundFlow: input clip is null"), 0u);
}
}

namespace
{
using namespace game_bundle_test;

// The prologue fight starts when its scene is shown: its first story box and its first hits
// come after the loading screen is gone, never under it.
class PrologueStartShotsTest : public GameBundleShotsTest
{
};

TEST_F(PrologueStartShotsTest, TheFirstStoryBoxAndHitsComeOnceTheSceneIsShown)
{
    setenv("VANTA_GAME_LOG", "info", 1);
    const int status = Run(vanta::test::ReadFile(VANTA_FIRST_RUN_INPUT), 900);
    unsetenv("VANTA_GAME_LOG");
    ASSERT_EQ(status, 0) << Log();
    const std::string log = Log();
    const size_t shown = log.find("BossFightTutorialScene is ready for input");
    ASSERT_NE(shown, std::string::npos) << log;
    const size_t story = log.find("StoryTellingLayer PROLOGUE_TUTORIAL_TEXT_01");
    // A hit changes the target's health, which the battle menu hears.
    const size_t hit = log.find("Subscriber onHpChanged of BattleMenuHandler is fired");
    ASSERT_NE(story, std::string::npos);
    ASSERT_NE(hit, std::string::npos);
    EXPECT_GT(story, shown) << "the first story box came under the loading screen";
    EXPECT_GT(hit, shown) << "the first hit came under the loading screen";
}
}
