// The game bundle in the player against a development server of its own, tried as a
// user past the tutorial (the quest fixture merged after a first run) on the road into
// the first quest: the home map's current node, the dungeon confirmation's battle
// button, the unit choice's confirm, and the battle scene.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace game_bundle_test;

TEST_F(GameBundleShotsTest, TheUnitChoicesConfirmEntersTheBattleScene)
{
    // A new user owns no unit until the tutorial: the quest fixture (past it, three units
    // in squad 0) is merged into the state of a first run.
    ASSERT_EQ(Run("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n"), 0) << Log();
    ASSERT_EQ(vanta::test::RunProgram({VANTA_MASTERDATA_CHECK, std::string(VANTA_GAME_BUNDLE) +
                                                                   "/Data/deployment-settings.txt",
                                       "--merge-state", m_Temp / "home/Documents/State/gameState",
                                       VANTA_PLAYER_FIXTURES "/s1.json"},
                                      m_Temp / "merge.log"),
              0)
        << vanta::test::ReadFile(m_Temp / "merge.log");
    ASSERT_EQ(Run("log:\"MainScreen is loaded successfully!\"+600 tap 521 98\n+60 tap 521 98\n"
                  "+60 tap 140 200\n+120 tap 470 285\n+120 screenshot squad.png\n"
                  "+1 tap 510 290\n+300 screenshot battle.png\n+2 quit\n"),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_NE(log.find("BattleScene is loaded successfully!"), std::string::npos) << log;
    Image squad = Shot("squad.png"), battle = Shot("battle.png");
    ASSERT_EQ(squad.width, 568);
    EXPECT_TRUE(Near(squad.AtRoot(226, -130), kGreen[0], kGreen[1], kGreen[2])) << "the confirm button";
    EXPECT_TRUE(Near(squad.AtRoot(0, 60), kNavy[0], kNavy[1], kNavy[2])) << "the popup's panel";
    EXPECT_NE(squad.rgba, battle.rgba);
}
}
