// The game bundle in the player against a development server of its own, tried as a
// new user: after a first run to the user's data, the home screen's summon door opens
// the summoning scene's type menu; the regular row opens the summon popup with its
// price and free-summon countdown, its single button summons (the portal, then the
// unit's card, tapped away, then the result layer's end panel), and the next run's
// summon carries the next sequence number.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace game_bundle_test;

class GameSummonShotsTest : public GameBundleShotsTest
{
protected:
    // A run as the support's, with time for the whole road (about 40 seconds of clock).
    int RunLong(const std::string& input) { return Run(input, 90); }
    // The game-server paths and statuses the server recorded, in order, with the
    // summons' parameters.
    std::vector<std::string> Requests()
    {
        std::vector<std::string> out;
        std::ifstream in(m_Temp / "state/requests.jsonl");
        for (std::string line; std::getline(in, line);)
        {
            size_t at = line.find("\"path\":\"");
            if (at == std::string::npos)
                continue;
            at = line.find_first_not_of('/', at + 8);
            std::string path = line.substr(at, line.find_first_of("?\"", at) - at);
            size_t status = line.find("\"status\":");
            if (status != std::string::npos)
                path += " " + line.substr(status + 9, line.find_first_of(",}", status) - status - 9);
            if (size_t seq = line.find("\"gacha_type_id\""); seq != std::string::npos)
                path += " " + line.substr(seq, line.find('}', seq) - seq);
            out.push_back(path);
        }
        return out;
    }
    // The summon's road from the home screen; the entry's two popups close first.
    static std::string SummonInput(const std::string& prefix)
    {
        return "log:\"MainScreen is loaded successfully!\"+900 tap 521 98\n+60 tap 521 98\n+60 screenshot " + prefix +
               "home.png\n+1 tap 440 290\n"
               "log:\"GachaScreen is loaded successfully!\"+300 screenshot " + prefix + "menu.png\n"
               "+1 tap 150 250\n+120 screenshot " + prefix + "popup.png\n"
               "+1 tap 190 250\n+150 screenshot " + prefix + "portal.png\n+300 tap 284 160\n+120 screenshot " + prefix +
               "result.png\n"
               "+1 lifecycle background\n+30 quit\n";
    }
};

TEST_F(GameSummonShotsTest, TheSummonDoorLeadsToASummonThatIsSavedAndCountedOnTheNextRun)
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
    ASSERT_EQ(RunLong(SummonInput("")), 0) << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    const std::vector<Image> shots = ReadableShots({"menu.png", "popup.png", "portal.png", "result.png"});
    // The menu's regular row (amber frame) and premium row (blue frame) with their
    // summon buttons (green); the popup's summon buttons (green); the portal's ring
    // (violet under the flash); the end panel's summon-again (amber) and continue
    // (green) buttons.
    EXPECT_TRUE(Near(shots[0].AtRoot(-163, 0), 150, 110, 40)) << "the regular type";
    EXPECT_TRUE(Near(shots[0].AtRoot(162, 0), 40, 90, 160)) << "the premium type";
    EXPECT_TRUE(Near(shots[0].AtRoot(-120, -106), 60, 170, 80)) << "the regular row's button";
    EXPECT_TRUE(Near(shots[1].AtRoot(-160, -90), 60, 170, 80)) << "the single summon";
    // (The summon-again button's face between its caption and its price.)
    EXPECT_TRUE(Near(shots[3].AtRoot(-84, -122), 220, 160, 40)) << "the summon-again button";
    EXPECT_TRUE(Near(shots[3].AtRoot(86, -130), 60, 170, 80)) << "the continue button";
    std::vector<std::string> requests = Requests();
    auto find = [&](const std::string& what, size_t from) {
        for (size_t i = from; i < requests.size(); ++i)
            if (requests[i].rfind(what, 0) == 0)
                return i;
        return requests.size();
    };
    const size_t list = find("base/gacha/main/ 0", 0);
    ASSERT_LT(list, requests.size());
    const size_t summon = find("base/gacha/do_online/ 0", list);
    ASSERT_LT(summon, requests.size());
    EXPECT_NE(requests[summon].find("\"gacha_type_id\":17,\"gacha_state\":1,\"gacha_seq\":1"), std::string::npos)
        << requests[summon];
    EXPECT_LT(find("store/morva-state/", summon), requests.size()) << "the state is uploaded after the summon";

    // The next run's summon sends the saved sequence number plus one.
    ASSERT_EQ(RunLong(SummonInput("again-")), 0) << Log();
    requests = Requests();
    const size_t again = find("base/gacha/do_online/ 0", summon + 1);
    ASSERT_LT(again, requests.size());
    EXPECT_NE(requests[again].find("\"gacha_seq\":2"), std::string::npos) << requests[again];
}
}
