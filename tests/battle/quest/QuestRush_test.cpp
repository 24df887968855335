// The heroic rush of a quest unit: refused when its caster was stunned after it
// was queued, and played at normal speed with the battle's speed given back.
#include "tests/battle/quest/QuestBattleTestSupport.h"

#include "game/battle/control/HeroicRushBuilder.h"
#include "game/battle/data/BattleUnitsTestSupport.h"
#include "game/battle/data/PlayerUnitData.h"
#include "game/battle/data/skills/OverTimeGroup.h"
#include "game/battle/tasks/PVECombatFlowStateTask.h"
#include "game/battle/tasks/TriggeredSkillTask.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quest_battle_test
{
namespace
{
// Plays a quest up to its first fought wave and queues a heroic rush for the unit in formation
// index 0. The tests follow the rush through the unit's triggered flag, which is set on queueing
// and cleared when its turn comes or it is refused, and through the returned task, which runs on
// until the rush is over.
class QuestRushTest : public QuestFixture
{
protected:
    // The fixture quest on, without auto battle, until its first wave is fought.
    Ref<GameObject> FirstWave()
    {
        WriteFixturePlayer();
        SetUpQuest(9);
        LoadQuestAssets();
        BuildManager(false);
        // Both conditions are needed: the rush tests want the combat state running and enemies on
        // the field. A timeout only records a failure, since a function that returns a value
        // cannot use ASSERT.
        EXPECT_LT(FramesUntil(
                      [&] {
                          return Control()->get_currentStateTask().Is<game::PVECombatFlowStateTask>() &&
                                 Units()->get_opponentUnitsList()->get_Count() > 0;
                      },
                      600),
                  600);
        Ref<GameObject> unit = Units()->getUnitFromFormationIndex(UNIT_SIDE::PLAYER, 0);
        Ref<game::PlayerUnitData> data = unit->GetComponent<game::PlayerUnitData>();
        EXPECT_TRUE(data->get_triggeredSkill()) << "the unit's heroic skill";
        // Full MP gives the tests a clear mark: it stays at the maximum after a refusal and is 0
        // once a rush is played.
        data->setMP(data->get_maxMP());
        return unit;
    }
    // Asks for the rush by formation index and takes the newest entry of the controller's list.
    // The result is null if the list is missing or empty, so callers assert it first.
    Ref<game::TriggeredSkillTask> Queue(const Ref<GameObject>& unit)
    {
        Control()->onTryHeroicRush(unit->GetComponent<game::BattleUnitData>()->get_formationIndex());
        Ref<game::PVEControl::Rushes> rushes = Control()->get_formedTriggerSkillTaskList();
        return rushes && rushes->get_Count() > 0 ? rushes->get_Item(rushes->get_Count() - 1) : nullptr;
    }
};

TEST_F(QuestRushTest, ACasterStunnedAfterQueueingIsRefusedWithItsMpKept)
{
    Ref<GameObject> unit = FirstWave();
    Ref<game::BattleUnitData> data = unit->GetComponent<game::BattleUnitData>();
    Ref<game::TriggeredSkillTask> rush = Queue(unit);
    ASSERT_TRUE(rush);
    EXPECT_TRUE(data->get_isHeroicRushTriggered());
    // The stun comes after queueing on purpose: the rush is already in the list, and it is the
    // entry of its flow that must turn it down.
    data->addStatusOverTime<game::StunGroup>(objrt::New<game::OverTimeEffectData>(
        battle_units_test::Process(game::Skill_Type::TRIGGERED), 0.0f, 9, false, 1.0f));
    // Matched against the log as written, so the spelling must stay the same as in the logged
    // text.
    const std::string warning = "[WARNINIG]PlayerHeroicRushTask->onEnterFlow: attacker is Stunned or silenced";
    ASSERT_LT(FramesUntil([&] { return Logged(warning) > 0; }, 600), 600);
    EXPECT_EQ(Logged(warning), 1);
    EXPECT_EQ(data->get_MP(), data->get_maxMP());
    EXPECT_FALSE(data->get_isHeroicRushTriggered());
    // A refused rush has to leave the list as well as clear the flag.
    EXPECT_FALSE(Control()->get_formedTriggerSkillTaskList()->Contains(rush));
    Frames(2);
    EXPECT_FALSE(rush->get_Running());
}

TEST_F(QuestRushTest, ARushPlaysAtNormalSpeedAndTheBattleGetsItsDoubleSpeedBack)
{
    Ref<GameObject> unit = FirstWave();
    Ref<game::BattleUnitData> data = unit->GetComponent<game::BattleUnitData>();
    Control()->setBattleSpeed(2);
    Ref<game::TriggeredSkillTask> rush = Queue(unit);
    ASSERT_TRUE(rush);
    // Its turn comes: MP spent, at speed 1.
    ASSERT_LT(FramesUntil([&] { return !data->get_isHeroicRushTriggered(); }, 1200), 1200);
    Frames(1);
    EXPECT_EQ(VE::Time::get_timeScale(), 1.0f);
    EXPECT_EQ(data->get_MP(), 0);
    ASSERT_LT(FramesUntil([&] { return !rush->get_Running(); }, 1200), 1200);
    // The speed of 2 set before queueing returns only when the task has stopped.
    EXPECT_EQ(VE::Time::get_timeScale(), 2.0f);
}

// A caster with an authored sequence plays its steps instead of the default
// one: it strikes from its place (no run in), the damage step hurts the enemies,
// and the battle's speed comes back at the end.
TEST_F(QuestRushTest, AnAuthoredRushPlaysItsStepsFromTheCastersPlace)
{
    using TT = game::HeroicTaskFactory::TASK_TYPE;
    Ref<GameObject> unit = FirstWave();
    Ref<game::BattleUnitData> data = unit->GetComponent<game::BattleUnitData>();
    Ref<game::HeroicRushBuilder> builder = unit->AddComponent<game::HeroicRushBuilder>();
    builder->m_parallelHeroicFactories = objrt::New<game::HeroicRushBuilder::Groups>();
    // Each group gets a single step, giving three groups in the order attack, damage, idle.
    for (TT kind : {TT::ATTACK_ANIMATION, TT::DAMAGE_FLOW, TT::IDLE_ANIMATION})
    {
        Ref<game::ParallelHeroicFactories> group = objrt::New<game::ParallelHeroicFactories>();
        group->m_factoryList = objrt::New<game::ParallelHeroicFactories::Factories>();
        Ref<game::HeroicTaskFactory> step = objrt::New<game::HeroicTaskFactory>();
        step->m_type = kind;
        group->m_factoryList->Add(step);
        builder->m_parallelHeroicFactories->Add(group);
    }
    // HP is summed over all enemies, so the test does not depend on which of them the damage step
    // hits.
    int32_t enemyHp = 0;
    for (Ref<GameObject> enemy : *Units()->get_opponentUnitsList())
        enemyHp += enemy->GetComponent<game::BattleUnitData>()->get_HP();
    Control()->setBattleSpeed(2);
    Ref<game::TriggeredSkillTask> rush = Queue(unit);
    ASSERT_TRUE(rush);
    ASSERT_LT(FramesUntil([&] { return !data->get_isHeroicRushTriggered(); }, 1200), 1200);
    Frames(1);
    EXPECT_EQ(data->get_MP(), 0);
    EXPECT_EQ(VE::Time::get_timeScale(), 1.0f);
    const Vector3 place = unit->get_transform()->get_position();
    float farthest = 0;
    int32_t frames = 0;
    // Bounded at 1200 frames so that a rush that never ends fails the assertion below instead of
    // hanging the test.
    while (rush->get_Running() && frames++ < 1200)
    {
        Frames(1);
        // The largest distance over all frames is kept, because a caster that ran in and returned
        // would look unmoved at the end.
        farthest = std::max(farthest, (unit->get_transform()->get_position() - place).get_magnitude());
    }
    ASSERT_FALSE(rush->get_Running());
    EXPECT_LT(farthest, 0.01f);
    EXPECT_EQ(VE::Time::get_timeScale(), 2.0f);
    int32_t after = 0;
    for (Ref<GameObject> enemy : *Units()->get_opponentUnitsList())
        after += enemy->GetComponent<game::BattleUnitData>()->get_HP();
    EXPECT_LT(after, enemyHp);
}
}
}
