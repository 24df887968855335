// The game bundle in the player against a development server of its own, tried as a
// new user with the first run's input: the terms, the login, the name (the login gone
// under it), the prologue fight, the wake-up (it leads to the home screen) and the home
// screen's summon step (no news
// over it, the side menu clear of the doors), then a second run that resumes on the
// home screen.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace game_bundle_test;

class FirstRunTutorialShotsTest : public GameBundleShotsTest
{
protected:
    // As Run, with the time a whole first run needs.
    int RunLong(const std::string& input) { return Run(input, 900); }
    // The player as scripts/run.sh starts it without --input: the first run's input
    // beside the resumed run's, at most 900 seconds. The game's warnings (the tutorial's
    // progress) are echoed to the console, where the test reads them.
    int RunShipped()
    {
        setenv("VANTA_GAME_LOG", "warning", 1);
        const int status = vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_GAME_BUNDLE, "--run-dir", m_Temp / "run",
                                        "--home", m_Temp / "home", "--scale", "1", "--seconds", "900", "--input",
                                        VANTA_FIRST_RUN_INPUT, "--input", VANTA_RESUMED_RUN_INPUT, "--url-map-file",
                                        m_Ready + ".url-map"},
                                       m_Temp / "run.log");
        unsetenv("VANTA_GAME_LOG");
        return status;
    }
    // The display-link ticks the run reported, -1 without its closing line.
    int TicksRan()
    {
        const std::string log = Log();
        const size_t at = log.find("\nRan ");
        return at == std::string::npos ? -1 : std::atoi(log.c_str() + at + 5);
    }
};

