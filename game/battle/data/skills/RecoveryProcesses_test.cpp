// Recovery, status healing, HP and MP loss, leeches, gains and the combo
// cool-down cut.
#include "game/battle/data/skills/BattleStatusTestSupport.h"
#include "game/battle/data/skills/OverTimeGroup.h"
#include "game/battle/data/skills/RecoveryProcesses.h"

namespace battle_status_test
{
namespace
{
using namespace game;
using battle_units_test::Stats;

// Casts each process at a single unit and checks what it leaves behind: HP, a record in one of the
// unit's over-time groups, or a changed gain. A case puts one fresh unit into the handler's shared
// target list, builds the process from text variables of the form "base;step", and drains the task
// it returns, since building the task alone need not apply the effect. The target list belongs to
// the handler and outlives a single cast, so each new target replaces the one before.
class RecoveryProcessTest : public BattleStatusFixture
{
protected:
    Ref<BattleUnitData> Target(float hp)
    {
        // Clearing the list first leaves this unit as the sole target, so a unit from an earlier
        // cast can't take a share of the next one.
        Ref<BattleUnitData> unit = Unit(Stats{.hp = hp}, "Target");
        Handler()->m_targets->Clear();
        Handler()->m_targets->Add(unit->get_gameObject());
        return unit;
    }
    // Runs every coroutine of a parallel task, one level deep.
    static void RunAll(const Ref<UlviBase::Task>& task)
    {
        if (Ref<UlviBase::ParallelTasks> parallel = task.As<UlviBase::ParallelTasks>())
        {
            // Children go back through RunAll, so a parallel task nested in another is unpacked
            // too and its coroutines run in list order.
            for (Ref<UlviBase::Task> child : *parallel->m_tasks)
                RunAll(child);
            return;
        }
        // A task without a coroutine is passed over; there is nothing to drain.
        if (task->get_coroutine())
            Drain(task->get_coroutine());
    }
};

TEST_F(RecoveryProcessTest, RecoversHealAtOnceOrOverTurns)
{
    // The first variable is the HP base and step: "100;10" at level 3 gives 100 + 10 * 3 = 130.
    // The third is a percentage of the maximum, cut to a whole number: 10% of 1234 is 123, and 1%
    // of 50 is 0. The last is the turn count: 3 stores a record and heals nothing now, and an
    // unreadable "x" gives neither.
    struct
    {
        std::vector<const char*> variables;
        int32_t level;
        float maxHP;
        int32_t healed;
        int32_t overTurns;
    } cases[] = {
        {{"100;10", "", "", "", "", "", "0;0"}, 3, 1000, 130, 0},
        {{"100;10", "", "", "", "", "", "3;0"}, 3, 1000, 0, 1},
        {{"", "", "10;0", "", "", "", "0;0"}, 0, 1234, 123, 0},
        {{"", "", "1;0", "", "", "", "0;0"}, 0, 50, 0, 0},
        {{"", "50;0", "", "", "", "", "0;0"}, 0, 1000, 0, 0},
        {{"100;0", "", "", "", "", "", "x"}, 0, 1000, 0, 0},
    };
    for (const auto& c : cases)
    {
        Ref<ProcessData> record = objrt::New<ProcessData>();
        record->set_type(PROC_TYPE::RECOVER_FX);
        record->set_TargetType(SkillProcess::kSelfTarget);
        Ref<ProcessData::Texts> list = objrt::New<ProcessData::Texts>();
        for (const char* variable : c.variables)
            list->Add(System::String::NewUtf8(variable));
        record->set_varList(list);
        Ref<BattleUnitData> unit = Target(c.maxHP);
        // The unit starts at 1 HP, which leaves room for the heal below the maximum, and the 1 is
        // taken off again when the gain is compared.
        unit->setHP(1);
        Ref<RecoverFxProcess> recover = objrt::New<RecoverFxProcess>(record, Skill_Type::TRIGGERED, c.level);
        RunAll(recover->genereateTask(unit->get_gameObject()));
        EXPECT_EQ(unit->get_HP() - 1, c.healed) << c.variables[0] << " " << c.variables[2];
        Ref<RecoverHPGroup> group = unit->getStatusOverTimeGroup<RecoverHPGroup>();
        // A group that has held no record may have no list yet, which counts as 0.
        EXPECT_EQ(group->m_dataList ? group->m_dataList->get_Count() : 0, c.overTurns) << c.variables[0];
        if (c.overTurns > 0)
        {
            EXPECT_EQ(group->m_dataList->get_Item(0)->m_turn, 3);
        }
    }
}

TEST_F(RecoveryProcessTest, HealingStatusesLeechesGainsAndTheCoolDownCut)
{
    Ref<BattleUnitData> unit = Target(1000);
    Ref<OverTimeEffectData> record = objrt::New<OverTimeEffectData>(nullptr, -10.0f, 3, false, 1.0f);
    unit->addStatusOverTime<PoisonGroup>(record);
    unit->addStatusOverTime<BurnGroup>(record);
    unit->addStatusOverTime<StunGroup>(record);
    // "Stun" is written with a capital and the stun stays, while the lower-case poison and burn
    // are lifted.
    Ref<HealStatusFxProcess> heal = objrt::New<HealStatusFxProcess>(
        ProcessRecord(PROC_TYPE::HEAL_STATUS, {"poison", "burn", "Stun"}), Skill_Type::TRIGGERED, 0);
    RunAll(heal->genereateTask(unit->get_gameObject()));
    EXPECT_FALSE(unit->get_isPoisoned());
    EXPECT_FALSE(unit->get_isBurn());
    EXPECT_TRUE(unit->get_isStunned());
    Handler()->m_targets->Clear();
    // With no targets the process returns a null task, so a caller has to test the result before
    // running it.
    EXPECT_FALSE(heal->genereateTask(unit->get_gameObject()));

    Ref<BattleUnitData> hit = Target(1000);
    // HP and MP gains are stored apart: the HP amount of 0 adds no record, while the MP amount of
    // 20 does.
    Ref<HpMpOnHitFxProcess> onHit = objrt::New<HpMpOnHitFxProcess>(
        ProcessRecord(PROC_TYPE::HP_MP_ON_HIT_FX, {"0;0", "20;0", "50;0", "2;0"}), Skill_Type::PASSIVE, 0);
    RunAll(onHit->genereateTask(hit->get_gameObject()));
    EXPECT_TRUE(hit->HPGainWhenHitted->get_noStatus());
    ASSERT_FALSE(hit->MPGainWhenHitted->get_noStatus());

    Ref<LeechHpFxProcess> leech = objrt::New<LeechHpFxProcess>(
        ProcessRecord(PROC_TYPE::LEECH_HP_FX, {"20;0", "50;0", "2;0"}), Skill_Type::PASSIVE, 0);
    RunAll(leech->genereateTask(hit->get_gameObject()));
    Ref<LeechHPGroup> leeches = hit->getStatusOverTimeGroup<LeechHPGroup>();
    ASSERT_TRUE(leeches->m_dataList);
    // The 50 of the second variable is a percentage and is stored as the fraction 0.5.
    EXPECT_FLOAT_EQ(leeches->m_dataList->get_Item(0)->m_applyChance, 0.5f);

    // The value is read before the cast because the check is on the difference: "10;2" at level 5
    // is 10 + 2 * 5 = 20 percent, so 0.2 is added.
    const float cut = hit->ComboCoolDownReduction->getValue(nullptr);
    RunAll(objrt::New<ReduceComboCooldownFXProcess>(ProcessRecord(PROC_TYPE::REDUCE_COMBO_COOLDOWN_FX, {"10;2"}),
                                                    Skill_Type::PASSIVE, 5)
               ->genereateTask(hit->get_gameObject()));
    EXPECT_FLOAT_EQ(hit->ComboCoolDownReduction->getValue(nullptr), cut + 0.2f);

    // Reductions: chance 0 never lands, 100 always does, and the amounts are taken.
    struct
    {
        const char* chance;
        int32_t lost;
    } reductions[] = {{"0;0", 0}, {"100;0", 150}};
    for (const auto& c : reductions)
    {
        // A new victim for each chance keeps one case's loss and damage numbers out of the next.
        Ref<BattleUnitData> victim = Target(1000);
        RunAll(objrt::New<ReduceHpMpFxProcess>(
                   ProcessRecord(PROC_TYPE::REDUCE_HP_MP_FX, {"10;0", "50;0", "0;0", "0;0", c.chance}),
                   Skill_Type::PASSIVE, 0)
                   ->genereateTask(victim->get_gameObject()));
        EXPECT_EQ(1000 - victim->get_HP(), c.lost) << c.chance;
        // The share and the flat part, 10% of 1000 and 50, are shown as one number, 150, and not
        // as two.
        EXPECT_EQ(Values(ControlOf(victim)->m_damages), c.lost ? std::vector<int32_t>{150} : std::vector<int32_t>{});
    }
}
}
}
