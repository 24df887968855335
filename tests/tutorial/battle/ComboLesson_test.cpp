// The second zone battle's combo lesson, its sequence made on a machine of its own (no
// checkpoint hosts it): which element may continue a combo of the seed's combo table
// after the taps so far, the tasks the battle is handed, the steps' order of ids and
// the wave change's task renewed.
#include "game/battle/hud/PlayerAvatarPushButtonHandler.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/plugins/StateMachines.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/sequences/Oldharth2BattleSeqState.h"
#include "game/ui/Extensions.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/base/Json.h"
#include "game/tests/MasterDataTestSupport.h"
#include "tests/popups/PopupsTestSupport.h"

namespace
{
using namespace popups_test;
using game::ELEMENT_TYPE;
using game::Oldharth2BattleSeqState;
using Args = Ref<objrt::Array<Ref<System::Object>>>;

// Each test gets a fresh lesson that is already the current state of its own machine, so a test
// can call setAction and onActionFin directly without playing the tutorial up to this battle.
class ComboLessonTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
        game::TutorialService::InitTutorialCheckpoint();
        // The seed's combo table.
        game::GameUtility::GetMetaManager()->PopulateTable(
            S("combo_data"), UlviBase::Json::Deserialize(std::string_view(game_test::ReadMasterDataFixture(
                                                             "combo_data", VANTA_DEVSERVER_SEEDS "/masterdata")))
                                 .As<UlviBase::Dict>());
        Ref<game::InstFSMManager> machine = objrt::New<game::InstFSMManager>();
        // The checkpoint is null because none hosts the lesson here. The machine is passed in at
        // construction, but the lesson must still be added to it before ChangeState(0) can enter
        // it.
        m_Lesson = objrt::New<Oldharth2BattleSeqState>(Ref<game::TutorialCPstate>(nullptr), 0, machine);
        machine->AddState(m_Lesson);
        machine->ChangeState(0);
        // The argument array is empty, so the lesson runs these tests without a main UI handler.
        m_Lesson->assignMainUIHandler(objrt::Array<Ref<System::Object>>::New(0));
    }
    Ref<Oldharth2BattleSeqState> m_Lesson;
};

TEST_F(ComboLessonTest, AnElementContinuesAComboOnlyAfterTheTapsSoFarInTheirOrder)
{
    // The seed's combos: fire ×3, water ×3, fire-water-earth, earth ×3.
    struct Case
    {
        std::vector<int32_t> tapped;
        std::vector<std::pair<int32_t, bool>> next;
    };
    // Elements are numbers here: 5 is fire, 6 water, 3 earth. After {5}, fire may go on to fire ×3
    // and water to fire-water-earth, but no combo has earth second. {6, 5} holds the same elements
    // as {5, 6} yet allows nothing, since no combo begins water-fire. {3, 3, 3} is already a whole
    // combo, so a fourth earth is refused.
    const Case cases[] = {
        {{}, {{5, true}, {6, true}, {3, true}, {4, false}, {0, false}}},
        {{5}, {{5, true}, {6, true}, {3, false}}},
        {{5, 6}, {{3, true}, {6, false}, {5, false}}},
        {{6, 5}, {{3, false}, {6, false}}},
        {{3, 3, 3}, {{3, false}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.tapped));
        // One lesson serves all the rows, so the taps of the row before must go first or they
        // would become part of this row's sequence.
        m_Lesson->m_selectedComboElementTypeList->Clear();
        for (int32_t e : c.tapped)
            m_Lesson->m_selectedComboElementTypeList->Add(e);
        for (const auto& [element, valid] : c.next)
            EXPECT_EQ(m_Lesson->IsValidElementForCombo(static_cast<ELEMENT_TYPE>(element)), valid) << element;
    }
}

TEST_F(ComboLessonTest, TheBattleIsHandedTheLessonsTasksAndTheStepsFollowInOrder)
{
    struct Case
    {
        int32_t id;
        bool tutorialTask;
        bool actionTask;
    };
    // The order of the rows matters, as the same lesson passes through them: step 1 hands out both
    // tasks and step 4 right after it must hand out neither, so a task left over from an earlier
    // step would show up here.
    const Case cases[] = {{0, true, false}, {1, true, true}, {4, false, false}, {8, true, true},
                          {11, true, false}, {2, false, false}, {12, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        m_Lesson->setAction(c.id);
        EXPECT_EQ(static_cast<bool>(m_Lesson->getTutorialTask()), c.tutorialTask);
        EXPECT_EQ(static_cast<bool>(m_Lesson->getBattleActionTask()), c.actionTask);
    }
    // The ids a finished step leads to (the taps' steps wait for a tapped avatar).
    Ref<VE::GameObject> avatar = Make("Avatar");
    // The tap's arguments carry only the game object, so the button handler has to be attached to
    // it to be found from there.
    [[maybe_unused]] Ref<game::PlayerAvatarPushButtonHandler> button = avatar->AddComponent<game::PlayerAvatarPushButtonHandler>();
    Args tap = objrt::Array<Ref<System::Object>>::New(1);
    (*tap)[0] = avatar;
    // Each pair is the step finished and the id expected afterwards. The pair {2, 2} stays where
    // it is: one tapped avatar does not move that step on.
    for (const auto& [from, to] : {std::pair{0, 2}, {1, 5}, {9, 12}, {2, 2}})
    {
        m_Lesson->setAction(from);
        m_Lesson->onActionFin(tap);
        EXPECT_EQ(m_Lesson->get_getCurrentActionID(), to) << from;
    }
    // The check below relies on this: the avatar must already be in the list for the next tap to
    // count as a repeat.
    ASSERT_EQ(m_Lesson->m_comboBtnList->get_Count(), 1) << "the tapped avatar is recorded";
    m_Lesson->setAction(3);
    m_Lesson->onActionFin(tap);
    EXPECT_EQ(m_Lesson->get_getCurrentActionID(), 3) << "a second tap on the same avatar changes nothing";
    EXPECT_EQ(m_Lesson->m_comboBtnList->get_Count(), 1);
}

TEST_F(ComboLessonTest, AWaveChangeOutsideTheSecondWaveOnlyRenewsItsTask)
{
    // Step 4 has no tutorial task, so the one fetched after the change to 11 belongs to 11.
    m_Lesson->setAction(4);
    m_Lesson->setAction(11);
    Ref<UlviBase::Task> first = m_Lesson->getTutorialTask();
    ASSERT_TRUE(first);
    first->Start();
    // The task has to run to its end first, because the renewal is looked for only once it has
    // finished; the bound keeps a task that never ends from hanging the test.
    EXPECT_TRUE(StepUntil([&] { return !first->get_Running(); }, 10));
    EXPECT_EQ(m_Lesson->m_transitionCounter, 0) << "no battle: not at wave 2";
    EXPECT_EQ(m_Lesson->get_getCurrentActionID(), 11);
    Ref<UlviBase::Task> second = m_Lesson->getTutorialTask();
    ASSERT_TRUE(second);
    // Identity is compared, not content. The first reference is still held, so the new task cannot
    // have taken over its address.
    EXPECT_NE(second.Raw(), first.Raw());
}

// The lesson declares the battle's main menu layer among its fields, for a host to use.
TEST(ComboLessonFields, TheMainMenuLayerFieldIsDeclared)
{
    // The field is looked up by its name as text, so renaming the member or leaving it out of the
    // class's field table yields null here and no compile error.
    const objrt::FieldInfo* field =
        objrt::ClassOf<game::Oldharth2BattleSeqState>()->FindField("m_battleMainMenuLayer");
    ASSERT_NE(field, nullptr);
}
}
