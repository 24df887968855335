// The game bundle in the player against a development server of its own, tried as a
// new user on the road into the first quest: the home map's current node, the dungeon
// confirmation's battle button, the unit choice's confirm, and the battle scene.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace game_bundle_test;

TEST_F(GameBundleShotsTest, TheUnitChoicesConfirmEntersTheBattleScene)
{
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
