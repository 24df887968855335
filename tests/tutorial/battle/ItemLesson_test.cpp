// The third zone battle's item lesson on its own checkpoint (no checkpoint id leads
// there), its steps driven by hand: the tasks the battle is handed at each step, a
// second hand-over of the HUD starting again, and the steps' order of ids.
#include "game/battle/hud/PlayerAvatarPushButtonHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/OpeningCheckpoints.h"
#include "game/tutorial/sequences/Oldharth3BattleSeqState.h"
#include "game/plugins/StateMachines.h"
#include "tests/popups/PopupsTestSupport.h"

namespace
{
using namespace popups_test;
using game::Oldharth3BattleSeqState;
using ItemArgs = Ref<objrt::Array<Ref<System::Object>>>;

class ItemLessonTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
        game::TutorialService::InitTutorialCheckpoint();
        m_Checkpoint = objrt::New<game::Oldharth3CPState>(8, objrt::New<game::InstFSMManager>());
        m_Lesson = m_Checkpoint->m_tutorialSeqFSM->GetState(0).As<Oldharth3BattleSeqState>();
    }
    static ItemArgs With(const Ref<System::Object>& first)
    {
        ItemArgs args = objrt::Array<Ref<System::Object>>::New(first ? 1 : 0);
        if (first)
            (*args)[0] = first;
        return args;
    }
    Ref<game::Oldharth3CPState> m_Checkpoint;
    Ref<Oldharth3BattleSeqState> m_Lesson;
};

TEST_F(ItemLessonTest, TheBattleIsHandedTheStepsTaskOnlyWhereTheStepWaitsForIt)
{
    ASSERT_TRUE(m_Lesson);
    m_Lesson->assignMainUIHandler(With(nullptr));
    EXPECT_EQ(m_Lesson->get_getCurrentActionID(), 0);
    struct Case
    {
        int32_t id;
        bool tutorialTask;
        bool actionTask;
    };
    // 0 has a task the battle's action hook does not hand out; 1 and 4 hand it out
    // both ways; 2 has none; 6 hands out nothing.
    const Case cases[] = {{0, true, false}, {1, true, true}, {4, true, true}, {2, false, false}, {6, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        m_Lesson->setAction(c.id);
        EXPECT_EQ(static_cast<bool>(m_Lesson->getTutorialTask()), c.tutorialTask);
        EXPECT_EQ(static_cast<bool>(m_Lesson->getBattleActionTask()), c.actionTask);
    }
    Ref<UlviBase::Task> first = (m_Lesson->setAction(1), m_Lesson->getBattleActionTask());
    // A second hand-over clears the tasks and starts again at the story.
    m_Lesson->assignMainUIHandler(With(nullptr));
    EXPECT_EQ(m_Lesson->get_getCurrentActionID(), 0);
    EXPECT_EQ(m_Lesson->m_actionTaskDict->get_Count(), 3);
    m_Lesson->setAction(1);
    EXPECT_NE(m_Lesson->getBattleActionTask().Raw(), first.Raw()) << "new tasks";
}

TEST_F(ItemLessonTest, EachFinishedStepLeadsToTheNextAndTheUsedItemsAvatarIsKept)
{
    m_Lesson->InitOldharth3BattleState();
    m_Lesson->assignMainUIHandler(With(nullptr));
    Ref<VE::GameObject> avatar = Make("Avatar");
    Ref<game::PlayerAvatarPushButtonHandler> button = avatar->AddComponent<game::PlayerAvatarPushButtonHandler>();
    const std::pair<int32_t, int32_t> steps[] = {{0, 1}, {1, 1}, {4, 5}, {5, 2}, {2, 3}, {3, 3}};
    for (const auto& [from, to] : steps)
    {
        m_Lesson->setAction(from);
        m_Lesson->onActionFin(With(avatar));
        EXPECT_EQ(m_Lesson->get_getCurrentActionID(), to) << from;
    }
    ASSERT_TRUE(m_Lesson->m_itemUsedBtn);
    ASSERT_EQ(m_Lesson->m_itemUsedBtn->get_Count(), 1) << "only the item-use step records the avatar";
    EXPECT_EQ(m_Lesson->m_itemUsedBtn->get_Item(0).Raw(), button.Raw());
}
}
