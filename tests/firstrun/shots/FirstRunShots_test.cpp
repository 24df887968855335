// The game bundle in the player against a development server of its own, tried as a
// new user: the early-bird offer over the home screen's first entry, closed with its
// corner button (the news under it with the news's); the side menu unrolled and
// rolled up; the daily login calendar opened from the home's button and day 1 claimed.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace
{
using namespace game_bundle_test;

// A view point (568 x 320, origin top left) of a shot.
const uint8_t* At(const Image& image, int x, int y)
{
    return image.AtRoot(x - 284, 160 - y);
}

TEST_F(GameBundleShotsTest, TheOfferTheSideMenuAndTheDailyLoginClaimOfANewPlayer)
{
    // A player past the tutorial: the set-up fixture merged into a first run's state.
    ASSERT_EQ(Run("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n"), 0) << Log();
    ASSERT_EQ(vanta::test::RunProgram({VANTA_MASTERDATA_CHECK, std::string(VANTA_GAME_BUNDLE) +
                                                                   "/Data/deployment-settings.txt",
                                       "--merge-state", m_Temp / "home/Documents/State/gameState",
                                       VANTA_PLAYER_FIXTURES "/s1.json"},
                                      m_Temp / "merge.log"),
              0)
        << vanta::test::ReadFile(m_Temp / "merge.log");
    ASSERT_EQ(Run("log:\"EarlyBirdPopup shown\"+30 screenshot offer.png\n"
                  "+1 tap 520 50\n+30 tap 521 98\n+60 tap 521 98\n"
                  "+60 screenshot home.png\n+1 tap 536 240\n+60 screenshot menu.png\n+1 tap 536 240\n"
                  "+30 tap 40 260\nlog:\"DailyLoginPopup ready\"+30 screenshot calendar.png\n"
                  "+1 tap 110 120\n+120 screenshot claimed.png\n+2 quit\n"),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    const size_t ready = log.find("DailyLoginPopup ready");
    ASSERT_NE(ready, std::string::npos) << log;
    EXPECT_NE(log.find("DailyLoginPopup ready", ready + 1), std::string::npos) << "rebuilt after the claim";

    std::ifstream requests(m_Temp / "state/requests.jsonl");
    int claims = 0, bundles = 0;
    for (std::string line; std::getline(requests, line);)
    {
        bundles += line.find("\"path\":\"/base/shop/bundle/") != std::string::npos;
        if (line.find("\"path\":\"/base/daily_login/main_claim/") != std::string::npos)
        {
            ++claims;
            EXPECT_NE(line.find("\"status\":0"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(bundles, 1);
    EXPECT_EQ(claims, 1);

    const char* names[] = {"offer.png", "home.png", "menu.png", "calendar.png", "claimed.png"};
    std::vector<Image> shots;
    for (const char* name : names)
        shots.push_back(Shot(name));
    ASSERT_EQ(shots[0].width, 568);
    for (size_t i = 0; i < shots.size(); ++i)
    {
        EXPECT_GT(Colours(shots[i]), 2) << names[i];
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(shots[i].rgba, shots[j].rgba) << names[i] << " " << names[j];
    }
    EXPECT_TRUE(Near(At(shots[0], 284, 222), kGreen[0], kGreen[1], kGreen[2])) << "the offer's buy button";
    EXPECT_TRUE(Near(At(shots[2], 536, 190), kGreen[0], kGreen[1], kGreen[2])) << "the open menu's Unit button";
    EXPECT_FALSE(Near(At(shots[1], 536, 190), kGreen[0], kGreen[1], kGreen[2])) << "the closed menu";
    EXPECT_TRUE(Near(At(shots[3], 458, 240), kGreen[0], kGreen[1], kGreen[2])) << "the open claim's collect button";
}
}
