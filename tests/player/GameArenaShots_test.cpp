// The game bundle in the player against a development server of its own, tried as a
// new user: a first run to the user's data, the arena fixture (two squads of units in
// the arena formation and an opponent) merged into the saved state (the player's copy
// and the server's), then the arena's level opened from the home screen: the squads
// load, walk in and fight in auto battle to the end, which the server is told about,
// and the arena's result opens. And the tutorial's boss fight opened from the home
// screen: its entering state, then its scripted fight on its terrain.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include "tests/support/Regex.h"
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace game_bundle_test;

// The colours of the terrains' tiles (the pictures of the art folder the terrain prefabs'
// atlases name), in buckets of 8 per channel; empty when the bundle has the generated art.
const std::set<uint32_t>& TerrainTileColours()
{
    static const std::set<uint32_t> colours = [] {
        std::set<uint32_t> seen;
        if (std::string(VANTA_ART_DIR).empty())
            return seen;
        std::set<std::string> files;
        const vanta::test::Regex file(R"((terrain/[A-Za-z0-9_./-]+\.png))");
        for (const auto& entry : std::filesystem::directory_iterator(VANTA_TERRAIN_PREFABS))
        {
            const std::string text = vanta::test::ReadFile(entry.path().string());
            for (const std::vector<std::string>& it : file.FindAll(text))
                files.insert(it[1]);
        }
        for (const std::string& name : files)
        {
            int w = 0, h = 0;
            std::vector<uint8_t> rgba;
            if (!vanta::test::DecodePng(std::string(VANTA_ART_DIR) + "/" + name, w, h, rgba))
                continue;
            for (size_t i = 0; i + 3 < rgba.size(); i += 4)
                if (rgba[i + 3] >= 128)
                    seen.insert(uint32_t(rgba[i] >> 3) << 10 | uint32_t(rgba[i + 1] >> 3) << 5 | (rgba[i + 2] >> 3));
        }
        return seen;
    }();
    return colours;
}

// Whether the patch of 16 x 16 root units at (x, y) shows the terrain's tiles: with the
// generated art its flat colour (r, g, b); with the art set more than six colours, at
// least three quarters of the pixels near a colour of the tiles (within one bucket, as
// filtering blends neighbours), which a loading screen or a popup over the arena is not.
bool ShowsTerrain(const Image& shot, int x, int y, int r, int g, int b)
{
    const std::set<uint32_t>& tiles = TerrainTileColours();
    if (tiles.empty())
        return Near(shot.AtRoot(x, y), r, g, b);
    std::set<uint32_t> seen;
    int near = 0;
    for (int dy = 0; dy < 16; ++dy)
        for (int dx = 0; dx < 16; ++dx)
        {
            const uint8_t* p = shot.AtRoot(x + dx, y - dy);
            seen.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            bool found = false;
            for (int br = -1; br <= 1 && !found; ++br)
                for (int bg = -1; bg <= 1 && !found; ++bg)
                    for (int bb = -1; bb <= 1 && !found; ++bb)
                    {
                        const int cr = (p[0] >> 3) + br, cg = (p[1] >> 3) + bg, cb = (p[2] >> 3) + bb;
                        found = cr >= 0 && cg >= 0 && cb >= 0 && cr < 32 && cg < 32 && cb < 32 &&
                                tiles.count(uint32_t(cr) << 10 | uint32_t(cg) << 5 | uint32_t(cb)) != 0;
                    }
            near += found;
        }
    return seen.size() > 6 && near * 4 >= 16 * 16 * 3;
}

class GameArenaShotsTest : public GameBundleShotsTest
{
protected:
    int RunArena(const std::string& input)
    {
        const std::string script = m_Temp / "input.txt";
        std::ofstream(script) << input;
        // The game's own log lines (the battle states' entries and exits) on the console.
        setenv("VANTA_GAME_LOG", "info", 1);
        const int status =
            vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_GAME_BUNDLE, "--run-dir", m_Temp / "run",
                                        "--home", m_Temp / "home", "--scale", "1", "--seconds", "240",
                                        "--max-wall-seconds", "900", "--input", script, "--url-map-file",
                                        m_Ready + ".url-map"},
                                       m_Temp / "run.log");
        unsetenv("VANTA_GAME_LOG");
        return status;
    }
    void Merge(const std::string& state)
    {
        ASSERT_EQ(vanta::test::RunProgram({VANTA_MASTERDATA_CHECK,
                                           std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt",
                                           "--merge-state", state, VANTA_PLAYER_FIXTURES "/arena.json"},
                                          m_Temp / "merge.log"),
                  0)
            << state << ": " << vanta::test::ReadFile(m_Temp / "merge.log");
    }
    // The lines of the server's request record that name the path.
    std::vector<std::string> Requests(const std::string& path)
    {
        std::vector<std::string> lines;
        std::ifstream in(m_Temp / "state/requests.jsonl");
        for (std::string line; std::getline(in, line);)
            if (line.find(path) != std::string::npos)
                lines.push_back(line);
        return lines;
    }
};

