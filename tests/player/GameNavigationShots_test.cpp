// The home screen's navigation bar in the game bundle, tried as a player past the first
// run's tutorial would: the news closed, the bar along the bottom, its social button
// opens the friend hub behind a fade, its home button brings the home screen back.
#include "tests/player/GameBundleShotsSupport.h"

namespace
{
using namespace game_bundle_test;

class GameNavigationShotsTest : public GameBundleShotsTest
{
};

TEST_F(GameNavigationShotsTest, TheBarLeadsToTheFriendHubAndBackHome)
{
    EchoGameWarnings();
    PassTutorial();
    ASSERT_EQ(Run("log:\"MainScreen is loaded successfully!\"+600 tap 521 98\n+60 tap 521 98\n"
                  "+60 screenshot home.png\n+1 tap 110 300\n+300 screenshot social.png\n+1 tap 14 300\n"
                  "+300 screenshot back.png\n+1 quit\n",
                  90),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    // The hub checks its content once it is opened, after the home screen's entry.
    EXPECT_EQ(MissingInOrder(log, {"MainScreen is loaded successfully!",
                                   "Social Friend Layer Handler ========== Resource Checking time is "}),
              "")
        << log;
    const std::vector<Image> shots = ReadableShots({"home.png", "social.png", "back.png"});
    ASSERT_EQ(shots.size(), 3u);
    for (size_t i = 0; i < shots.size(); ++i)
    {
        EXPECT_GT(Colours(shots[i]), 2) << i;
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(shots[i].rgba, shots[j].rgba) << i << " " << j;
    }
    // The bar's home button is selected on the home screen (amber) and again once back
    // (points above the captions, view row 293); the hub, a layer over the whole view,
    // shows its friends tab selected (amber) where the tabs are.
    auto at = [](const Image& shot, int x) { return shot.AtRoot(x - 284, 160 - 293); };
    EXPECT_TRUE(Near(at(shots[0], 14), 230, 170, 50)) << "home selected";
    EXPECT_TRUE(Near(at(shots[0], 110), 60, 80, 130)) << "social not selected";
    EXPECT_TRUE(Near(shots[1].AtRoot(182 - 284, 160 - 33), 230, 170, 50)) << "the hub's friends tab";
    EXPECT_TRUE(Near(at(shots[2], 14), 230, 170, 50)) << "home selected again";
    EXPECT_TRUE(Near(at(shots[2], 110), 60, 80, 130)) << "social not selected again";
}
}
