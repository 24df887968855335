// The game bundle in the player against a development server of its own, tried as a
// new user on the road into the first quest with squads of their own making: a first
// run to the user's data, the quest fixture with its squads emptied merged into the saved
// state, then the home map's current node, the dungeon confirmation's battle button, the
// squad-editing popup, its sort popup sorting by HP, three units tapped into the squad
// and its confirm into the battle scene.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
using namespace game_bundle_test;

class GameUnitSelectShotsTest : public GameBundleShotsTest
{
protected:
    int RunLong(const std::string& input) { return Run(input, 100); }
};

TEST_F(GameUnitSelectShotsTest, ThreeTappedUnitsGoIntoTheBattleSortedByHp)
{
    EchoGameWarnings();
    ASSERT_EQ(Run("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n"), 0) << Log();
    ASSERT_EQ(vanta::test::RunProgram({VANTA_MASTERDATA_CHECK, std::string(VANTA_GAME_BUNDLE) +
                                                                   "/Data/deployment-settings.txt",
                                       "--merge-state", m_Temp / "home/Documents/State/gameState",
                                       VANTA_PLAYER_FIXTURES "/s1_empty_squads.json"},
                                      m_Temp / "merge.log"),
              0)
        << vanta::test::ReadFile(m_Temp / "merge.log");
    ASSERT_EQ(RunLong("log:\"EarlyBirdPopup shown\"+60 tap 520 50\n+60 tap 521 98\n"
                      "+60 tap 140 200\n+120 tap 470 285\n+120 screenshot popup.png\n"
                      "+1 tap 50 290\n+60 screenshot sort.png\n+1 tap 200 120\n+1 tap 284 270\n"
                      "+60 screenshot sorted.png\n+1 tap 120 250\n+60 tap 190 250\n+60 tap 260 250\n"
                      "+60 screenshot squad.png\n+1 tap 510 290\n"
                      "log:\"BattleScene is loaded successfully!\"+60 screenshot battle.png\n"
                      "+1 lifecycle background\n+30 quit\n"),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    for (const char* slot : {"Slot Index: 0", "Slot Index: 1", "Slot Index: 2"})
        EXPECT_NE(log.find(slot), std::string::npos) << slot << " filled";
    EXPECT_NE(log.find("BattleScene is loaded successfully!"), std::string::npos) << log;
    const std::vector<Image> shots = ReadableShots({"popup.png", "sort.png", "sorted.png", "squad.png", "battle.png"});
    EXPECT_TRUE(Near(shots[0].AtRoot(226, -130), kGreen[0], kGreen[1], kGreen[2])) << "the confirm button";
    EXPECT_TRUE(Near(shots[1].AtRoot(0, -110), kGreen[0], kGreen[1], kGreen[2])) << "the sort popup's OK";

    // The saved state: squad 0 of the three units, the most HP first (3902's 102), led by the
    // fixture's leader; energy paid; the quest's start record.
    ASSERT_EQ(vanta::test::RunProgram({VANTA_MASTERDATA_CHECK, std::string(VANTA_GAME_BUNDLE) +
                                                                   "/Data/deployment-settings.txt",
                                       "--state", m_Temp / "home/Documents/State/gameState"},
                                      m_Temp / "state.json"),
              0);
    const std::string state = vanta::test::ReadFile(m_Temp / "state.json");
    EXPECT_NE(state.find("\"formation\":[[102,101,103,0,0,0]"), std::string::npos) << state.substr(0, 2000);
    EXPECT_NE(state.find("\"curr_leader\":[101,"), std::string::npos);
    EXPECT_EQ(state.find("\"energy\":{\"_id\":1,\"ft\":300,\"val\":21,"), std::string::npos) << "energy lowered";
    EXPECT_NE(state.find("\"curr-level\":{\"quest-temp-data\":{\"quest-id\":10001}"), std::string::npos);
}
}
