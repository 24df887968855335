// The game bundle in the player against a development server of its own, tried as a
// new user: the first run to the home screen, then a player just past the tutorial's
// two summons (the zone battle fixture merged into both copies of the saved state)
// plays the first zone battle with content/input/zone-battle.txt: the squad
// confirmation's picks and drag, the battle's story, combo popup, heroic rush and
// combo, the reward, the closing story and the daily login; a third run starts past
// the tutorial.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace game_bundle_test;

int Colours(const Image& image)
{
    std::set<uint32_t> seen;
    for (int y = -150; y <= 150; y += 10)
        for (int x = -270; x <= 270; x += 10)
        {
            const uint8_t* p = image.AtRoot(x, y);
            seen.insert(p[0] << 16 | p[1] << 8 | p[2]);
        }
    return static_cast<int>(seen.size());
}

// The first of the lines missing from the log in this order ("" when all are there).
std::string MissingInOrder(const std::string& log, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines)
    {
        at = log.find(line, at);
        if (at == std::string::npos)
            return line;
        at += line.size();
    }
    return "";
}

// Lines of the log that report a fault: errors, warnings, exceptions (the driver's
// extension list, which names GL_KHR_no_error, is none).
std::vector<std::string> FaultLines(const std::string& log)
{
    std::vector<std::string> faults;
    size_t start = 0;
    while (start < log.size())
    {
        size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        std::string line = log.substr(start, end - start);
        std::string lower = line;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.find("gl_khr_no_error") == std::string::npos &&
            (lower.find("error") != std::string::npos || lower.find("warning") != std::string::npos ||
             lower.find("exception") != std::string::npos))
            faults.push_back(line);
        start = end + 1;
    }
    return faults;
}

class GameTutorialBattleShotsTest : public GameBundleShotsTest
{
protected:
    int RunFor(const std::string& input, const char* seconds)
    {
        const std::string script = m_Temp / "input.txt";
        std::ofstream(script) << input;
        return vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_GAME_BUNDLE, "--run-dir", m_Temp / "run",
                                        "--home", m_Temp / "home", "--scale", "1", "--seconds", seconds, "--input",
                                        script, "--url-map-file", m_Ready + ".url-map"},
                                       m_Temp / "run.log");
    }
    // The saved states: the player's and the server's copies.
    std::vector<std::string> States()
    {
        std::vector<std::string> states{m_Temp / "home/Documents/State/gameState"};
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_Temp / "state/objects/morva-state/states"))
            if (entry.is_regular_file())
                states.push_back(entry.path().string());
        return states;
    }
    std::string Settings() { return std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt"; }
    // The saved state as JSON.
    std::string Decoded(const std::string& state)
    {
        EXPECT_EQ(vanta::test::RunProgram({VANTA_MASTERDATA_CHECK, Settings(), "--state", state}, m_Temp / "state.json"),
                  0)
            << state;
        return vanta::test::ReadFile(m_Temp / "state.json");
    }
};

TEST_F(GameTutorialBattleShotsTest, ANewPlayerPlaysTheFirstZoneBattleToTheTutorialsEnd)
{
    ASSERT_EQ(RunFor(vanta::test::ReadFile(VANTA_FIRST_RUN_INPUT), "900"), 0) << Log();
    ASSERT_NE(Log().find("[MainSceneSeqState] OnEnterMainScreen() Id: 3"), std::string::npos) << Log();
    for (const std::string& state : States())
        ASSERT_EQ(vanta::test::RunProgram({VANTA_MASTERDATA_CHECK, Settings(), "--merge-state", state,
                                           VANTA_PLAYER_FIXTURES "/zone_battle.json"},
                                          m_Temp / "merge.log"),
                  0)
            << state << ": " << vanta::test::ReadFile(m_Temp / "merge.log");

    ASSERT_EQ(RunFor(vanta::test::ReadFile(VANTA_ZONE_BATTLE_INPUT), "300"), 0) << Log();
    std::string log = Log();
    EXPECT_EQ(MissingInOrder(log, {"[TutorialService]: InitTutorialCheckpoint - 4", "[Oldharth1BattleCPState] OnEnterState()",
                                   "[BattleConfirmSeqState] - OnUnitSwipSuccess!", "Triggering Checkpoint : 5",
                                   "[BattleRewardSeqState] - Enter battle reward state",
                                   "[Oldharth1CPState] Completed Oldharth 1 CP State CheckPoint!!!",
                                   "[EndTutorialCPState]: 5",
                                   "Tutorial is completed, but trigger tutorial may still appear!",
                                   "[Idle] - Checkpoint is completed!", "DailyLoginPopup ready"}),
              "")
        << log;
    EXPECT_EQ(FaultLines(log), std::vector<std::string>());

    const char* names[] = {"confirm", "battle", "reward", "story", "daily"};
    std::vector<Image> shots;
    for (const char* name : names)
        shots.push_back(Shot(std::string("shots/") + name + ".png"));
    for (size_t i = 0; i < shots.size(); ++i)
    {
        ASSERT_EQ(shots[i].width, 568) << names[i];
        EXPECT_GT(Colours(shots[i]), 3) << names[i] << " is not flat";
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(shots[i].rgba, shots[j].rgba) << names[i] << " " << names[j];
    }

    // Both copies of the state hold the tutorial's end.
    for (const std::string& state : States())
    {
        const std::string json = Decoded(state);
        for (const char* entry : {"\"tutorial-step\":30", "\"tutorial_trigger_point_5\":1",
                                  "\"tutorial_trigger_point_50\":1"})
            EXPECT_NE(json.find(entry), std::string::npos) << state << " lacks " << entry;
    }

    // A later run starts past the tutorial and reaches the home screen.
    ASSERT_EQ(RunFor("log:\"MainScreen is loaded successfully!\"+60 quit\n", "120"), 0) << Log();
    log = Log();
    EXPECT_EQ(MissingInOrder(log, {"[TutorialService]: InitTutorialCheckpoint - 30", "MainScreen is loaded successfully!"}),
              "")
        << log;
    EXPECT_EQ(log.find("Exception"), std::string::npos);
    EXPECT_EQ(log.find("[MainSceneSeqState] OnEnterMainScreen()"), std::string::npos) << "no tutorial step is left";
}
}