TEST_F(FirstRunTutorialShotsTest, ANewPlayerPlaysTheTutorialToTheHomeScreenAndASecondRunResumesThere)
{
    ASSERT_EQ(RunShipped(), 0) << Log();
    std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos);
    // Every screen on the way reads as its file was written.
    for (const char* fault : {"is corrupted! Remove it", "different serialization layout"})
        EXPECT_EQ(log.find(fault), std::string::npos) << fault;
    // The name's Done key closes the keyboard; the resumed run's lines stay unused.
    EXPECT_EQ(log.find("key done"), std::string::npos) << log;
    EXPECT_EQ(log.find("Resumed on the home screen"), std::string::npos) << log;
    // The console shows the progress, the driver's extensions and the unused-asset passes,
    // and the tables the bundle lacks, and leaves the details to the system log: the files
    // written, the loader's steps and the raw answers.
    const std::string systemLog = vanta::test::ReadFile(m_Temp / "home/Library/Logs/system.log");
    for (const char* detail : {"File path is ",
                               "GameInitializingProgress Current Count = 1 Total Count = 59", "{\"friend_info\":",
                               "{\"broadcast_inbox\":"})
    {
        EXPECT_EQ(log.find(detail), std::string::npos) << detail;
        EXPECT_NE(systemLog.find(detail), std::string::npos) << detail;
    }
    for (const char* plain : {"GL_OES_", "Unloading ", "UnloadTime: ", "fileData is NULL for file "})
        EXPECT_NE(log.find(plain), std::string::npos) << plain;
    EXPECT_EQ(MissingInOrder(log, {"Renderer: ", "StartScene Configure() called",
                                   "Start Scene GameInitializingProgress Current Count = 59 Total Count = 59",
                                   "Start Scene........ CurrentProgress called for status code Fetched_User_Data",
                                   "UpdateFriendsResponse success", "Loaded level 7: "}),
              "")
        << log;
    // (The terms, the login and the name came between the checkpoint and the resource
    // check: the script waited on each popup's screen line, a line of the game's log, for
    // its shot, and a wait that had failed would have ended the run.)
    EXPECT_EQ(MissingInOrder(log, {"[TutorialService]: InitTutorialCheckpoint - -1",
                                   "StartSceneSeqState ========== Resource Checking time is ",
                                   "[BossFightBattleSeqState] - On Enter Boss Fight Battle Scene",
                                   "[BossBattleCPState] - Ended Boss Battle", "BlackTutorialLayer",
                                   "StoryTellingLayer TUTORIAL_TEXT_0001", "MainScreen is loaded successfully!", "[SettingUpCPState] - End Tutorial", "[MainSceneSeqState] OnEnterMainScreen() Id: 3",
                                   "TutorialArrowLayer PortalButton"}),
              "")
        << log;
    // No unit was chosen on the way: the tutorial's starting unit comes with the zone
    // battle's checkpoint, later; and the server heard no connect from a choice.
    ASSERT_EQ(vanta::test::RunProgram({VANTA_MASTERDATA_CHECK, std::string(VANTA_GAME_BUNDLE) +
                                                                   "/Data/deployment-settings.txt",
                                       "--state", m_Temp / "home/Documents/State/gameState"},
                                      m_Temp / "state.txt"),
              0);
    const std::string state = vanta::test::ReadFile(m_Temp / "state.txt");
    EXPECT_EQ(state.find("\"unit_id\":\"5001181\""), std::string::npos) << state;
    {
        std::ifstream requests(m_Temp / "state/requests.jsonl");
        int connects = 0;
        for (std::string line; std::getline(requests, line);)
            connects += line.find("/base/player/connect/") != std::string::npos ? 1 : 0;
        EXPECT_EQ(connects, 0);
    }
    // No starting-character choice on the way.
    EXPECT_EQ(log.find("CharacterSelect is loaded successfully!"), std::string::npos);
    const char* names[] = {"terms", "login", "name", "boss", "rush", "wake", "home"};
    std::vector<Image> shots;
    for (const char* name : names)
        shots.push_back(Shot(std::string("shots/") + name + ".png"));
    for (size_t i = 0; i < shots.size(); ++i)
    {
        ASSERT_EQ(shots[i].width, 568) << names[i];
        EXPECT_GT(Colours(shots[i]), 2) << names[i];
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(shots[i].rgba, shots[j].rgba) << names[i] << " " << names[j];
    }
    // The name entry alone: beside it the scene's teal, where the login choice was.
    EXPECT_TRUE(Near(shots[2].AtRoot(-209, 0), kTeal[0], kTeal[1], kTeal[2])) << "the login popup is gone";
    // The home screen of the tutorial: no news panel over it; the side menu's green
    // button below the right column, the arena door (grey, locked) clear of it.
    const Image& homeShot = shots[6];
    EXPECT_FALSE(Near(homeShot.AtRoot(0, -120), kNavy[0], kNavy[1], kNavy[2])) << "the news stay closed";
    EXPECT_TRUE(Near(homeShot.AtRoot(236, -88), kGreen[0], kGreen[1], kGreen[2])) << "the side menu's button";
    EXPECT_TRUE(Near(homeShot.AtRoot(246, -130), 118, 118, 118)) << "the arena door";
    // The navigation bar along the bottom left: home selected (amber), units not.
    // (Points above the captions: view row 293.)
    EXPECT_TRUE(Near(homeShot.AtRoot(14 - 284, 160 - 293), 230, 170, 50)) << "the home button selected";
    EXPECT_TRUE(Near(homeShot.AtRoot(38 - 284, 160 - 293), 60, 80, 130)) << "the units button";

    // The second run, with the same shipped input: no terms (no terms shot taken anew);
    // it says it resumed and ends on the home screen well within a minute of game time,
    // with a new home shot.
    std::filesystem::remove(m_Temp / "run/out/shots/terms.png");
    ASSERT_EQ(RunShipped(), 0) << Log();
    log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(m_Temp / "run/out/shots/terms.png"));
    EXPECT_EQ(MissingInOrder(log, {"[TutorialService]: InitTutorialCheckpoint - 3",
                                   "Resumed on the home screen: this player is past the first run's tutorial",
                                   "MainScreen is loaded successfully!", "[MainSceneSeqState] OnEnterMainScreen() Id: 3"}),
              "")
        << log;
    const int ticks = TicksRan();
    EXPECT_GT(ticks, 0) << log;
    EXPECT_LT(ticks, 1800) << "the run ends on the home screen";
    const Image home = Shot("shots/home.png");
    ASSERT_EQ(home.width, 568);
    EXPECT_GT(Colours(home), 2);
    EXPECT_NE(home.rgba, shots[6].rgba) << "the resumed run's own home shot";
}
}
