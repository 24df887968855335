// Hostile process records and statuses that stack without end: a status whose turn
// count is below one is refused when its process is read, an instant recovery keeps
// its turn count of 0, and a unit's status lists stop growing at their bound with
// one warning each, taking records again once a count-down has made room.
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

TEST_F(StatusBoundsTest, StatusesWithoutATurnToLastAreRefusedWhenTheirProcessIsRead)
{
    const std::string refused = "[ERROR]SkillProcess->parseStatusTurn: a status lasts at least 1 turn, not ";
    struct
    {
        const char* turn;
        const char* shown;
    } turns[] = {{"0;0", "0"}, {"-4;0", "-4"}, {"1;-2", "-9"}};
    for (const auto& c : turns)
    {
        const int before = Logged(refused + c.shown + ", at col 9");
        // Buff and status processes read no records at all.
        Ref<BuffFxProcess> buff = objrt::New<BuffFxProcess>(
            ProcessRecord(PROC_TYPE::BUFF_FX, {"atk", "20;0", "", "", "", "", "", "", c.turn, ""}), Skill_Type::PASSIVE,
            5);
        EXPECT_EQ(buff->m_turn, -1) << c.turn;
        EXPECT_TRUE(!buff->get_buffMap() || buff->get_buffMap()->get_Count() == 0) << c.turn;
        Ref<StatusFxProcess> status = objrt::New<StatusFxProcess>(
            ProcessRecord(PROC_TYPE::STATUS_FX, {"stun", "100;0", "", "", "", "", "", "", c.turn, ""}),
            Skill_Type::TRIGGERED, 5);
        EXPECT_EQ(status->m_turn, -1) << c.turn;
        EXPECT_EQ(Logged(refused + c.shown + ", at col 9"), before + 2) << c.turn;

        // A process that hands its turn count to the unit's records leaves the unit
        // without the status.
        Ref<BattleUnitData> unit = Target();
        Ref<HpMpOnHitFxProcess> onHit = objrt::New<HpMpOnHitFxProcess>(
            ProcessRecord(PROC_TYPE::HP_MP_ON_HIT_FX, {"20;0", "20;0", "100;0", c.turn}), Skill_Type::PASSIVE, 5);
        EXPECT_EQ(onHit->m_turn, -1) << c.turn;
        RunAll(onHit->genereateTask(unit->get_gameObject()));
        EXPECT_TRUE(unit->HPGainWhenHitted->get_noStatus()) << c.turn;
        EXPECT_TRUE(unit->MPGainWhenHitted->get_noStatus()) << c.turn;
        Ref<LeechHpFxProcess> leech = objrt::New<LeechHpFxProcess>(
            ProcessRecord(PROC_TYPE::LEECH_HP_FX, {"20;0", "100;0", c.turn}), Skill_Type::PASSIVE, 5);
        RunAll(leech->genereateTask(unit->get_gameObject()));
        EXPECT_TRUE(unit->getStatusOverTimeGroup<LeechHPGroup>()->get_isEmpty()) << c.turn;
    }

    // A malformed turn keeps its own error line alone.
    const int malformed = Logged("[ERROR]SkillProcess->parseTurnData: invalid turn for skill at col 9");
    const int statusLines = Logged(refused);
    objrt::New<BuffFxProcess>(ProcessRecord(PROC_TYPE::BUFF_FX, {"atk", "20;0", "", "", "", "", "", "", "x", ""}),
                              Skill_Type::PASSIVE, 5);
    EXPECT_EQ(Logged("[ERROR]SkillProcess->parseTurnData: invalid turn for skill at col 9"), malformed + 1);
    EXPECT_EQ(Logged(refused), statusLines);

    // One turn is a status; a recovery's 0 turns is an instant heal, not a status.
    Ref<BuffFxProcess> oneTurn = objrt::New<BuffFxProcess>(
        ProcessRecord(PROC_TYPE::BUFF_FX, {"atk", "20;0", "", "", "", "", "", "", "1;0", ""}), Skill_Type::PASSIVE, 5);
    EXPECT_EQ(oneTurn->m_turn, 1);
    ASSERT_TRUE(oneTurn->get_buffMap());
    EXPECT_EQ(oneTurn->get_buffMap()->get_Count(), 1);
    const int refusals = Logged(refused);
    Ref<RecoverFxProcess> heal = objrt::New<RecoverFxProcess>(
        ProcessRecord(PROC_TYPE::RECOVER_FX, {"100;0", "100;0", "", "", "", "", "0;0"}), Skill_Type::TRIGGERED, 0);
    EXPECT_EQ(heal->m_turn, 0);
    EXPECT_EQ(Logged(refused), refusals);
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