TEST_F(GameArenaShotsTest, TheArenaFightsToItsEndTellsTheServerAndShowsItsResult)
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
    EXPECT_GT(serverCopies, 0);
    // The server ends only an arena battle it started; the arena screen that asks it
    // to is not in the game yet, so the server's switch starts the account's battle.
    std::string key;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_Temp / "state/objects/morva-state/states"))
        if (const std::string name = entry.path().filename().string(); name.rfind("pk-", 0) == 0 &&
                                                                      name.find('_') == std::string::npos)
            key = name;
    ASSERT_FALSE(key.empty());
    httplib::Client server("127.0.0.1", m_Port);
    auto started = server.Post(("/_dev/account/" + key).c_str(), R"({"started_battle": "arena"})", "application/json");
    ASSERT_TRUE(started);
    ASSERT_EQ(started->status, 200);
    ASSERT_EQ(RunArena("log:\"MainScreen is loaded successfully!\"+60 load-level PVPScene\n"
                       "log:\"ComBatFlowStateTask->onEnterFlow\"+500 screenshot field-1.png\n"
                       "+100 screenshot field-2.png\n"
                       "+100 screenshot field-3.png\n"
                       "+100 screenshot field-4.png\n"
                       "+100 screenshot fight.png\n"
                       "+100 screenshot field-5.png\n"
                       "log:\"End Battle json is \"+180 screenshot result.png\n+2 quit\n"),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    const size_t enter = log.find("[INFO]EnteringArenaStateTask->onEnterFlow: on enter task");
    const size_t exit = log.find("[INFO]EnteringArenaStateTask->onExitFlow: on exit task");
    const size_t combat = log.find("[INFO]ComBatFlowStateTask->onEnterFlow: on enter task");
    const size_t end = log.find("End Battle json is ");
    ASSERT_NE(enter, std::string::npos) << log;
    ASSERT_NE(exit, std::string::npos) << log;
    ASSERT_NE(combat, std::string::npos) << log;
    ASSERT_NE(end, std::string::npos) << log;
    EXPECT_LT(enter, exit);
    EXPECT_LT(exit, combat);
    EXPECT_LT(combat, end);
    // The end of the battle reached the server once, with the arena's data.
    const std::vector<std::string> ends = Requests("base/arena/end_battle/");
    ASSERT_EQ(ends.size(), 1u);
    for (const char* key : {"arena_result", "arena_record", "formation_arena", "total_damage"})
        EXPECT_NE(ends[0].find(key), std::string::npos) << key << ": " << ends[0];
    // A knock-out of either side (1, 2) or the time limit's outcome (5, 6).
    const size_t at = ends[0].find("arena_result");
    ASSERT_NE(at, std::string::npos);
    const size_t digit = ends[0].find_first_of("0123456789", at);
    ASSERT_NE(digit, std::string::npos);
    const char outcome = ends[0][digit];
    EXPECT_TRUE(outcome == '1' || outcome == '2' || outcome == '5' || outcome == '6') << ends[0];
    Image fight = Shot("fight.png");
    Image result = Shot("result.png");
    ASSERT_EQ(fight.width, 568);
    // Well into the fight the loading screen has gone: the arena's sky and ground, the
    // squads and the countdown over them. A heroic rush's cut-in shows only its units
    // against black, and the arena's rushes come often: of the shots a second apart
    // around it, those between rushes show the field.
    int fields = 0;
    for (const char* name : {"field-1.png", "field-2.png", "field-3.png", "field-4.png", "fight.png", "field-5.png"})
    {
        Image shot = Shot(name);
        fields += ShowsTerrain(shot, -200, 100, 76, 102, 140) && ShowsTerrain(shot, -200, -50, 117, 97, 61);
    }
    EXPECT_GT(fields, 0) << "the arena's sky and ground";
    EXPECT_GT(Colours(fight), 8) << "the squads and the countdown";
    // The result opens over the arena at the centre.
    EXPECT_FALSE(ShowsTerrain(result, 0, 0, 76, 102, 140)) << "the arena's result";
    EXPECT_GT(Colours(result), 8);
}
}

namespace
{
// The tutorial's boss fight opened from the home screen by a player past the tutorial:
// its entering state, then its scripted fight, with the five players and the boss on the screen.
TEST_F(GameArenaShotsTest, TheBossFightEntersThenFightsItsScriptWithFivePlayersAndTheBoss)
{
    PassTutorial();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(RunArena("log:\"MainScreen is loaded successfully!\"+60 load-level BossFightTutorialScene\n"
                       "log:\"EnteringBossFightTask->onExitFlow\"+600 screenshot boss-early.png\n"
                       "+300 screenshot boss-late.png\n+2 quit\n"),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    const size_t enter = log.find("[INFO]EnteringBossFightTask->onEnterFlow: on enter task");
    const size_t exit = log.find("[INFO]EnteringBossFightTask->onExitFlow: on exit task");
    const size_t combat = log.find("[INFO]ComBatFlowStateTask->onEnterFlow: on enter task");
    ASSERT_NE(enter, std::string::npos) << log;
    ASSERT_NE(exit, std::string::npos) << log;
    ASSERT_NE(combat, std::string::npos) << log;
    EXPECT_LT(enter, exit);
    EXPECT_LT(exit, combat);
    Image early = Shot("boss-early.png");
    Image late = Shot("boss-late.png");
    ASSERT_EQ(early.width, 568);
    ASSERT_EQ(late.width, 568);
    // The fight under the sky and on the ground of its terrain, its units on the move:
    // the two shots differ.
    int differing = 0;
    for (const Image* shot : {&early, &late})
    {
        EXPECT_TRUE(ShowsTerrain(*shot, -200, 100, 76, 102, 140)) << "the sky";
        EXPECT_TRUE(ShowsTerrain(*shot, -250, -80, 117, 97, 61)) << "the ground";
        EXPECT_GT(Colours(*shot), 8) << "the units";
    }
    for (int y = -150; y <= 150; y += 10)
        for (int x = -270; x <= 270; x += 10)
            differing += !Near(early.AtRoot(x, y), late.AtRoot(x, y)[0], late.AtRoot(x, y)[1], late.AtRoot(x, y)[2]);
    EXPECT_GT(differing, 0);
}
}
