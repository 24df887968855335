// The menu screens in the game bundle as a new user would reach them: the home screen's
// menu button opens the settings popup; the development level's buttons open the code
// popup, whose typed code reaches the development server once, and the main menu.
#include "tests/player/GameBundleShotsSupport.h"

#include <fstream>

namespace
{
using namespace game_bundle_test;

class GameMenusShotsTest : public GameBundleShotsTest
{
protected:
    // The redeem requests the server recorded, each with its parameters' line.
    std::vector<std::string> RedeemRequests()
    {
        std::vector<std::string> out;
        std::ifstream in(m_Temp / "state/requests.jsonl");
        for (std::string line; std::getline(in, line);)
            if (line.find("base/player/redeem_code/") != std::string::npos)
                out.push_back(line);
        return out;
    }
};

TEST_F(GameMenusShotsTest, TheMenuButtonOpensTheSettingsAndTheDevelopmentLevelTheCodePopup)
{
    PassTutorial();
    ASSERT_EQ(Run("log:\"MainScreen is loaded successfully!\"+600 tap 521 98\n+60 tap 521 98\n+60 tap 536 170\n"
                  "+120 screenshot settings.png\n+1 load-level DevScreens\n+240 screenshot dev.png\n+1 tap 100 80\n"
                  "+60 key text \"WELCOME100\"\n+5 key done\n+5 screenshot typed.png\n+1 tap 284 220\n"
                  "+240 screenshot code.png\n+1 tap 284 184\n+60 tap 100 40\n+120 screenshot menu.png\n"
                  "+1 lifecycle background\n+30 quit\n",
                  90),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_EQ(log.find("is corrupted"), std::string::npos) << log;
    const std::vector<Image> shots = ReadableShots({"settings.png", "dev.png", "typed.png", "code.png", "menu.png"});
    ASSERT_EQ(shots.size(), 5u);
    const std::vector<std::string> redeems = RedeemRequests();
    ASSERT_EQ(redeems.size(), 1u);
    EXPECT_NE(redeems[0].find("\"code\":\"WELCOME100\""), std::string::npos) << redeems[0];
    EXPECT_NE(redeems[0].find("\"status\":0"), std::string::npos) << redeems[0];
}
}
