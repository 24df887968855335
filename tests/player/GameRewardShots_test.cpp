// The game bundle in the player against a development server of its own, tried as a
// new user on the whole quest road: a first run to the user's data, the quest fixture
// merged into the saved state (the player's copy and the server's), then the home map's
// current node, the dungeon confirmation's battle button, the squad popup's confirm, the
// first quest fought with auto battle, the reward screen of the won quest (its rewards and
// the squad's experience row) and its home button back to the home screen; the dungeon
// confirmation is caught scaling open.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace game_bundle_test;

class GameRewardShotsTest : public GameBundleShotsTest
{
protected:
    int RunRoad(const std::string& input)
    {
        const std::string script = m_Temp / "input.txt";
        std::ofstream(script) << input;
        return vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_GAME_BUNDLE, "--run-dir", m_Temp / "run",
                                        "--home", m_Temp / "home", "--scale", "1", "--seconds", "150",
                                        "--max-wall-seconds", "900", "--input", script, "--url-map-file",
                                        m_Ready + ".url-map"},
                                       m_Temp / "run.log");
    }
    void Merge(const std::string& state)
    {
        ASSERT_EQ(vanta::test::RunProgram({VANTA_MASTERDATA_CHECK,
                                           std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt",
                                           "--merge-state", state, VANTA_PLAYER_FIXTURES "/s1.json"},
                                          m_Temp / "merge.log"),
                  0)
            << state << ": " << vanta::test::ReadFile(m_Temp / "merge.log");
    }
};

TEST_F(GameRewardShotsTest, AWonFirstQuestShowsItsRewardsAndTheirHomeButtonLeadsHome)
{
    EchoGameWarnings();
    // A new user owns no unit until the tutorial: the quest fixture (past it, three units
    // in squad 0) goes into both copies of the first run's state, or the server's older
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
    // The early-bird offer opens over the news popup; both close at the same corner. The
    // battle level starts in auto battle, so the road taps nothing in the battle: a tap on
    // the auto button would switch it off, and whether the loading screen still covers the
    // button after a given number of frames depends on the machine's load.
    ASSERT_EQ(RunRoad("log:\"EarlyBirdPopup shown\"+60 tap 520 50\n+60 tap 521 98\n+60 screenshot home.png\n"
                      "+1 tap 140 200\n+6 screenshot opening.png\n+114 screenshot confirm.png\n+1 tap 470 285\n+120 screenshot squad.png\n"
                      "+1 tap 510 290\n"
                      "log:\"BattleScene is loaded successfully!\"+720 screenshot battle.png\n"
                      "log:\"OnAnimationFinishPlayingEvent!\"+180 screenshot reward.png\n+1 tap 400 290\n"
                      "+900 screenshot back.png\n+2 quit\n"),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    // The road's lines in order, the home screen loaded again after the reward.
    size_t at = 0;
    for (const char* line : {"MainScreen is loaded successfully!", "BattleScene is loaded successfully!",
                             "OnAnimationFinishPlayingEvent!", "MainScreen is loaded successfully!"})
    {
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << " in order";
        ++at;
    }
    const char* names[] = {"home.png", "confirm.png", "squad.png", "battle.png", "reward.png", "back.png"};
    std::vector<Image> shots;
    for (const char* name : names)
    {
        shots.push_back(Shot(name));
        ASSERT_EQ(shots.back().width, 568) << name;
        EXPECT_GT(Colours(shots.back()), 3) << name << " is not one colour";
    }
    for (size_t i = 1; i < shots.size(); ++i)
        EXPECT_NE(shots[i].rgba, shots[i - 1].rgba) << names[i] << " differs from " << names[i - 1];
    EXPECT_TRUE(Near(shots[2].AtRoot(226, -130), kGreen[0], kGreen[1], kGreen[2])) << "the squad popup's confirm";
    EXPECT_TRUE(Near(shots[4].AtRoot(96, -140), kGreen[0], kGreen[1], kGreen[2])) << "the reward's home button";
    // The dungeon confirmation caught scaling open: its battle button not yet where it
    // comes to rest.
    const Image opening = Shot("opening.png");
    EXPECT_TRUE(Near(shots[1].AtRoot(146, -140), kGreen[0], kGreen[1], kGreen[2])) << "the confirmation's battle button";
    EXPECT_FALSE(Near(opening.AtRoot(146, -140), kGreen[0], kGreen[1], kGreen[2])) << "still scaling open";
    EXPECT_NE(opening.rgba, shots[1].rgba);
    // The reward's squad row: a card per unit of the three, none beyond.
    for (int unit = 0; unit < 3; ++unit)
        EXPECT_TRUE(Near(shots[4].AtRoot(-115 + 55 * unit, -70), 41, 51, 97)) << "unit card " << unit;
    EXPECT_FALSE(Near(shots[4].AtRoot(-115 + 55 * 3, -70), 41, 51, 97)) << "no fourth card";
    // The first two units' thumbnails over their cards (the third unit has no art); a
    // texture drawn behind its card's sprites would leave the card's navy there.
    for (int unit = 0; unit < 2; ++unit)
        EXPECT_FALSE(Near(shots[4].AtRoot(-137 + 55 * unit, -50), 41, 51, 97)) << "unit icon " << unit;

    // The saved state: the quest paid its 5 energy, the map's current node is the second
    // dungeon, and the first dungeon's 25 experience leaves the player below level 2 (60).
    ASSERT_EQ(vanta::test::RunProgram({VANTA_MASTERDATA_CHECK,
                                       std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt", "--state",
                                       m_Temp / "home/Documents/State/gameState"},
                                      m_Temp / "state.json"),
              0);
    const std::string state = vanta::test::ReadFile(m_Temp / "state.json");
    EXPECT_NE(state.find("\"exp\":25,"), std::string::npos) << state.substr(0, 2000);
    EXPECT_NE(state.find("\"lvl\":1,"), std::string::npos);
    EXPECT_NE(state.find("\"cur_normal_node\":10002"), std::string::npos);
    EXPECT_NE(state.find("\"energy\":{\"_id\":1,\"ft\":300,\"val\":16,"), std::string::npos) << "energy paid";
}
}
