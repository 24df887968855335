// Process records of few or no turns, and statuses that stack without end: a unit's status
// lists stop growing at their bound with one warning each, taking records again once a
// count-down has made room.
#include "game/base/CompositeTasks.h"
#include "game/battle/data/skills/BattleStatusTestSupport.h"
#include "game/battle/data/skills/BuffFxProcess.h"
#include "game/battle/data/skills/DamageModifierProcesses.h"
#include "game/battle/data/skills/OverTimeGroup.h"
#include "game/battle/data/skills/RecoveryProcesses.h"
#include "game/battle/data/skills/ShieldProcesses.h"
#include "game/battle/data/skills/StatusFxProcess.h"

#include <string>

namespace battle_status_test
{
namespace
{
using namespace game;
using battle_units_test::Stats;

class StatusBoundsTest : public BattleStatusFixture
{
protected:
    Ref<BattleUnitData> Target()
    {
        Ref<BattleUnitData> unit = Unit(Stats{});
        Handler()->m_targets->Clear();
        Handler()->m_targets->Add(unit->get_gameObject());
        return unit;
    }
    // Runs every coroutine of a parallel task, one level deep.
    static void RunAll(const Ref<UlviBase::Task>& task)
    {
        if (!task)
            return;
        if (Ref<UlviBase::ParallelTasks> parallel = task.As<UlviBase::ParallelTasks>())
        {
            for (Ref<UlviBase::Task> child : *parallel->m_tasks)
                RunAll(child);
            return;
        }
        if (task->get_coroutine())
            Drain(task->get_coroutine());
    }
};

// A turn count of 0 is a status that acts until the owner's next count-down: its process
// reads it and builds its records; a negative count builds none. Neither writes a line.
using ZeroTurnStatusTest = StatusBoundsTest;

TEST_F(ZeroTurnStatusTest, AStatusOfNoTurnsIsReadAndLastsUntilTheNextCountDown)
{
    // The empty pairs of these records have their own lines; none is about the turns.
    const auto turnLines = [&] { return Logged("parseTurnData") + Logged(" turn"); };
    const int before = turnLines();
    struct
    {
        const char* turn;
        int32_t turns;
        bool records;
    } turns[] = {{"0;0", 0, true}, {"1;-0.2", 0, true}, {"-4;0", -4, false}, {"1;-2", -9, false}};
    for (const auto& c : turns)
    {
        Ref<BuffFxProcess> buff = objrt::New<BuffFxProcess>(
            ProcessRecord(PROC_TYPE::BUFF_FX, {"atk", "20;0", "", "", "", "", "", "", c.turn, ""}), Skill_Type::PASSIVE,
            5);
        EXPECT_EQ(buff->m_turn, c.turns) << c.turn;
        EXPECT_EQ(buff->get_buffMap() && buff->get_buffMap()->get_Count() == 1, c.records) << c.turn;
        Ref<StatusFxProcess> status = objrt::New<StatusFxProcess>(
            ProcessRecord(PROC_TYPE::STATUS_FX, {"stun", "100;0;0;0", "", "", "", "", "", "", c.turn, ""}),
            Skill_Type::TRIGGERED, 5);
        EXPECT_EQ(status->m_turn, c.turns) << c.turn;
        EXPECT_EQ(status->m_debuffList && status->m_debuffList->get_Count() > 0, c.records) << c.turn;
        Ref<HpMpOnHitFxProcess> onHit = objrt::New<HpMpOnHitFxProcess>(
            ProcessRecord(PROC_TYPE::HP_MP_ON_HIT_FX, {"20;0", "20;0", "100;0", c.turn}), Skill_Type::PASSIVE, 5);
        EXPECT_EQ(onHit->m_turn, c.turns) << c.turn;
    }
    EXPECT_EQ(turnLines(), before);

    // A leech of 0 turns sits in the unit's group until the group counts down.
    Ref<BattleUnitData> unit = Target();
    Ref<LeechHpFxProcess> leech = objrt::New<LeechHpFxProcess>(
        ProcessRecord(PROC_TYPE::LEECH_HP_FX, {"20;0", "100;0", "0;0"}), Skill_Type::PASSIVE, 5);
    RunAll(leech->genereateTask(unit->get_gameObject()));
    Ref<LeechHPGroup> group = unit->getStatusOverTimeGroup<LeechHPGroup>();
    EXPECT_FALSE(group->get_isEmpty());
    group->updateTurn();
    EXPECT_TRUE(group->get_isEmpty());

    // A malformed turn has its own error line, and a recovery's 0 turns is an instant heal.
    objrt::New<BuffFxProcess>(ProcessRecord(PROC_TYPE::BUFF_FX, {"atk", "20;0", "", "", "", "", "", "", "x", ""}),
                              Skill_Type::PASSIVE, 5);
    EXPECT_EQ(Logged("[ERROR]SkillProcess->parseTurnData: invalid turn for skill at col 9 col value is x"), 1);
    Ref<RecoverFxProcess> heal = objrt::New<RecoverFxProcess>(
        ProcessRecord(PROC_TYPE::RECOVER_FX, {"100;0", "100;0", "", "", "", "", "0;0"}), Skill_Type::TRIGGERED, 0);
    EXPECT_EQ(heal->m_turn, 0);
}

TEST_F(StatusBoundsTest, StackingStatusesStopAtTheBoundWithOneWarningEach)
{
    Ref<BattleUnitData> unit = Unit(Stats{});
    Ref<SkillProcess> parent = battle_units_test::Process(Skill_Type::PASSIVE);
    const int32_t bound = OverTimeEffectData::kMaxStatusRecords;
    const int attributeWarnings = Logged("[WARNING]UnitAttribute->addStatus: ");
    const int groupWarnings = Logged("[WARNING]OverTimeGroup->add: ");
    // A short-lived record first, so that one count-down makes room.
    unit->ATK->addStatus(objrt::New<OverTimeEffectData>(parent, 1.0f, 1, false, true));
    unit->getStatusOverTimeGroup<PoisonGroup>()->add(objrt::New<OverTimeEffectData>(parent, -1.0f, 1, false, 1.0f));
    for (int32_t i = 0; i < 100000; ++i)
    {
        unit->ATK->addStatus(objrt::New<OverTimeEffectData>(parent, 1.0f, OverTimeEffectData::kPermanentTurn, false,
                                                            true));
        unit->getStatusOverTimeGroup<PoisonGroup>()->add(
            objrt::New<OverTimeEffectData>(parent, -1.0f, OverTimeEffectData::kPermanentTurn, false, 1.0f));
    }
    EXPECT_EQ(unit->ATK->m_statusList->get_Count(), bound);
    EXPECT_EQ(unit->getStatusOverTimeGroup<PoisonGroup>()->m_dataList->get_Count(), bound);
    EXPECT_EQ(Logged("[WARNING]UnitAttribute->addStatus: " + std::to_string(bound) +
                     " statuses stacked already; further ones are refused"),
              attributeWarnings + 1);
    EXPECT_EQ(Logged("[WARNING]OverTimeGroup->add: "), groupWarnings + 1);

    // A list of many records given at once stops at the bound too.
    Ref<OverTimeEffectData::Records> many = objrt::New<OverTimeEffectData::Records>();
    for (int32_t i = 0; i < 3 * bound; ++i)
        many->Add(objrt::New<OverTimeEffectData>(parent, 1.0f, 2, false, false));
    unit->DEF->addStatusList(many);
    EXPECT_EQ(unit->DEF->m_statusList->get_Count(), bound);
    EXPECT_EQ(Logged("[WARNING]UnitAttribute->addStatusList: "), 1);

    // The count-down frees the short-lived record's place: one more fits, and the
    // next refusal warns again.
    unit->ATK->updateTurn();
    unit->getStatusOverTimeGroup<PoisonGroup>()->updateTurn();
    ASSERT_EQ(unit->ATK->m_statusList->get_Count(), bound - 1);
    unit->ATK->addStatus(objrt::New<OverTimeEffectData>(parent, 1.0f, 3, false, true));
    unit->ATK->addStatus(objrt::New<OverTimeEffectData>(parent, 1.0f, 3, false, true));
    EXPECT_EQ(unit->ATK->m_statusList->get_Count(), bound);
    EXPECT_EQ(Logged("[WARNING]UnitAttribute->addStatus: "), attributeWarnings + 2);
    ASSERT_EQ(unit->getStatusOverTimeGroup<PoisonGroup>()->m_dataList->get_Count(), bound - 1);
    unit->getStatusOverTimeGroup<PoisonGroup>()->add(objrt::New<OverTimeEffectData>(parent, -1.0f, 3, false, 1.0f));
    EXPECT_EQ(unit->getStatusOverTimeGroup<PoisonGroup>()->m_dataList->get_Count(), bound);
}
}
}
