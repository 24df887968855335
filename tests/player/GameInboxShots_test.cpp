// The inbox in the game bundle as a player past the tutorial reaches it: the home screen's
// inbox button fetches the letters and opens the inbox, which lists the development
// server's player letters above its broadcast letter once the offered unit's files are on
// the device; opening the first letter reports it read, and claiming its gems has the
// server credit them and shows the reward popup.
#include "tests/player/GameBundleShotsSupport.h"

#include <fstream>
#include "tests/support/Regex.h"

namespace
{
using namespace game_bundle_test;

class GameInboxShotsTest : public GameBundleShotsTest
{
protected:
    int Requests(const std::string& path)
    {
        int n = 0;
        std::ifstream in(m_Temp / "state/requests.jsonl");
        for (std::string line; std::getline(in, line);)
            n += line.find(path) != std::string::npos;
        return n;
    }
    // The saved state's gems; -1 when it names none.
    int Gems()
    {
        std::vector<std::string> match;
        const std::string json = StateJson();
        return vanta::test::Regex("\"pc\":([0-9]+)").Search(json, &match) ? std::stoi(match[1])
                                                                                            : -1;
    }
};

TEST_F(GameInboxShotsTest, TheInboxListsTheLettersAndOpeningOneReportsItRead)
{
    PassTutorial();
    const int gems = Gems();
    ASSERT_GE(gems, 0) << StateJson();
    ASSERT_EQ(Run("log:\"MainScreen is loaded successfully!\"+600 tap 521 98\n+60 tap 521 98\n+60 tap 520 50\n"
                  "+60 tap 536 110\n+240 screenshot inbox.png\n+1 tap 450 90\n+120 screenshot letter.png\n"
                  "+1 tap 284 270\n+240 screenshot reward.png\n+1 quit\n",
                  90),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_NE(log.find("Inbox Layer Handler ========== Resource Checking time is "), std::string::npos) << log;
    EXPECT_NE(log.find("view letter button of 0 is clcicked"), std::string::npos) << log;
    EXPECT_NE(log.find("DEBUG_INBOX: Claim Rewards Button has been pressed"), std::string::npos) << log;
    const std::vector<Image> shots = ReadableShots({"inbox.png", "letter.png", "reward.png"});
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(Requests("base/inbox/update_currency/"), 1);
    EXPECT_EQ(Gems(), gems + 50) << StateJson();
    EXPECT_GE(Requests("base/inbox/main/"), 1);
    // The home screen reports what is pending as the inbox opens (nothing yet); the opened
    // letter is reported once.
    EXPECT_EQ(Requests("\"viewed_player_message\":[2]"), 1);
}

// The home screen's news popup, then the development level's Old news after the inbox has
// fetched the letters: the older news popup lists the broadcast letter (and marks it read).
TEST_F(GameInboxShotsTest, OldNewsListsTheBroadcastLetters)
{
    PassTutorial();
    ASSERT_EQ(Run("log:\"MainScreen is loaded successfully!\"+1200 tap 518 48\n+60 screenshot news.png\n+1 tap 521 98\n+60 tap 521 98\n"
                  "+60 tap 536 110\n+240 tap 536 30\n+60 load-level DevScreens\n+120 tap 15 15\n+30 tap 300 80\n"
                  "+120 screenshot oldnews.png\n+1 tap 470 28\n+60 screenshot closed.png\n+1 quit\n",
                  60),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_EQ(log.find("NEWS POPUP IS closed HERE"), std::string::npos) << "the broadcast letter is listed";
    ASSERT_EQ(ReadableShots({"news.png", "oldnews.png", "closed.png"}).size(), 3u);
}
}
