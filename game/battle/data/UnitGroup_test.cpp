// The sides of a hit: means and flags over the members, a shared list, the hit's
// records and the definitions' texts.
#include "game/battle/data/BattleUnitsTestSupport.h"
#include "game/battle/data/DamageInfo.h"
#include "game/battle/data/SkillDefinitions.h"

namespace
{
using namespace game;
using battle_units_test::MakeUnit;
using battle_units_test::Stats;
using objrt::Ref;

class UnitGroupTest : public battle_units_test::BattleUnitsFixture
{
};

TEST_F(UnitGroupTest, AGroupAveragesItsMembersAndTellsAnyMembersFlag)
{
    Ref<UnitGroup::Units> units = objrt::New<UnitGroup::Units>();
    for (float atk : {90.0f, 120.0f, 150.0f})
        units->Add(MakeUnit(Stats{.atk = atk, .element = ELEMENT_TYPE::WATER})->get_gameObject());
    // The mean attack is (90 + 120 + 150) / 3 = 120. The three members differ in attack alone, so
    // the other figures below are means of equal values.
    Ref<UnitGroup> group = objrt::New<UnitGroup>(units);
    EXPECT_EQ(group->get_atk(), 120.0f);
    EXPECT_EQ(group->get_elementType(), ELEMENT_TYPE::WATER);
    EXPECT_EQ(group->get_defDamageReduction(), 10.0f);
    EXPECT_EQ(group->getDmgReduction(nullptr), 1.0f);
    EXPECT_FALSE(group->get_isDefenceIgnored());
    // Only the middle member gets the status, so the flag that turns true below can come neither
    // from the first member alone nor from all of them agreeing.
    units->get_Item(1)->GetComponent<BattleUnitData>()->addStatusOverTime<IgnoreDefGroup>(
        objrt::New<OverTimeEffectData>(battle_units_test::Process(Skill_Type::PASSIVE), 1.0f, 2, false, 1.0f));
    EXPECT_TRUE(group->get_isDefenceIgnored());
    // The two ignore flags are separate: a status that ignores defence must not switch on the
    // energy field one.
    EXPECT_FALSE(group->get_isEnergyFieldIgnored());

    // A group can also be made over a single unit, whose own attack of 90 is then the mean.
    EXPECT_EQ(objrt::New<UnitGroup>(units->get_Item(0))->get_atk(), 90.0f);
    // With no members there is nothing to divide by, so the mean must be a plain 0. A 0 / 0 would
    // give NaN, which equals nothing and would fail the comparison.
    Ref<UnitGroup> empty = objrt::New<UnitGroup>();
    EXPECT_TRUE(empty->get_isEmpty());
    EXPECT_EQ(empty->get_atk(), 0.0f);
    EXPECT_FALSE(empty->get_unit());
    EXPECT_EQ(empty->get_elementType(), ELEMENT_TYPE::NONE);
    EXPECT_FALSE(empty->get_isDefenceIgnored());
    EXPECT_FALSE(empty->get_isEnergyFieldIgnored());
    // The group shares the list it was made over.
    units->Clear();
    EXPECT_TRUE(group->get_isEmpty());
}

// A group's element is its first member's: a first entry that is no unit, or one destroyed,
// gives no element.
using UnitGroupFirstMemberTest = UnitGroupTest;

TEST_F(UnitGroupFirstMemberTest, NoOrADestroyedFirstMemberHasNoElement)
{
    Ref<UnitGroup::Units> units = objrt::New<UnitGroup::Units>();
    units->Add(nullptr);
    units->Add(MakeUnit(Stats{.element = ELEMENT_TYPE::WATER})->get_gameObject());
    Ref<UnitGroup> group = objrt::New<UnitGroup>(units);
    // The water unit in second place is not consulted: the group does not search on for the first
    // usable member.
    EXPECT_EQ(group->get_elementType(), ELEMENT_TYPE::NONE);
    // Removal moves the water unit to index 0, and the existing group sees it because it reads the
    // list at each call.
    units->RemoveAt(0);
    EXPECT_EQ(group->get_elementType(), ELEMENT_TYPE::WATER);
    // Destroying the object does not take its entry out of the list, so the reference there is
    // still not null. The group has to treat a destroyed object like a missing one.
    VantaEngine::Object::DestroyImmediate(units->get_Item(0));
    EXPECT_EQ(group->get_elementType(), ELEMENT_TYPE::NONE);
}

TEST_F(UnitGroupTest, HitRecordsStartEmptyAndCopyWhole)
{
    Ref<DamageInfo> info = objrt::New<DamageInfo>();
    EXPECT_EQ(info->m_damageSuffered, 0);
    EXPECT_EQ(info->m_damageMade, 0);
    EXPECT_FALSE(info->m_data);
    EXPECT_EQ(info->m_totalAttack, 0.0f);
    EXPECT_FALSE(info->m_attackerGroup);
    EXPECT_FALSE(info->m_vitimGroup);

    Ref<DamageData> hit = objrt::New<DamageData>();
    // The modifier of a new record starts at 1, not at 0 like the numbers of the hit info above.
    EXPECT_EQ(hit->m_criticalModifier, 1.0f);
    EXPECT_EQ(hit->m_damageType, DamageType::TO_BE_DETERMINE);
    hit->m_Percent = 0.5f;
    hit->m_elementType = ELEMENT_TYPE::FIRE;
    // The modifier and the damage type both leave the defaults checked above, so a clone that
    // skipped either would show 1.0 or TO_BE_DETERMINE below.
    hit->m_criticalModifier = 1.5f;
    hit->m_damageType = DamageType::CRITICAL;
    Ref<DamageData> copy = hit->clone();
    // Comparing the raw pointers proves that the clone is a second object and not another
    // reference to the same record.
    EXPECT_NE(copy.Get(), hit.Get());
    EXPECT_EQ(copy->m_Percent, 0.5f);
    EXPECT_EQ(copy->m_elementType, ELEMENT_TYPE::FIRE);
    EXPECT_EQ(copy->m_criticalModifier, 1.5f);
    EXPECT_EQ(copy->m_damageType, DamageType::CRITICAL);
}

TEST_F(UnitGroupTest, DefinitionsDescribeThemselves)
{
    Ref<ProcessData> process = objrt::New<ProcessData>();
    process->set_type(PROC_TYPE::BUFF_FX);
    process->set_TargetType(65792);
    process->set_varList(objrt::New<ProcessData::Texts>());
    // A list prints as its type name, not its elements. The process type prints by name but the
    // target type as a plain number, and the ally flag appears although nothing here sets it.
    EXPECT_EQ(objrt::ToUtf8(process->ToString()),
              "[ProcessData: varList=System.Collections.Generic.List`1[System.String], type=BUFF_FX, "
              "TargetType=65792, isTargetingAlly=True]");
    Ref<UnitAIConditionData> condition = objrt::New<UnitAIConditionData>();
    condition->set_type(AI_CONDITION_TYPE::TURN_X);
    condition->set_valueX(System::String::NewUtf8("3"));
    // Fields left unset print as nothing after their equals sign, and the unset id as 0, so a
    // partly filled definition can still be described.
    EXPECT_EQ(objrt::ToUtf8(condition->ToString()),
              "[UnitAIConditionData: id=0, type=TURN_X, name=, valueX=3, description=]");
    Ref<UnitAIData> rule = objrt::New<UnitAIData>();
    rule->set_targetPos(2);
    rule->set_castSkillNo(1);
    rule->set_occurance(4);
    // The condition list is unset here, so it prints empty, unlike the list above, which exists
    // and prints its type name.
    EXPECT_EQ(objrt::ToUtf8(rule->ToString()),
              "[UnitAIData: name=, targetPos=2, conditionWithTarget=, conditionList=, castSkillNo=1, occurance=4]");
}
}
