// The game bundle in the player against a development server of its own, tried as a
// player past the tutorial: each of the home screen's buttons whose screen is not built
// yet opens a panel with a title and a close button that closes it, and the summoning
// scene's type menu keeps both its cards inside the view and has a way home.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace game_bundle_test;

class GameLeastPanelsShotsTest : public GameBundleShotsTest
{
protected:
    // From the home screen, its entry popup (the early-bird offer) closed first.
    static std::string FromHome(const std::string& rest)
    {
        return "log:\"EarlyBirdPopup shown\"+60 tap 520 50\n+60 " + rest;
    }
    static bool Same(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }
};

TEST_F(GameLeastPanelsShotsTest, TheQuestsButtonOpensTheAchievementsThatTheirCloseButtonCloses)
{
    // The world door opens the chapter choice (SmallPopupsTest and the tour), the menu
    // button the settings popup (GameMenusShotsTest), the gems' "+" the gem shop
    // (GameShopShotsTest), the inbox button the inbox (GameInboxShotsTest), the shop button
    // the merchant (GameCoinShopsShotsTest), the profile block the profile
    // (GameProfileShotsTest); the quests button the achievements' daily list, whose rows and
    // claim the achievements' own tests follow: here it opens over home and its close button
    // at (536, 28) leaves home as it was.
    PassTutorial();
    ASSERT_EQ(Run(FromHome("screenshot shots/quests-home.png\n+1 tap 535 200\n"
                           "log:\"Achievement Layer Handler ========== Resource Checking time\"+90 "
                           "screenshot shots/quests-open.png\n+1 tap 536 28\n+60 screenshot shots/quests-closed.png\n"
                           "+1 quit\n"),
                  60),
              0)
        << Log();
    EXPECT_EQ(Log().find("Exception"), std::string::npos) << Log();
    const Image home = Shot("shots/quests-home.png");
    const Image open = Shot("shots/quests-open.png");
    const Image closed = Shot("shots/quests-closed.png");
    ASSERT_EQ(open.width, 568);
    ASSERT_EQ(closed.width, 568);
    EXPECT_FALSE(Same(open.AtRoot(-150, -30), home.AtRoot(-150, -30))) << "the achievements cover the home screen";
    EXPECT_TRUE(Same(closed.AtRoot(-150, -30), home.AtRoot(-150, -30))) << "the home screen shows again";
    EXPECT_TRUE(Same(closed.AtRoot(-40, -30), home.AtRoot(-40, -30)));
}

TEST_F(GameLeastPanelsShotsTest, TheSummonMenuKeepsItsCardsInTheViewAndLeadsHome)
{
    EchoGameWarnings();
    PassTutorial();
    ASSERT_EQ(Run(FromHome("tap 440 290\nlog:\"GachaScreen is loaded successfully!\"+300 screenshot shots/menu.png\n"
                           "+1 tap 46 40\nlog:\"MainScreen is loaded successfully!\"+120 screenshot shots/back.png\n"
                           "+1 quit\n"),
                  90),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_EQ(MissingInOrder(log, {"GachaScreen is loaded successfully!", "MainScreen is loaded successfully!"}), "")
        << "the back button leads home: " << log;
    const Image menu = Shot("shots/menu.png");
    ASSERT_EQ(menu.width, 568);
    // Each card ends inside the narrowest screen (root x within ±213): a card's edge, then
    // the scene beside it.
    for (int side : {-1, 1})
    {
        EXPECT_FALSE(Same(menu.AtRoot(side * 185, -20), menu.AtRoot(side * 278, -20))) << side;
        EXPECT_TRUE(Same(menu.AtRoot(side * 230, -20), menu.AtRoot(side * 278, -20))) << side;
    }
    const Image back = Shot("shots/back.png");
    EXPECT_NE(back.rgba, menu.rgba);
}
}
