// The summon and vortex lessons in the game bundle against a development server of its
// own, tried as a new user would: a first run past the tutorial, the lessons fixture
// (units, the summon and vortex points pending) merged into the saved state and the
// server's copy, then content/input/lessons.txt: the summon lesson from the side menu to
// the summoned unit and its closing story, the unit screen closed, the vortex lesson from
// its story to the vortex scene's intro. Both points are saved, in order. And each
// further lesson in a run of its own from its pending trigger point: enhance, equip,
// evolve, promotion, skill upgrade and the unit detail lesson, a shot at each step.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cctype>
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
    int RunRoad(const std::string& input = VANTA_LESSONS_ROAD)
    {
        // The sequences' own log lines on the console.
        setenv("VANTA_GAME_LOG", "info", 1);
        const int status =
            vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_GAME_BUNDLE, "--run-dir", m_Temp / "run",
                                     "--home", m_Temp / "home", "--scale", "1", "--seconds", "240",
                                     "--max-wall-seconds", "600", "--input", input, "--url-map-file",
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

// Each further lesson in its own run: a first run past the tutorial, its fixture (the
// units, items and settings that make the lesson's trigger point pending, as its raiser
// leaves them) merged into every saved copy, then its input.
struct LessonRoad
{
    const char* fixture;         // under the player fixtures
    const char* input;           // under content/input
    int point;                   // the trigger point the lesson saves at its end
    std::vector<std::string> lines; // the lesson's lines, in their order
    std::vector<std::string> shots;
};
void PrintTo(const LessonRoad& road, std::ostream* out)
{
    *out << road.input;
}

class GameTutorialLessonRoadsTest : public GameTutorialLessonsShotsTest,
                                     public ::testing::WithParamInterface<LessonRoad>
{
};

TEST_P(GameTutorialLessonRoadsTest, TheLessonRunsFromItsPendingTriggerToItsSavedPoint)
{
    const LessonRoad& road = GetParam();
    PassTutorial();
    if (HasFatalFailure())
        return;
    MergeIntoEveryCopy({std::string(VANTA_PLAYER_FIXTURES "/") + road.fixture});
    if (HasFatalFailure())
        return;
    ASSERT_EQ(RunRoad(std::string(VANTA_LESSONS_INPUTS "/") + road.input), 0) << Log();
    const std::string log = Log();

    std::vector<std::string> lines = road.lines;
    lines.push_back("[TutorialService] - Save triggerpoint: " + std::to_string(road.point));
    EXPECT_EQ(MissingInOrder(log, lines), "");
    ReadableShots(road.shots);

    // The point done and none pending.
    const std::string state = StateJson();
    EXPECT_NE(state.find("\"tutorial_trigger_point_" + std::to_string(road.point) + "\":1"), std::string::npos)
        << state;
    EXPECT_NE(state.find("\"tutorialTriggerList\":[]"), std::string::npos) << state;

    const size_t raised = log.find("Exception");
    EXPECT_EQ(raised, std::string::npos) << log.substr(raised < 400 ? 0 : raised - 400, 800);
}

INSTANTIATE_TEST_SUITE_P(
    Lessons, GameTutorialLessonRoadsTest,
    ::testing::Values(
        LessonRoad{"lessons_enhance.json", "lessons-enhance.txt", 6,
                   {"[Oldharth2CPState] -  Oldharth 2 checkpoint state!", "[OldharthEndSeqState] - ENTER : 6",
                    "TutorialArrowLayer TrophyButton", "TutorialArrowLayer ClaimButton", "TutorialArrowLayer OkButton",
                    "TutorialArrowLayer CloseButton", "[OldharthEndSeqState] - EXIT6",
                    "[UnitEnhanceSeqState] - Enter state", "StoryTellingLayer UNIT_ENHANCE_STORY_TUTORIAL_TEXT",
                    "TutorialArrowLayer MenuButton", "TutorialArrowLayer UnitButton",
                    "[UnitEnhanceSeqState] - Potions count: 80001", "TutorialArrowLayer BtnEnhance",
                    "Unit has leveled up press potion : True", "StoryTellingLayer UNIT_LEVELUP_TUTORIAL_TEXT_01"},
                   {"shots/enhance-trophies.png", "shots/enhance-reward.png", "shots/enhance-story.png",
                    "shots/enhance-unit.png", "shots/enhance-button.png", "shots/enhance-page.png",
                    "shots/enhance-potion.png", "shots/enhance-done.png"}},
        LessonRoad{"lessons_promotion.json", "lessons-promotion.txt", 7,
                   {"[Oldharth4CPState] -  Oldharth 4 checkpoint state!", "[OldharthEndSeqState] - ENTER : 7",
                    "TutorialArrowLayer MenuButton", "TutorialArrowLayer UnitButton", "[OldharthEndSeqState] - EXIT7",
                    "[UnitPromotionSeqState] - Enter unit promotion sequence", "TutorialArrowLayer BtnEvolve",
                    "TutorialArrowLayer YesButton", "StoryTellingLayer UNIT_PROMOTE_COMPLETE_NPC_TEXT"},
                   {"shots/promotion-menu.png", "shots/promotion-unit.png", "shots/promotion-button.png",
                    "shots/promotion-popup.png", "shots/promotion-done.png"}},
        LessonRoad{"lessons_equip.json", "lessons-equip.txt", 9,
                   {"[Oldharth13CPState] -  Oldharth checkpoint state!", "[OldharthEndSeqState] - ENTER : 9",
                    "TutorialArrowLayer MenuButton", "TutorialArrowLayer UnitButton", "[OldharthEndSeqState] - EXIT9",
                    "[UnitEquipSeqState] - Enter unit equip sequence", "TutorialArrowLayer Eq1",
                    "StoryTellingLayer UNIT_EQUIP_COMPLETE_NPC_TEXT"},
                   {"shots/equip-menu.png", "shots/equip-unit.png", "shots/equip-slot.png", "shots/equip-piece.png",
                    "shots/equip-done.png"}},
        LessonRoad{"lessons_evolve.json", "lessons-evolve.txt", 23,
                   {"[MainScreenSceneHandler] - Next Trigger: 23", "[TriggerEvolveCPState] - Trigger Evolution!",
                    "[UnitEvolveSeqState] - Enter Unit Evolution Seq", "StoryTellingLayer EVOLVE_UNIT_TRIGGER_TEXT",
                    "TutorialArrowLayer MenuButton", "TutorialArrowLayer UnitButton", "TutorialArrowLayer BtnShard",
                    "TutorialArrowLayer YesButton", "StoryTellingLayer EVOLVE_UNIT_COMPLETE_NPC_TEXT"},
                   {"shots/evolve-menu.png", "shots/evolve-unit.png", "shots/evolve-button.png",
                    "shots/evolve-popup.png", "shots/evolve-done.png"}},
        LessonRoad{"lessons_skill.json", "lessons-skill.txt", 28,
                   {"[MainScreenSceneHandler] - Next Trigger: 28", "[SkillUpgradeSeqState] - Enter skill upgrade Seq",
                    "StoryTellingLayer SKILL_UPGRADE_TRIGGER_COMPLETE_STORY_TEXT", "TutorialArrowLayer MenuButton",
                    "TutorialArrowLayer UnitButton", "TutorialArrowLayer BtnSkillTab", "TutorialArrowLayer Plus",
                    "StoryTellingLayer SKILL_UPGRADE_COMPLETE_NPC_TEXT"},
                   {"shots/skill-menu.png", "shots/skill-unit.png", "shots/skill-tab.png", "shots/skill-plus.png",
                    "shots/skill-done.png"}},
        LessonRoad{"lessons_detail.json", "lessons-detail.txt", 41,
                   {"[MainScreenSceneHandler] - Next Trigger: 41",
                    "[UnitDetailTriggerCPState] - Unit detail checkpoint state!", "TutorialArrowLayer BtnEvolve",
                    "StoryTellingLayer TUTORIAL_TEXT_0009", "TutorialArrowLayer Eq1",
                    "StoryTellingLayer TUTORIAL_TEXT_0010"},
                   {"shots/detail-unit.png", "shots/detail-promote.png", "shots/detail-popup.png",
                    "shots/detail-equip-story.png", "shots/detail-slot.png", "shots/detail-piece.png",
                    "shots/detail-done.png"}}),
    [](const ::testing::TestParamInfo<LessonRoad>& info) {
        std::string name = info.param.input;
        name = name.substr(std::string("lessons-").size());
        name = name.substr(0, name.find('.'));
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        return name;
    });
}
