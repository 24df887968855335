// The game bundle in the player against a development server of its own, tried as a
// new user on the squad road (content/input/squads.txt): a first run to the user's
// data, the unit hub's and the squads fixtures merged into the saved state (the
// player's copy and the server's), then home, the event door, an event's first
// location, the battle setup, its team information, the edit-squad button and the
// squad selection layer: a slot picked, made leader, swapped through the unit selection
// layer with the squad's third unit, the next squad and back.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace game_bundle_test;

class GameSquadShotsTest : public GameBundleShotsTest
{
protected:
    int RunRoad()
    {
        return vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_GAME_BUNDLE, "--run-dir", m_Temp / "run",
                                        "--home", m_Temp / "home", "--scale", "1", "--seconds", "120",
                                        "--max-wall-seconds", "900", "--input", VANTA_SQUAD_ROAD, "--url-map-file",
                                        m_Ready + ".url-map"},
                                       m_Temp / "run.log");
    }
    void Merge(const std::string& state)
    {
        for (const char* fixture : {VANTA_PLAYER_FIXTURES "/units.json", VANTA_PLAYER_FIXTURES "/squads.json"})
            ASSERT_EQ(vanta::test::RunProgram({VANTA_MASTERDATA_CHECK,
                                               std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt",
                                               "--merge-state", state, fixture},
                                              m_Temp / "merge.log"),
                      0)
                << state << " " << fixture << ": " << vanta::test::ReadFile(m_Temp / "merge.log");
    }
};

TEST_F(GameSquadShotsTest, TheBattleSetupsTeamInfoLeadsToTheSquadSelectionLayer)
{
    ASSERT_EQ(Run("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n"), 0) << Log();
    Merge(m_Temp / "home/Documents/State/gameState");
    int serverCopies = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_Temp / "state/objects/morva-state/states"))
        if (entry.is_regular_file())
        {
            Merge(entry.path().string());
            ++serverCopies;
        }
    ASSERT_GT(serverCopies, 0);
    ASSERT_EQ(RunRoad(), 0) << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;

    const char* names[] = {"setup.png",  "teaminfo.png", "carousel.png", "window.png",
                           "select.png", "swapped.png",  "squad2.png",   "closed.png"};
    std::vector<Image> shots;
    for (const char* name : names)
    {
        shots.push_back(Shot(name));
        ASSERT_EQ(shots.back().width, 568) << name;
        EXPECT_GT(Colours(shots.back()), 3) << name << " is not one colour";
    }
    for (size_t i = 1; i < shots.size(); ++i)
        EXPECT_NE(shots[i].rgba, shots[i - 1].rgba) << names[i] << " differs from " << names[i - 1];
    EXPECT_TRUE(Near(shots[0].AtRoot(-250, 120), kGreen[0], kGreen[1], kGreen[2])) << "the team-info button";

    // The second unit made leader, then swapped with the third: the leader change is written
    // with that squad change; the second squad current. The store holds the same.
    ASSERT_EQ(vanta::test::RunProgram({VANTA_MASTERDATA_CHECK,
                                       std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt", "--state",
                                       m_Temp / "home/Documents/State/gameState"},
                                      m_Temp / "state.json"),
              0);
    const std::string state = vanta::test::ReadFile(m_Temp / "state.json");
    EXPECT_NE(state.find("\"formation\":[[105,107,106,0,0,0],[108,0,0,0,0,0],"), std::string::npos)
        << state.substr(0, 2000);
    EXPECT_NE(state.find("\"curr_leader\":[106,108,"), std::string::npos);
    EXPECT_NE(state.find("\"curr_formation\":1,"), std::string::npos);
    for (const char* unit : {"\"105\":{\"_id\":105,\"unit_id\":\"3905\"", "\"106\":{\"_id\":106,\"unit_id\":\"3906\"",
                             "\"107\":{\"_id\":107,\"unit_id\":\"3907\""})
        EXPECT_NE(state.find(unit), std::string::npos) << unit;
    const std::string saved = vanta::test::ReadFile(m_Temp / "home/Documents/State/gameState");
    bool stored = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_Temp / "state/objects/morva-state/states"))
        stored = stored || (entry.is_regular_file() && vanta::test::ReadFile(entry.path().string()) == saved);
    EXPECT_TRUE(stored) << "the store holds the saved state";
}

// The development level after the game's levels: the unit prefab viewer's level loads
// as a script's level load does and shows the typed id over its camera's slate; the
// player's asset lookup answers nothing, so no model is shown and nothing is raised.
TEST_F(GameSquadShotsTest, ThePrefabViewersLevelShowsTheTypedIdAndNoModel)
{
    PassTutorial();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(Run("log:\"MainScreen is loaded successfully!\"+600 load-level UnitPrefabTestScene\n"
                  "+120 screenshot viewer.png\n+2 quit\n"),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_NE(log.find("Loaded level 10: "), std::string::npos) << log;
    Image viewer = Shot("viewer.png");
    ASSERT_EQ(viewer.width, 568);
    EXPECT_GT(Colours(viewer), 1) << "the id over the slate";
    const uint8_t* corner = viewer.AtRoot(-270, 150);
    EXPECT_TRUE(Near(corner, 31, 36, 66)) << int(corner[0]) << " " << int(corner[1]) << " " << int(corner[2]);
}
}
