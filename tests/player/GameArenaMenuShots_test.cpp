// The arena's road in the game bundle as a new user would take it: past the tutorial at the
// arena's unlock level with an arena squad, the home's arena door opens the arena menu with
// the server's opponents, the first card's fight button its confirmation, the battle button
// the battle against the seeded opponent; its result's taps lead back to the arena menu.
#include "tests/player/GameBundleShotsSupport.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace
{
using namespace game_bundle_test;

class GameArenaMenuShotsTest : public GameBundleShotsTest
{
protected:
    void SetUp() override
    {
        m_Ready = m_Temp / "ready";
        ASSERT_EQ(vanta::test::RunProgram({VANTA_DEVSERVER, "--port", "0", "--state", m_Temp / "state", "--settings",
                                           std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt", "--seed",
                                           VANTA_DEVSERVER_SEEDS, "--content", VANTA_GAME_DLC, "--ready-file", m_Ready,
                                           "--detach"},
                                          m_Temp / "devserver.log"),
                  0)
            << vanta::test::ReadFile(m_Temp / "devserver.log");
        std::ifstream ready(m_Ready);
        ready >> m_Port;
        ASSERT_GT(m_Port, 0);
    }
    void TearDown() override
    {
        // VANTA_KEEP_SHOTS=DIR keeps the run's shots and console for a person to look at.
        if (const char* keep = std::getenv("VANTA_KEEP_SHOTS"); keep && std::filesystem::exists(std::string(m_Temp / "run/out")))
        {
            std::filesystem::create_directories(keep);
            std::filesystem::copy(std::string(m_Temp / "run/out"), keep,
                                  std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
            std::filesystem::copy_file(std::string(m_Temp / "run.log"), std::string(keep) + "/run.log",
                                       std::filesystem::copy_options::overwrite_existing);
        }
        GameBundleShotsTest::TearDown();
    }
    int RunArena(const std::string& input, int seconds)
    {
        const std::string script = m_Temp / "input.txt";
        std::ofstream(script) << input;
        // The game's own log lines (its screens' and requests' entries) on the console.
        setenv("VANTA_GAME_LOG", "info", 1);
        const int status = vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_GAME_BUNDLE, "--run-dir", m_Temp / "run",
                                        "--home", m_Temp / "home", "--scale", "1", "--seconds", std::to_string(seconds),
                                        "--max-wall-seconds", "900", "--input", script, "--url-map-file",
                                        m_Ready + ".url-map"},
                                       m_Temp / "run.log");
        unsetenv("VANTA_GAME_LOG");
        return status;
    }
    // The game-server paths the server recorded, in order.
    std::vector<std::string> Paths()
    {
        std::vector<std::string> out;
        std::ifstream in(m_Temp / "state/requests.jsonl");
        for (std::string line; std::getline(in, line);)
        {
            size_t at = line.find("\"path\":\"");
            if (at == std::string::npos)
                continue;
            at += 8;
            std::string path = line.substr(at, line.find('"', at) - at);
            path.erase(0, path.find_first_not_of('/'));
            out.push_back(path.substr(0, path.find('?')));
        }
        return out;
    }
    static int Count(const std::string& text, const std::string& part)
    {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++n;
        return n;
    }
};

