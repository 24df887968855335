// The game bundle in the player against a development server of its own, tried as a
// user past the tutorial (the quest fixture merged after a first run) on the road into
// the first quest: the home map's current node, the dungeon confirmation's battle
// button, the unit choice's confirm, and the battle scene.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
using namespace game_bundle_test;

TEST_F(GameBundleShotsTest, TheUnitChoicesConfirmEntersTheBattleScene)
{
    EchoGameWarnings();
    // A new user owns no unit until the tutorial: the quest fixture (past it, three units
    // in squad 0) is merged into the state of a first run.
    ASSERT_EQ(Run("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n"), 0) << Log();
    ASSERT_EQ(vanta::test::RunProgram({VANTA_MASTERDATA_CHECK, std::string(VANTA_GAME_BUNDLE) +
                                                                   "/Data/deployment-settings.txt",
                                       "--merge-state", m_Temp / "home/Documents/State/gameState",
                                       VANTA_PLAYER_FIXTURES "/s1.json"},
                                      m_Temp / "merge.log"),
              0)
        << vanta::test::ReadFile(m_Temp / "merge.log");
    ASSERT_EQ(Run("log:\"EarlyBirdPopup shown\"+60 tap 520 50\n+60 tap 521 98\n"
                  "+60 tap 140 200\n+120 tap 470 285\n+120 screenshot squad.png\n"
                  "+1 tap 510 290\n+300 screenshot battle.png\n+2 quit\n"),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_NE(log.find("BattleScene is loaded successfully!"), std::string::npos) << log;
    Image squad = Shot("squad.png"), battle = Shot("battle.png");
    ASSERT_EQ(squad.width, 568);
    EXPECT_TRUE(Near(squad.AtRoot(226, -130), kGreen[0], kGreen[1], kGreen[2])) << "the confirm button";
    EXPECT_TRUE(Near(squad.AtRoot(0, 60), kNavy[0], kNavy[1], kNavy[2])) << "the popup's panel";
    EXPECT_NE(squad.rgba, battle.rgba);
}

// A squad of one frail unit falls in the first quest: the retry layer opens, its revive
// is paid on the server and the battle goes on with the squad restored.
class GameRetryShotsTest : public GameBundleShotsTest
{
protected:
    int RunRoad(const std::string& input)
    {
        const std::string script = m_Temp / "input.txt";
        std::ofstream(script) << input;
        // Information lines on: the road waits for the retry layer's screen line.
        setenv("VANTA_GAME_LOG", "info", 1);
        const int status =
            vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_GAME_BUNDLE, "--run-dir", m_Temp / "run",
                                     "--home", m_Temp / "home", "--scale", "1", "--seconds", "90",
                                     "--max-wall-seconds", "600", "--input", script, "--url-map-file",
                                     m_Ready + ".url-map"},
                                    m_Temp / "run.log");
        unsetenv("VANTA_GAME_LOG");
        return status;
    }
    void Merge(const std::string& state)
    {
        ASSERT_EQ(vanta::test::RunProgram({VANTA_MASTERDATA_CHECK,
                                           std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt",
                                           "--merge-state", state, VANTA_PLAYER_FIXTURES "/frail.json"},
                                          m_Temp / "merge.log"),
                  0)
            << state << ": " << vanta::test::ReadFile(m_Temp / "merge.log");
    }
    // The revive requests the server answered, with their statuses.
    std::vector<std::string> Revives()
    {
        std::vector<std::string> out;
        std::ifstream in(m_Temp / "state/requests.jsonl");
        for (std::string line; std::getline(in, line);)
            if (line.find("/base/quest/retry_battle/") != std::string::npos)
            {
                const size_t at = line.find("\"status\":");
                out.push_back(at == std::string::npos ? "?" : line.substr(at + 9, line.find_first_of(",}", at) - at - 9));
            }
        return out;
    }
};

TEST_F(GameRetryShotsTest, AFallenSquadIsRevivedWithGemsAndTheBattleGoesOn)
{
    // The fixture goes into both copies of the first run's state, or the server's older
    // copy would win the next sign-in.
    ASSERT_EQ(Run("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n"), 0) << Log();
    Merge(m_Temp / "home/Documents/State/gameState");
    int serverCopies = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_Temp / "state/objects/morva-state/states"))
        if (entry.is_regular_file())
        {
            Merge(entry.path().string());
            ++serverCopies;
        }
    EXPECT_GT(serverCopies, 0);
    // The S1 road into the first quest; no taps in the battle until the layer opens.
    ASSERT_EQ(RunRoad("log:\"EarlyBirdPopup shown\"+60 tap 520 50\n+60 tap 521 98\n+1 tap 140 200\n"
                      "+120 tap 470 285\n+120 tap 510 290\n"
                      "log:\"BattleScene is loaded successfully!\"+240 screenshot fight.png\n"
                      "log:\"Screen BattleRetryLayer: \"+30 screenshot retry.png\n+1 tap 200 230\n"
                      "+300 screenshot revived.png\n+2 quit\n"),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    ASSERT_NE(log.find("Screen BattleRetryLayer: "), std::string::npos) << log;
    EXPECT_EQ(Revives(), std::vector<std::string>{"0"}) << "one revive, paid";
    Image fight = Shot("fight.png"), retry = Shot("retry.png"), revived = Shot("revived.png");
    ASSERT_EQ(retry.width, 568);
    EXPECT_TRUE(Near(retry.AtRoot(0, 60), kNavy[0], kNavy[1], kNavy[2])) << "the layer's panel";
    EXPECT_TRUE(Near(retry.AtRoot(-115, -85), kGreen[0], kGreen[1], kGreen[2])) << "the revive button";
    EXPECT_FALSE(Near(revived.AtRoot(0, 60), kNavy[0], kNavy[1], kNavy[2])) << "the layer closed";
    EXPECT_NE(retry.rgba, revived.rgba);
    EXPECT_NE(fight.rgba, retry.rgba);
}
}
