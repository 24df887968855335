// The game bundle in the player against a development server of its own, tried as a
// new user with the first run's input: the terms, the login, the name (the login gone
// under it), the prologue fight, the wake-up and the home screen's summon step (no news
// over it, the side menu clear of the doors), then a second run that resumes on the
// home screen.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace game_bundle_test;

class FirstRunTutorialShotsTest : public GameBundleShotsTest
{
protected:
    // As Run, with the time a whole first run needs.
    int RunLong(const std::string& input) { return Run(input, 900); }
};

TEST_F(FirstRunTutorialShotsTest, ANewPlayerPlaysTheTutorialToTheHomeScreenAndASecondRunResumesThere)
{
    ASSERT_EQ(RunLong(vanta::test::ReadFile(VANTA_FIRST_RUN_INPUT)), 0) << Log();
    std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos);
    EXPECT_EQ(MissingInOrder(log, {"[TutorialService]: InitTutorialCheckpoint - -1", "Start_TermsConditionsPopup",
                                   "Start_FacebookLoginPopup", "Start_EnterPlayernamePopup",
                                   "StartSceneSeqState ========== Resource Checking time is ",
                                   "[BossFightBattleSeqState] - On Enter Boss Fight Battle Scene",
                                   "[BossBattleCPState] - Ended Boss Battle", "BlackTutorialLayer",
                                   "[SettingUpCPState] - End Tutorial", "[MainSceneSeqState] OnEnterMainScreen() Id: 3",
                                   "TutorialArrowLayer PortalButton"}),
              "")
        << log;
    const char* names[] = {"terms", "login", "name", "boss", "rush", "wake", "home"};
    std::vector<Image> shots;
    for (const char* name : names)
        shots.push_back(Shot(std::string("shots/") + name + ".png"));
    for (size_t i = 0; i < shots.size(); ++i)
    {
        ASSERT_EQ(shots[i].width, 568) << names[i];
        EXPECT_GT(Colours(shots[i]), 2) << names[i];
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(shots[i].rgba, shots[j].rgba) << names[i] << " " << names[j];
    }
    // The name entry alone: beside it the scene's teal, where the login choice was.
    EXPECT_TRUE(Near(shots[2].AtRoot(-209, 0), kTeal[0], kTeal[1], kTeal[2])) << "the login popup is gone";
    // The home screen of the tutorial: no news panel over it; the side menu's green
    // button below the right column, the arena door (grey, locked) clear of it.
    EXPECT_FALSE(Near(shots[6].AtRoot(0, -120), kNavy[0], kNavy[1], kNavy[2])) << "the news stay closed";
    EXPECT_TRUE(Near(shots[6].AtRoot(236, -88), kGreen[0], kGreen[1], kGreen[2])) << "the side menu's button";
    EXPECT_TRUE(Near(shots[6].AtRoot(246, -130), 118, 118, 118)) << "the arena door";

    // The second run: no terms, the home screen and its summon step again.
    ASSERT_EQ(RunLong("log:\"OnEnterMainScreen() Id: 3\"+30 quit\n"), 0) << Log();
    log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos);
    EXPECT_EQ(log.find("Start_TermsConditionsPopup"), std::string::npos);
    EXPECT_EQ(MissingInOrder(log, {"[TutorialService]: InitTutorialCheckpoint - 3", "MainScreen is loaded successfully!",
                                   "[MainSceneSeqState] OnEnterMainScreen() Id: 3"}),
              "")
        << log;
}
}
