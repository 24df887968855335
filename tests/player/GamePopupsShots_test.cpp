// The game bundle in the player against a development server of its own, tried as a
// new user: the early-bird offer closed, the home screen's news button shows the news;
// the news's go button leads to the gold converter, whose convert button sends the
// conversion and shows its result.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace
{
using namespace game_bundle_test;

TEST_F(GameBundleShotsTest, TheNewsLeadToTheGoldConverterWhichConverts)
{
    PassTutorial();
    if (HasFatalFailure())
        return;
    // The loading screen uncovers the home screen a little after the level's line; the
    // entry's early-bird offer closes at its corner, then the news open from their button.
    ASSERT_EQ(Run("log:\"EarlyBirdPopup shown\"+120 tap 520 50\n+60 tap 536 80\n"
                  "+120 screenshot news.png\n"
                  "+1 tap 420 260\n+60 screenshot converter.png\n"
                  "+1 tap 284 220\n+120 screenshot result.png\n+2 quit\n"),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;

    // The server's request list: the news fetched for the badge and by their button, then
    // one conversion, accepted.
    std::ifstream requests(m_Temp / "state/requests.jsonl");
    int news = 0, conversions = 0;
    for (std::string line; std::getline(requests, line);)
    {
        news += line.find("\"path\":\"/base/news/listing/") != std::string::npos;
        if (line.find("\"path\":\"/base/gem_converter/do/") != std::string::npos)
        {
            ++conversions;
            EXPECT_NE(line.find("\"status\":0"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(news, 2);
    EXPECT_EQ(conversions, 1);

    Image shots[] = {Shot("news.png"), Shot("converter.png"), Shot("result.png")};
    ASSERT_EQ(shots[0].width, 568);
    EXPECT_TRUE(Near(shots[0].AtRoot(136, -100), kGreen[0], kGreen[1], kGreen[2])) << "the news's go button";
    EXPECT_TRUE(Near(shots[0].AtRoot(0, -120), kNavy[0], kNavy[1], kNavy[2])) << "the news panel";
    EXPECT_TRUE(Near(shots[1].AtRoot(-40, -60), kGreen[0], kGreen[1], kGreen[2])) << "the convert button";
    EXPECT_TRUE(Near(shots[1].AtRoot(0, 110), kNavy[0], kNavy[1], kNavy[2])) << "the converter's panel";
    EXPECT_TRUE(Near(shots[2].AtRoot(-60, -25), kGreen[0], kGreen[1], kGreen[2])) << "the result's OK button";
    for (const Image& shot : shots)
        EXPECT_GT(Colours(shot), 2);
    EXPECT_NE(shots[0].rgba, shots[1].rgba);
    EXPECT_NE(shots[1].rgba, shots[2].rgba);
    EXPECT_NE(shots[0].rgba, shots[2].rgba);
}
}
