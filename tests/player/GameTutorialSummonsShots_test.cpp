// The game bundle in the player against a development server of its own, tried as a
// new user: the first run's input to the home screen's summon step, then on the same
// folder the second part's input: the regular summon (the earth unit), the premium
// summon (the fire unit), the zone's first battle with its lessons, the reward, the
// closing story and the daily login; a third run starts after the tutorial.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace game_bundle_test;

class GameTutorialSummonsShotsTest : public GameBundleShotsTest
{
protected:
    // As Run, with the time a whole first run needs. The game's warnings (the tutorial's
    // progress, which the test reads) are echoed to the console.
    int RunLong(const std::string& input)
    {
        setenv("VANTA_GAME_LOG", "warning", 1);
        const int status = Run(input, 900);
        unsetenv("VANTA_GAME_LOG");
        return status;
    }
};

TEST_F(GameTutorialSummonsShotsTest, TheSecondRunSummonsFightsTheZoneBattleAndEndsTheTutorialWhereTheThirdResumes)
{
    ASSERT_EQ(RunLong(vanta::test::ReadFile(VANTA_FIRST_RUN_INPUT)), 0) << Log();
    ASSERT_NE(Log().find("TutorialArrowLayer PortalButton"), std::string::npos) << "the first run reached the summon step";

    ASSERT_EQ(RunLong(vanta::test::ReadFile(VANTA_FIRST_RUN_END_INPUT)), 0) << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos);
    // No warning on the way but the reward scene's finish line, one for each battle's reward.
    auto count = [&](const std::string& text) {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++n;
        return n;
    };
    EXPECT_EQ(count("Debug:LogWarning"), count("OnAnimationFinishPlayingEvent!\n")) << "no other warning on the way";
    EXPECT_EQ(log.find("Debug:LogError"), std::string::npos) << "no error on the way";
    // The seed's tutorial draws: 3913 (earth) first, 3915 (fire) second.
    EXPECT_EQ(MissingInOrder(log, {"[TutorialService]: InitTutorialCheckpoint - 3",
                                   "[MainSceneSeqState] OnEnterMainScreen() Id: 3", "TutorialArrowLayer PortalButton",
                                   "RegGachaSceneSeqState - REG GACHA", "GachaScreen is loaded successfully!",
                                   "TutorialArrowLayer FreeButton", "GachaUnitPopup 3913",
                                   "TutorialArrowLayer ContinueButton", "[RegGachaCPState] - End",
                                   "[GachaCPState] - Enter", "StoryTellingLayer EXPLAIN_PREMIUM_GACHA_TUTORIAL_TEXT",
                                   "TutorialArrowLayer SingleButton", "GachaUnitPopup 3915",
                                   "TutorialArrowLayer ContinueButton", "[GachaCPState] - End",
                                   "[Oldharth1BattleCPState] OnEnterState()",
                                   "[MainSceneSeqState] OnEnterMainScreen() Id: 4",
                                   "StoryTellingLayer TUTORIAL_TEXT_00001", "TutorialArrowLayer 1",
                                   "[BattleConfirmSeqState] - OnUnitSwipSuccess!", "Triggering Checkpoint : 5",
                                   "[BattleRewardSeqState] - Enter battle reward state",
                                   "[Oldharth1CPState] Completed Oldharth 1 CP State CheckPoint!!!",
                                   "[EndTutorialCPState]: 5",
                                   "Tutorial is completed, but trigger tutorial may still appear!",
                                   "[Idle] - Checkpoint is completed!"}),
              "")
        << log;
    EXPECT_EQ(log.find("GachaUnitPopup 3913", log.find("GachaUnitPopup 3913") + 1), std::string::npos)
        << "one card per summon";
    const char* names[] = {"regsummon", "premium", "confirm", "battle", "reward", "story", "daily"};
    std::vector<Image> shots;
    for (const char* name : names)
        shots.push_back(Shot(std::string("shots/") + name + ".png"));
    for (size_t i = 0; i < shots.size(); ++i)
    {
        ASSERT_EQ(shots[i].width, 568) << names[i];
        EXPECT_GT(Colours(shots[i]), 2) << names[i];
    }
    for (size_t i = 1; i < shots.size(); ++i)
        EXPECT_NE(shots[i - 1].rgba, shots[i].rgba) << names[i];

    // A third run starts after the tutorial: no summon, no lesson of the first run, the
    // home screen.
    ASSERT_EQ(RunLong("log:\"MainScreen is loaded successfully!\"+60 quit\n"), 0) << Log();
    const std::string third = Log();
    EXPECT_EQ(third.find("Exception"), std::string::npos);
    EXPECT_EQ(third.find("RegGachaSceneSeqState"), std::string::npos);
    EXPECT_EQ(third.find("GachaUnitPopup"), std::string::npos);
    EXPECT_EQ(MissingInOrder(third, {"[TutorialService]: InitTutorialCheckpoint - 30",
                                     "MainScreen is loaded successfully!"}),
              "")
        << third;
}
}
