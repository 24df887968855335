// The friend hub in the game bundle as a new user would reach it: the development level's
// Friends button opens the hub, the requests tab fetches the two requests the development
// server gives a new account, and accepting the first sends its key and lists the other.
#include "tests/player/GameBundleShotsSupport.h"

#include <fstream>

namespace
{
using namespace game_bundle_test;

class GameFriendsShotsTest : public GameBundleShotsTest
{
protected:
    // The requests the server recorded on the path, each with its parameters' line.
    std::vector<std::string> Requests(const std::string& path)
    {
        std::vector<std::string> out;
        std::ifstream in(m_Temp / "state/requests.jsonl");
        for (std::string line; std::getline(in, line);)
            if (line.find(path) != std::string::npos)
                out.push_back(line);
        return out;
    }
};

TEST_F(GameFriendsShotsTest, TheHubListsTheServersRequestsAndAcceptingOneSendsItsKey)
{
    PassTutorial();
    ASSERT_EQ(Run("log:\"MainScreen is loaded successfully!\"+600 tap 521 98\n+60 tap 521 98\n"
                  "+60 load-level DevScreens\n+240 tap 100 120\n+240 screenshot hub.png\n+1 tap 268 40\n"
                  "+240 screenshot requests.png\n+1 tap 414 100\n+240 screenshot accepted.png\n+1 quit\n",
                  90),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_NE(log.find("NUMBER OF FRIEND REQUEST: 2"), std::string::npos) << log;
    EXPECT_NE(log.find("NUMBER OF FRIEND REQUEST: 1"), std::string::npos) << log;
    const std::vector<Image> shots = ReadableShots({"hub.png", "requests.png", "accepted.png"});
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_FALSE(Requests("base/friend/get_request/").empty());
    const std::vector<std::string> accepts = Requests("base/friend/accept_reject/");
    ASSERT_EQ(accepts.size(), 1u);
    EXPECT_NE(accepts[0].find("\"friend_key\":\"dev-friend-3\""), std::string::npos) << accepts[0];
    EXPECT_NE(accepts[0].find("\"status\":0"), std::string::npos) << accepts[0];
}
}
