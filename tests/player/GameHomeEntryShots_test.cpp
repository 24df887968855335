// The game bundle in the player against a development server of its own, tried as a
// new user: once logged in and its texts and content are checked, the start scene
// enters the home screen under the loading screen (its background art, a tip and the
// progress bar), whose first entry runs the content check; the loading screen then
// uncovers the "MainScreen" level.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
using namespace game_bundle_test;

constexpr int kHomeSlate[3] = {31, 36, 66};
constexpr int kViolet[3] = {60, 30, 100};

TEST_F(GameBundleShotsTest, TheStartSceneEntersTheHomeScreenUnderTheLoadingScreen)
{
    EchoGameWarnings();
    PassTutorial();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(Run("log:\"CheckResources called\"+5 screenshot loading.png\n"
                  "log:\"MainScreen is loaded successfully!\"+900 screenshot home.png\n+2 quit\n"),
              0)
        << Log();
    const std::string log = Log();
    const size_t check = log.find("Scene Service........ CheckResources called");
    ASSERT_NE(check, std::string::npos) << log;
    EXPECT_NE(log.find("MainScreen is loaded successfully!", check), std::string::npos) << log;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;

    Image loading = Shot("loading.png");
    ASSERT_EQ(loading.width, 568);
    EXPECT_TRUE(Near(loading.AtRoot(-250, 120), kViolet[0], kViolet[1], kViolet[2])) << "the background art";
    EXPECT_TRUE(Near(loading.AtRoot(150, -110), kNavy[0], kNavy[1], kNavy[2])) << "the progress bar's track";
    int tip = 0;
    for (int x = -200; x <= 200; ++x)
        tip += loading.AtRoot(x, -60)[0] > 150;
    EXPECT_GT(tip, 10) << "the tip's letters";

    Image home = Shot("home.png");
    // View row 30: under the status bar, over the early-bird offer's panel (rows 36-250).
    EXPECT_TRUE(Near(home.AtRoot(0, 130), kHomeSlate[0], kHomeSlate[1], kHomeSlate[2])) << "the MainScreen level's camera";
    EXPECT_GT(Colours(loading), 2);
    EXPECT_GT(Colours(home), 1);
    EXPECT_NE(loading.rgba, home.rgba);
}
}
