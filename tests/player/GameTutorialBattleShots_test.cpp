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

// Lines of the log that report a fault: errors, warnings, exceptions (the driver's
// extension list, which names GL_KHR_no_error, is none). The reward scene's finish line
// is a warning of the game's own on every battle's way: its entry is none.
std::vector<std::string> FaultLines(const std::string& log)
{
    std::vector<std::string> faults;
    size_t start = 0;
    bool finishEntry = false; // within the finish line's entry, up to its position line
    while (start < log.size())
    {
        size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        std::string line = log.substr(start, end - start);
        if (line == "OnAnimationFinishPlayingEvent!")
            finishEntry = true;
        if (finishEntry)
        {
            finishEntry = line.rfind("(Filename:", 0) != 0;
            start = end + 1;
            continue;
        }
        std::string lower = line;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The game service holds no achievement for a new player, which its manager
        // logs with this text at each sign-in; the signed-in user's profile image is a new
        // default-format (ARGB32) texture, which the GL ES 3 device uploads converted.
        // The game logger's own warnings, echoed for the tutorial's progress lines the
        // test reads, are no fault of the run.
        if (line.rfind("[Warning]", 0) == 0)
        {
            start = end + 1;
            continue;
        }
        // A combo without an impact clip is told by the sound service, as the attack
        // records hand it every clip they have, none too.
        if (line.rfind("[WARNING]MorvaSoundService->playBattleSound: input clip is null", 0) == 0)
        {
            start = end + 1;
            continue;
        }
        if (lower.find("gl_khr_no_error") == std::string::npos && line.find("Error: no achievements found") == std::string::npos &&
            line != "WARNING: no native support for texture format 5, converting to 4!" &&
            (lower.find("error") != std::string::npos || lower.find("warning") != std::string::npos ||
             lower.find("exception") != std::string::npos))
            faults.push_back(line);
        start = end + 1;
    }
    return faults;
}

// The game's warnings (the tutorial's progress, which the test reads) are echoed to the
// console.
class GameTutorialBattleShotsTest : public GameBundleShotsTest
{
protected:
    void SetUp() override
    {
        setenv("VANTA_GAME_LOG", "warning", 1);
        GameBundleShotsTest::SetUp();
    }
    void TearDown() override
    {
        GameBundleShotsTest::TearDown();
        unsetenv("VANTA_GAME_LOG");
    }
};

TEST_F(GameTutorialBattleShotsTest, ANewPlayerPlaysTheFirstZoneBattleToTheTutorialsEnd)
{
    ASSERT_EQ(Run(vanta::test::ReadFile(VANTA_FIRST_RUN_INPUT), 900), 0) << Log();
    ASSERT_NE(Log().find("[MainSceneSeqState] OnEnterMainScreen() Id: 3"), std::string::npos) << Log();
    MergeIntoEveryCopy({VANTA_PLAYER_FIXTURES "/zone_battle.json"});
    if (HasFatalFailure())
        return;

    ASSERT_EQ(Run(vanta::test::ReadFile(VANTA_ZONE_BATTLE_INPUT), 300), 0) << Log();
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
    for (const std::string& state : SavedStates())
    {
        const std::string json = StateJson(state);
        for (const char* entry : {"\"tutorial-step\":30", "\"tutorial_trigger_point_5\":1",
                                  "\"tutorial_trigger_point_50\":1"})
            EXPECT_NE(json.find(entry), std::string::npos) << state << " lacks " << entry;
    }

    // A later run starts past the tutorial and reaches the home screen.
    ASSERT_EQ(Run("log:\"MainScreen is loaded successfully!\"+60 quit\n", 120), 0) << Log();
    log = Log();
    EXPECT_EQ(MissingInOrder(log, {"[TutorialService]: InitTutorialCheckpoint - 30", "MainScreen is loaded successfully!"}),
              "")
        << log;
    EXPECT_EQ(log.find("Exception"), std::string::npos);
    EXPECT_EQ(log.find("[MainSceneSeqState] OnEnterMainScreen()"), std::string::npos) << "no tutorial step is left";
}
}