TEST_F(GameArenaMenuShotsTest, TheArenaDoorLeadsThroughTheMenuAndTheBattleBackToTheMenu)
{
    ASSERT_EQ(RunArena("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n", 30), 0) << Log();
    MergeIntoEveryCopy({VANTA_PLAYER_FIXTURES "/arena_menu.json"});
    // The home screen first offers the early bird (its close over (520, 50)).
    ASSERT_EQ(RunArena("log:\"EarlyBirdPopup shown\"+120 tap 520 50\n+180 tap 520 290\n"
                       "log:\"PVPArenaScene is loaded successfully!\"+300 screenshot menu.png\n"
                       "+1 tap 470 110\n+120 screenshot confirm.png\n+1 tap 284 260\n"
                       "log:\"PVPScene is loaded successfully!\"+6600 screenshot result.png\n"
                       "+1 tap 284 160\n+60 tap 284 160\n+60 tap 284 160\n+600 quit\n",
                       300),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_EQ(Count(log, "PVPArenaScene is loaded successfully!"), 2) << "the menu, then again after the result";
    ReadableShots({"menu.png", "confirm.png", "result.png"});
    const std::vector<std::string> paths = Paths();
    const auto main = std::find(paths.begin(), paths.end(), "base/arena/main/");
    ASSERT_NE(main, paths.end());
    const auto start = std::find(main, paths.end(), "base/arena/start_battle/");
    ASSERT_NE(start, paths.end()) << "the start after the menu's main";
    EXPECT_NE(std::find(start, paths.end(), "base/arena/end_battle/"), paths.end()) << "the end after the start";
}

// The menu's rankings button opens the rankings (overall first, then the league rewards'
// tab); after closing them the records button opens the battle records.
TEST_F(GameArenaMenuShotsTest, TheMenuOpensTheRankingsTheirRewardsAndTheRecords)
{
    ASSERT_EQ(RunArena("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n", 30), 0) << Log();
    MergeIntoEveryCopy({VANTA_PLAYER_FIXTURES "/arena_menu.json"});
    ASSERT_EQ(RunArena("log:\"EarlyBirdPopup shown\"+120 tap 520 50\n+180 tap 520 290\n"
                       "log:\"PVPArenaScene is loaded successfully!\"+300 tap 60 290\n+240 screenshot ranking.png\n"
                       "+1 tap 420 60\n+60 screenshot rewards.png\n+1 tap 470 30\n+60 tap 130 290\n"
                       "+240 screenshot records.png\n+60 quit\n",
                       120),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    ReadableShots({"ranking.png", "rewards.png", "records.png"});
    const std::vector<std::string> paths = Paths();
    for (const char* path : {"base/arena/get_arena_overall_ranking/", "base/arena/get_arena_friends_ranking/",
                             "base/arena/battle_log/"})
        EXPECT_NE(std::find(paths.begin(), paths.end(), path), paths.end()) << path;
}

// The menu's squad widget as a player uses it: the leader button puts arrows over the
// squad's units, a tap on the second picks it (the formation is sent), and an empty slot's
// "+" opens the arena's unit selection.
TEST_F(GameArenaMenuShotsTest, TheSquadWidgetPicksALeaderAndOpensTheUnitSelection)
{
    ASSERT_EQ(RunArena("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n", 30), 0) << Log();
    MergeIntoEveryCopy({VANTA_PLAYER_FIXTURES "/arena_menu.json"});
    // The slots along view row 206, 32 points apart around x 171; the leader button at (231, 244).
    ASSERT_EQ(RunArena("log:\"EarlyBirdPopup shown\"+120 tap 520 50\n+180 tap 520 290\n"
                       "log:\"PVPArenaScene is loaded successfully!\"+300 tap 231 244\n+30 screenshot leader.png\n"
                       "+1 tap 123 206\n+60 screenshot picked.png\n+1 tap 219 206\n+180 screenshot select.png\n"
                       "+60 quit\n",
                       120),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    // The unit selection asks for its title when it opens ("Arena squad").
    EXPECT_NE(log.find("queried value for key ARENA_SQUADSETUP_TEXT"), std::string::npos) << "the unit selection opened";
    ReadableShots({"leader.png", "picked.png", "select.png"});
    const std::vector<std::string> paths = Paths();
    const auto main = std::find(paths.begin(), paths.end(), "base/arena/main/");
    ASSERT_NE(main, paths.end());
    EXPECT_NE(std::find(main, paths.end(), "base/arena/update_formation/"), paths.end())
        << "the picked leader's formation is sent";
}

// A tap on a unit of the menu's squad, outside the leader mode, opens the arena's unit
// selection over the menu; the squad keeps its unit (no formation is sent).
TEST_F(GameArenaMenuShotsTest, ATapOnASquadUnitOpensTheArenasUnitSelection)
{
    ASSERT_EQ(RunArena("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n", 30), 0) << Log();
    MergeIntoEveryCopy({VANTA_PLAYER_FIXTURES "/arena_menu.json"});
    ASSERT_EQ(RunArena("log:\"EarlyBirdPopup shown\"+120 tap 520 50\n+180 tap 520 290\n"
                       "log:\"PVPArenaScene is loaded successfully!\"+300 screenshot squad.png\n"
                       "+1 tap 91 206\n+180 screenshot unit_select.png\n+60 quit\n",
                       90),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    const size_t opened = log.find("Screen UnitSelectPopup:");
    ASSERT_NE(opened, std::string::npos) << "the unit selection opened";
    const std::string line = log.substr(opened, log.find('\n', opened) - opened);
    EXPECT_NE(line.find("\"Arena squad\""), std::string::npos) << "the arena's: " << line;
    ReadableShots({"squad.png", "unit_select.png"});
    const std::vector<std::string> paths = Paths();
    EXPECT_EQ(std::find(paths.begin(), paths.end(), "base/arena/update_formation/"), paths.end())
        << "the tap takes no unit out of the squad";
}
}
