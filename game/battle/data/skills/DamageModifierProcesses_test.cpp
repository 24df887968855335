// Damage reduction, reflection, ignoring defence or energy fields, the element
// weakness bonus and energy fields.
#include "game/battle/data/skills/BattleStatusTestSupport.h"
#include "game/battle/data/skills/DamageModifierProcesses.h"
#include "game/battle/data/skills/OverTimeGroup.h"
#include "game/battle/data/skills/StatusFxProcess.h"
#include "game/battle/formulas/BattleStrategy.h"

namespace battle_status_test
{
namespace
{
using namespace game;
using battle_units_test::Stats;

// Gives the unit's records in the group, or a new empty list when the group has none, so callers
// can count without a null check. The empty list is not attached to the unit.
template <class Group> Ref<OverTimeEffectData::Records> RecordsOf(const Ref<BattleUnitData>& unit)
{
    Ref<OverTimeEffectData::Records> records = unit->getStatusOverTimeGroup<Group>()->m_dataList;
    return records ? records : objrt::New<OverTimeEffectData::Records>();
}

class DamageModifierProcessTest : public BattleStatusFixture
{
protected:
    // Creates a unit and makes it the handler's sole target, so processes run afterwards act on
    // it. Each call replaces the earlier target; a process meant for an earlier unit has to run
    // before the next call.
    Ref<BattleUnitData> Target()
    {
        Ref<BattleUnitData> unit = Unit(Stats{}, "Target");
        Handler()->m_targets->Clear();
        Handler()->m_targets->Add(unit->get_gameObject());
        return unit;
    }
    // Builds the process's task and drains its coroutines at once. The children of a parallel task
    // are drained one after another in list order, which is enough for flows that do not wait on
    // each other. A failed ASSERT leaves only this helper, and the calling test goes on.
    static void Run(const Ref<SkillProcess>& process, const Ref<BattleUnitData>& owner)
    {
        Ref<UlviBase::Task> task = process->genereateTask(owner->get_gameObject());
        ASSERT_TRUE(task);
        // The cast gives null for a plain task, which is then drained through its own coroutine
        // below.
        if (Ref<UlviBase::ParallelTasks> parallel = task.As<UlviBase::ParallelTasks>())
        {
            for (Ref<UlviBase::Task> child : *parallel->m_tasks)
                Drain(child->get_coroutine());
            return;
        }
        Drain(task->get_coroutine());
    }
};

// A combo against a target holding a skill's reduction of earth attacks (30%): a combo
// of one unit strikes with that unit's element, one of several is reduced by the share
// of its earth units.
TEST_F(DamageModifierProcessTest, ACombosDamageMeetsTheTargetsElementReduction)
{
    Ref<BattleUnitData> target = Target();
    Run(objrt::New<DmgReductionProcess>(ProcessRecord(PROC_TYPE::DMG_REDUCTION, {"20;5", "earth", "all", "0;0", "3;0"}),
                                        Skill_Type::PASSIVE, 2),
        target);
    ASSERT_EQ(RecordsOf<DmgReductionGroup>(target)->get_Count(), 1);
    struct Case
    {
        std::vector<ELEMENT_TYPE> units;
        float factor; // of the unreduced damage
    };
    // The expected factors follow from the 30% cut: one earth unit keeps 1 - 0.3 = 0.7, one fire
    // unit keeps everything, and two earth units out of three keep 1 - 0.3 * 2 / 3 = 0.8.
    const Case cases[] = {
        {{ELEMENT_TYPE::EARTH}, 0.7f},
        {{ELEMENT_TYPE::FIRE}, 1.0f},
        {{ELEMENT_TYPE::EARTH, ELEMENT_TYPE::EARTH, ELEMENT_TYPE::FIRE}, 1.0f - 0.3f * 2.0f / 3.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.units.size()));
        // Two separate lists hold the same units, so a calculation that changed its list could not
        // affect the other one.
        Ref<BattleStrategy::Units> combo = objrt::New<BattleStrategy::Units>();
        Ref<BattleStrategy::Units> plain = objrt::New<BattleStrategy::Units>();
        for (ELEMENT_TYPE element : c.units)
        {
            combo->Add(Unit(Stats{.element = element}, "Combo")->get_gameObject());
            plain->Add(combo->get_Item(combo->get_Count() - 1));
        }
        const int32_t reduced = Formulas()->calculateComboDamage(combo, 300.0f, target->get_gameObject(), 1.0f);
        // The same combo against a twin of the target without the status.
        Ref<BattleUnitData> twin = Unit(Stats{}, "Twin");
        const int32_t full = Formulas()->calculateComboDamage(plain, 300.0f, twin->get_gameObject(), 1.0f);
        // Both damages are whole numbers, so their ratio can miss the exact factor slightly; the
        // tolerance of one point absorbs that.
        EXPECT_NEAR(static_cast<float>(reduced), c.factor * static_cast<float>(full), 1.0f);
    }
}

TEST_F(DamageModifierProcessTest, ReductionsAndReflectionsLandTheirRecords)
{
    Ref<BattleUnitData> unit = Target();
    Run(objrt::New<DmgReductionProcess>(ProcessRecord(PROC_TYPE::DMG_REDUCTION, {"20;5", "earth", "all", "0;0", "3;0"}),
                                        Skill_Type::PASSIVE, 2),
        unit);
    Ref<OverTimeEffectData::Records> reductions = RecordsOf<DmgReductionGroup>(unit);
    ASSERT_EQ(reductions->get_Count(), 1);
    Ref<DmgReductionData> reduction = reductions->get_Item(0).As<DmgReductionData>();
    ASSERT_TRUE(reduction);
    // Level 2 turns "20;5" into (20 + 5 * 2) / 100 = 0.3. The chance of 1 on the next line comes
    // from the default, since "0;0" adds nothing to it.
    EXPECT_FLOAT_EQ(reduction->m_value, 0.3f);
    EXPECT_FLOAT_EQ(reduction->m_applyChance, 1.0f);
    EXPECT_EQ(reduction->m_turn, 3);
    EXPECT_EQ(reduction->m_opponentElementType, ELEMENT_TYPE::EARTH);
    EXPECT_EQ(reduction->m_allyElementType, ELEMENT_TYPE::ALL_ELEMENT);

    // Rows are run at level 1. The first gives 10% and 50 + 10 = 60, so two records; the second
    // gives two zeros and no record; in the third the percentage is rejected and only 5 + 1 = 6
    // remains.
    struct
    {
        const char* percent;
        const char* flat;
        std::vector<float> values;
    } reflections[] = {{"10;0", "50;10", {0.1f, 60.0f}}, {"0;0", "0;0", {}}, {"10;x", "5;1", {6.0f}}};
    for (const auto& c : reflections)
    {
        // A new target for each row keeps the records and effects of one row out of the counts of
        // the next.
        Ref<BattleUnitData> target = Target();
        Run(objrt::New<ReflectFxProcess>(ProcessRecord(PROC_TYPE::REFLECT_FX, {c.percent, c.flat, "100;0", "2;0"}),
                                         Skill_Type::PASSIVE, 1),
            target);
        Ref<OverTimeEffectData::Records> records = RecordsOf<DmgReflectGroup>(target);
        ASSERT_EQ(records->get_Count(), static_cast<int32_t>(c.values.size())) << c.percent;
        // The comparison is by position, so it also fixes the order: the percentage record comes
        // before the flat one.
        for (int32_t i = 0; i < records->get_Count(); ++i)
            EXPECT_FLOAT_EQ(records->get_Item(i)->m_value, c.values[i]) << c.percent;
        EXPECT_EQ(Shows(target, "FXw_ReflectFx"), !c.values.empty()) << c.percent;
    }
    // Just one row holds a malformed pair, so the message must appear once: the error is logged a
    // single time and does not stop the flat amount from being read.
    EXPECT_EQ(Logged("[ERROR]ReflectFxProcess->parseData: invalid value 10;x"), 1);
}

TEST_F(DamageModifierProcessTest, IgnoringDefenceTheWeaknessBonusAndEnergyFields)
{
    Ref<BattleUnitData> unit = Target();
    Ref<IgnoreDefFxProcess> ignore = objrt::New<IgnoreDefFxProcess>(
        ProcessRecord(PROC_TYPE::IGNORE_DEF_FX, {"100;0", "2;0"}), Skill_Type::PASSIVE, 0);
    EXPECT_FLOAT_EQ(ignore->m_chance, 1.0f);
    Run(ignore, unit);
    EXPECT_TRUE(unit->get_isDefenceIgnored());

    // The value is read before the process runs, so the later check measures the increase alone:
    // (5 + 1 * 5) / 100 = 0.1.
    const float bonus = unit->ElementWeaknessBonus->getValue(nullptr);
    Run(objrt::New<ElementWeaknessBonusFxProcess>(ProcessRecord(PROC_TYPE::ELEMENT_WEAKNESS_BONUS_FX, {"5;1"}),
                                                  Skill_Type::PASSIVE, 5),
        unit);
    EXPECT_FLOAT_EQ(unit->ElementWeaknessBonus->getValue(nullptr), bonus + 0.1f);

    // An energy field: every record for the rest of the battle, any element.
    Ref<BattleUnitData> field = Target();
    // The variables are, in order, the reduction, the reflection, the element number and one
    // debuff pair. "bad" is there to show that a reflection that cannot be read leaves its record
    // null while the entries after it are still parsed.
    Ref<EnergyFieldFxProcess> energy = objrt::New<EnergyFieldFxProcess>(
        ProcessRecord(PROC_TYPE::ENERGY_FIELD_FX, {"30;0", "bad", "5", "stun", "100;0;0;0"}), Skill_Type::PASSIVE, 3);
    EXPECT_EQ(energy->get_castPoint(), SkillCastPoint::PRE_ATTACK);
    EXPECT_EQ(energy->m_elementType, ELEMENT_TYPE::FIRE);
    EXPECT_FALSE(energy->m_reflectData);
    ASSERT_EQ(energy->get_debuffList()->get_Count(), 1);
    // The debuff carries the field's own turn, kPermanentTurn, which is 99 here, just like the
    // reduction record checked below.
    EXPECT_EQ(energy->get_debuffList()->get_Item(0)->get_dataList()->get_Item(0)->m_turn, 99);
    Run(energy, field);
    Ref<OverTimeEffectData::Records> reductions = RecordsOf<DmgReductionGroup>(field);
    ASSERT_EQ(reductions->get_Count(), 1);
    EXPECT_EQ(reductions->get_Item(0)->m_turn, 99);
    EXPECT_EQ(reductions->get_Item(0).As<DmgReductionData>()->m_opponentElementType, ELEMENT_TYPE::ALL_ELEMENT);
    // The debuff ends up in the group for statuses on strike, not among the reduction records.
    EXPECT_EQ(field->getStatusOverTimeGroup<StatusOnStrikeGroup>()->m_debuffList->get_Count(), 1);

    // From here on the attacker is the handler's target, so the field's process had to run before
    // this line.
    Ref<BattleUnitData> attacker = Target();
    EXPECT_FALSE(attacker->get_isEnergyFieldIgnored());
    // A fire hit on the field: its 30 % cut, unless the attacker ignores fields.
    Ref<DamageInfo> hit = objrt::New<DamageInfo>();
    hit->m_attackerGroup = objrt::New<UnitGroup>(attacker->get_gameObject());
    hit->m_vitimGroup = objrt::New<UnitGroup>(field->get_gameObject());
    hit->m_data = objrt::New<DamageData>();
    hit->m_data->m_elementType = ELEMENT_TYPE::FIRE;
    // getDmgReduction returns the factor that is left, not the share taken away: 1 - 0.3 = 0.7.
    EXPECT_FLOAT_EQ(field->getDmgReduction(hit), 0.7f);
    Run(objrt::New<IgnoreEnergyFieldFxProcess>(ProcessRecord(PROC_TYPE::IGNORE_ENERGY_FIELD_FX, {"100;0"}),
                                               Skill_Type::PASSIVE, 0),
        attacker);
    EXPECT_TRUE(attacker->get_isEnergyFieldIgnored());
    // The same hit object is asked again. It refers to the attacker through its group, so the
    // status just added counts without rebuilding the hit, and the field's record no longer lowers
    // the factor.
    EXPECT_FLOAT_EQ(field->getDmgReduction(hit), 1.0f);
}
}
}
