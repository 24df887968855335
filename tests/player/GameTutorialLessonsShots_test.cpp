// The summon and vortex lessons in the game bundle against a development server of its
// own, tried as a new user would: a first run past the tutorial, the lessons fixture
// (units, the summon and vortex points pending) merged into the saved state and the
// server's copy, then content/input/lessons.txt: the summon lesson from the side menu to
// the summoned unit and its closing story, the unit screen closed, the vortex lesson from
// its story to the vortex scene's intro. Both points are saved, in order.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace game_bundle_test;

class GameTutorialLessonsShotsTest : public GameBundleShotsTest
{
protected:
    int RunRoad()
    {
        // The sequences' own log lines on the console.
        setenv("VANTA_GAME_LOG", "info", 1);
        const int status =
            vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_GAME_BUNDLE, "--run-dir", m_Temp / "run",
                                     "--home", m_Temp / "home", "--scale", "1", "--seconds", "120",
                                     "--max-wall-seconds", "600", "--input", VANTA_LESSONS_ROAD, "--url-map-file",
                                     m_Ready + ".url-map"},
                                    m_Temp / "run.log");
        unsetenv("VANTA_GAME_LOG");
        return status;
    }
};

TEST_F(GameTutorialLessonsShotsTest, TheSummonLessonThenTheVortexLessonRunToTheirSavedPoints)
{
    PassTutorial();
    if (HasFatalFailure())
        return;
    MergeIntoEveryCopy({VANTA_PLAYER_FIXTURES "/lessons.json"});
    if (HasFatalFailure())
        return;
    ASSERT_EQ(RunRoad(), 0) << Log();
    const std::string log = Log();

    // The lessons' lines in their order.
    const char* lines[] = {"[MainScreenSceneHandler] - Next Trigger: 22", "[UnitSummonSeqState] - Enter unit summon sequence",
                           "[TutorialService] - Save triggerpoint: 22", "[MainScreenSceneHandler] - Next Trigger: 25",
                           "[VortexSeqState] - Enter Vortex Seq", "[TutorialService] - Save triggerpoint: 25"};
    size_t at = 0;
    for (const char* line : lines)
    {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " after offset " << at;
        at = found + 1;
    }

    ReadableShots({"shots/summon-menu.png", "shots/summon-unit.png", "shots/summon-done.png",
                   "shots/vortex-button.png", "shots/vortex-scene.png"});

    // Both points done and none pending.
    const std::string state = StateJson();
    EXPECT_NE(state.find("\"tutorial_trigger_point_22\":1"), std::string::npos) << state;
    EXPECT_NE(state.find("\"tutorial_trigger_point_25\":1"), std::string::npos) << state;
    EXPECT_NE(state.find("\"tutorialTriggerList\":[]"), std::string::npos) << state;

    const size_t raised = log.find("Exception");
    EXPECT_EQ(raised, std::string::npos) << log.substr(raised < 400 ? 0 : raised - 400, 800);
}
}
