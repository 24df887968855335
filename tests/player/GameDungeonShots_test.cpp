// The game bundle in the player against a development server of its own, tried as a
// new user: with the entry's popups closed, a tap on the home map's current node opens
// the dungeon confirmation with its monsters and drops, and its battle button the
// squad selection.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
using namespace game_bundle_test;

TEST_F(GameBundleShotsTest, TheCurrentNodeOpensTheDungeonConfirmationAndItsBattleButtonTheSquad)
{
    PassTutorial();
    if (HasFatalFailure())
        return;
    // The entry's two popups (the early offer over the news) close with their corner
    // button; the loading screen uncovers the home screen a little after the level's line.
    ASSERT_EQ(Run("log:\"MainScreen is loaded successfully!\"+900 tap 520 50\n+60 tap 521 98\n"
                  "+60 tap 140 200\n+120 screenshot layer.png\n"
                  "+1 tap 470 285\n+120 screenshot squad.png\n+2 quit\n"),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    Image layer = Shot("layer.png"), squad = Shot("squad.png");
    ASSERT_EQ(layer.width, 568);
    EXPECT_TRUE(Near(layer.AtRoot(186, -140), kGreen[0], kGreen[1], kGreen[2])) << "the battle button";
    EXPECT_TRUE(Near(layer.AtRoot(0, -100), kNavy[0], kNavy[1], kNavy[2])) << "the layer's panel";
    EXPECT_GT(Colours(layer), 2);
    EXPECT_GT(Colours(squad), 2);
    EXPECT_NE(layer.rgba, squad.rgba);
}
}
