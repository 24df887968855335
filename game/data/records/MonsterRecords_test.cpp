// Monster, AI and group records: a monster's base data (resistances, skills,
// revive ids, AI), AI rules built whole, AI groups, promised placements, special
// skills and the monsters of a dungeon battle group.
#include "game/battle/data/MonsterDefinitions.h"
#include "game/data/records/MobGroupRecords.h"
#include "game/data/records/MonsterAIRecords.h"
#include "game/data/records/MonsterRecords.h"
#include "game/data/records/RecordTestSupport.h"

namespace
{
using namespace record_test;
using objrt::Ref;
using System::String;

// Installs the monster tables before each test and fetches rows by id. Many checks compare
// references, so they rely on repeated fetches of one id giving the same record.
class MonsterRecordsTest : public RecordFixture
{
protected:
    void SetUp() override
    {
        RecordFixture::SetUp();
        // "unit_skill_data" and "mob_special_comparison" are not asked for by name in the tests
        // below; the others are.
        Install({"monster_data", "unit_skill_data", "monster_ai", "monster_ai_group",
                                                  "mob_special_comparison", "mob_group", "boss_group",
                                                  "dungeon_battle_group", "mob_group_data"});
    }
    Ref<game::MMobUnitData> Monster(int64_t id) { return Row<game::MMobUnitData>(Manager(), "monster_data", id); }
    Ref<game::MMobAI> Rule(int64_t id) { return Row<game::MMobAI>(Manager(), "monster_ai", id); }
    Ref<game::MMobGroup> Group(int64_t id) { return Row<game::MMobGroup>(Manager(), "mob_group", id); }
};

// Row 501 shows a well filled monster, 503 one with gaps, and 502 one whose base data has not been
// built yet.
TEST_F(MonsterRecordsTest, AMonstersBaseDataTakesItsRecordsValues)
{
    Ref<game::MMobUnitData> bat = Monster(501);
    Ref<game::MobBaseData> base = bat->get_baseData();
    ASSERT_TRUE(base);
    // Compares references: the second call must return the kept object, not a new one with equal
    // values.
    EXPECT_EQ(bat->get_baseData(), base);
    Ref<game::UnitBaseData> stats = base->get_unitBaseData();
    EXPECT_EQ(stats->HP->get_initialValue(), 5000.0f);
    EXPECT_EQ(stats->Dodge->get_initialValue(), 12.0f);
    EXPECT_EQ(stats->DebuffResists->get_Item(0)->get_initialValue(), 30.0f);
    EXPECT_EQ(stats->DebuffResists->get_Item(0)->get_growth(), 0.0f);
    // The record has ten resist fields, `pr` to `rr`, which would take up indexes 0 to 9. Index 10
    // must still exist and hold zeros.
    EXPECT_EQ(stats->DebuffResists->get_Item(10)->get_initialValue(), 0.0f);
    EXPECT_EQ(stats->DebuffResists->get_Item(10)->get_growth(), 0.0f);
    // The monster field list has no Rec entry, unlike the list of playable units, yet the stat
    // must be present with zeros.
    EXPECT_EQ(stats->REC->get_initialValue(), 0.0f);
    EXPECT_EQ(stats->REC->get_growth(), 0.0f);
    EXPECT_EQ(stats->get_elementType(), game::ELEMENT_TYPE::DARK);

    // Skill 1 revives 701 and 702, skill 3 revives 701 again.
    Ref<game::MobSpecData> spec = base->get_mobSpecData();
    // Repeats are kept and the order follows the skills: 701 and 702 from the first, then 701 from
    // the third.
    EXPECT_EQ(Values(spec->get_reviveIDList()), (std::vector<int32_t>{701, 702, 701}));
    // The count equals the number of skill fields, `s1` to `s5`. Monster 503 below shows that
    // empty ones still take a place.
    ASSERT_EQ(spec->get_passiveSkillDataList()->get_Count(), 5);
    EXPECT_FALSE(spec->get_passiveBuffData());
    ASSERT_TRUE(spec->get_AIDataList());
    EXPECT_EQ(spec->get_AIDataList()->get_Count(), 2);
    // The list must hold the very object that the rule record keeps, so the references are equal.
    EXPECT_EQ(spec->get_AIDataList()->get_Item(0), Rule(1)->get_AIData());

    // Skills 2 and 4 only; an AI group without rules gives none.
    Ref<game::MobSpecData> slime = Monster(503)->get_baseData()->get_mobSpecData();
    // Empty skills stay in the list as null, so the position still tells the skill number: true at
    // indexes 1 and 3 means skills 2 and 4.
    std::vector<bool> present;
    for (const Ref<game::SkillData>& skill : Values(slime->get_passiveSkillDataList()))
        present.push_back(static_cast<bool>(skill));
    EXPECT_EQ(present, (std::vector<bool>{false, true, false, true, false}));
    EXPECT_EQ(slime->get_passiveBuffData()->get_id(), 13);
    EXPECT_FALSE(slime->get_AIDataList());
    EXPECT_TRUE(Values(slime->get_reviveIDList()).empty());

    // A rebuild replaces the kept base data; the log line builds it when missing.
    bat->buildMobBaseData();
    // `base` still holds the first object, so this compares two living objects.
    EXPECT_NE(bat->get_baseData(), base);
    Ref<game::MMobUnitData> fresh = Row<game::MMobUnitData>(Manager(), "monster_data", 502);
    // Reads the field directly, because get_baseData would build the object and spoil the check.
    // ToString below builds it by passing get_baseData() as an argument.
    EXPECT_FALSE(fresh->m_mobBaseData);
    std::string line = objrt::ToUtf8(fresh->ToString());
    EXPECT_TRUE(fresh->m_mobBaseData);
    // rfind with start position 0 can match only at the beginning, so a result of 0 proves the
    // prefix. Empty names print as nothing.
    EXPECT_EQ(line.rfind("[MMobUnitData: Name=, RefName=, Element=0, ", 0), 0u) << line;
    // MoveSpeed is a float, yet zero prints as "0" without decimals.
    EXPECT_NE(line.find("MoveSpeed=0, Skill1=0"), std::string::npos) << line;
    // The closing bracket in the search text proves that DisplayUnit comes last.
    EXPECT_NE(line.find(", DisplayUnit=110]"), std::string::npos) << line;
}

// Rule 1 is complete, rule 2 has no conditions, and rule 3 is refilled twice to show that a failed
// build leaves nothing behind and a good refill recovers.
TEST_F(MonsterRecordsTest, AIRulesAreBuiltWholeOrNotKept)
{
    Ref<game::UnitAIData> rule = Rule(1)->get_AIData();
    EXPECT_EQ(rule->get_targetPos(), 1);
    EXPECT_EQ(rule->get_castSkillNo(), 2);
    EXPECT_EQ(rule->get_occurance(), 1);
    EXPECT_EQ(rule->get_conditionWithTarget()->get_type(), game::AI_CONDITION_TYPE::HP_LOWER_THAN_X);
    // The condition with a target is held apart from the list: it has the same type as the first
    // list entry, but 50 instead of 25.
    EXPECT_EQ(objrt::ToUtf8(rule->get_conditionWithTarget()->get_valueX()), "50");
    ASSERT_EQ(rule->get_conditionList()->get_Count(), 2);
    EXPECT_EQ(rule->get_conditionList()->get_Item(0)->get_type(), game::AI_CONDITION_TYPE::HP_LOWER_THAN_X);
    EXPECT_EQ(objrt::ToUtf8(rule->get_conditionList()->get_Item(0)->get_valueX()), "25");
    EXPECT_EQ(rule->get_conditionList()->get_Item(1)->get_type(), game::AI_CONDITION_TYPE::EVERY_X_TURN);
    // A condition without "v" has a null value, unlike one whose "v" is null in the data, which
    // reads as empty text (rule 4 below).
    EXPECT_FALSE(rule->get_conditionList()->get_Item(1)->get_valueX());
    // The empty condition "c" was dropped; numbers became texts.
    EXPECT_EQ(objrt::ToUtf8(UlviBase::Json::Serialize(Rule(1)->ToDict()->get_Item(String::NewUtf8("cd")))),
              R"({"a":{"i":"3","v":"25"},"b":{"i":"1"}})");

    // Without "cd": an empty map, written as an empty object; no conditions.
    EXPECT_EQ(objrt::ToUtf8(UlviBase::Json::Serialize(Rule(2)->ToDict()->get_Item(String::NewUtf8("cd")))), "{}");
    EXPECT_EQ(Rule(2)->get_AIData()->get_conditionList()->get_Count(), 0);
    // A null condition value is the empty text.
    EXPECT_EQ(objrt::ToUtf8(Rule(4)->cd->get_Item(String::NewUtf8("a"))->get_Item(String::NewUtf8("v"))), "");

    // A condition without "i" fails to the caller and keeps no half rule.
    Ref<game::MMobAI> broken = Rule(3);
    EXPECT_TRUE(Raises<System::Collections::Generic::KeyNotFoundException>([&] { broken->get_AIData(); }));
    // The failure is provoked again after this check, since a partly built object kept by the
    // first call would make the second one succeed.
    EXPECT_FALSE(broken->m_AIdata);
    EXPECT_TRUE(Raises<System::Collections::Generic::KeyNotFoundException>([&] { broken->get_AIData(); }));
    // Now "i" is present but not a number, so the error changes from a missing key to a bad
    // format.
    broken->FromDict(Info(R"({"_id": 3, "mc": 1, "cd": {"a": {"i": "x"}}})"));
    EXPECT_TRUE(Raises<System::FormatException>([&] { broken->get_AIData(); }));
    // The same record object recovers, with no need for a new one, because neither failure left a
    // result behind.
    broken->FromDict(Info(R"({"_id": 3, "mc": 1, "cd": {"a": {"i": 2, "v": "3"}}})"));
    ASSERT_TRUE(broken->get_AIData());
    EXPECT_EQ(broken->get_AIData()->get_conditionList()->get_Count(), 1);

    // A condition that is no object stops the read.
    Ref<game::MMobAI> fresh = objrt::New<game::MMobAI>();
    // Here FromDict itself raises. A missing or non-numeric "i" passes the read and fails only
    // when the rule is built.
    EXPECT_TRUE(Raises<System::InvalidCastException>([&] { fresh->FromDict(Info(R"({"cd": {"a": 1}})")); }));
}

TEST_F(MonsterRecordsTest, AIGroupsListTheirRulesInOrder)
{
    auto group = [&](int64_t id) { return Row<game::MAIGroup>(Manager(), "monster_ai_group", id); };
    objrt::RootedVector<Ref<game::MMobAI>> rules = Values(group(1)->getAIList());
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0], Rule(1));
    EXPECT_EQ(rules[1], Rule(2));
    // Groups 2 and 3 give null instead of an empty list, so callers must test the list itself as
    // well as its entries.
    EXPECT_FALSE(group(2)->getAIList());
    EXPECT_FALSE(group(3)->getAIList());
    objrt::RootedVector<Ref<game::MMobAI>> unknown = Values(group(4)->getAIList());
    ASSERT_EQ(unknown.size(), 1u);
    // A rule that is not found keeps its place as a null entry, so the list does not shrink.
    EXPECT_FALSE(unknown[0]);
    // A missing list is written as an explicit null, whereas a missing "cd" of a rule is written
    // as {}.
    EXPECT_EQ(objrt::ToUtf8(UlviBase::Json::Serialize(group(3)->ToDict())), R"({"_id":3,"li":null})");

    // Taken away last, since the checks above look rules up through the manager. Groups 2 and 3
    // still answer null without it; group 1 has rules to find and raises.
    UlviBase::GameLoader::get_Instance()->set_MetaDataManager(nullptr);
    EXPECT_FALSE(group(2)->getAIList());
    EXPECT_FALSE(group(3)->getAIList());
    EXPECT_TRUE(Raises<System::NullReferenceException>([&] { group(1)->getAIList(); }));
}

TEST_F(MonsterRecordsTest, PromisedPlacementsReadTheirTexts)
{
    Ref<game::MMobGroup> first = Group(1);
    // Id 40 is found at index 1, and index 1 picks wave 3 out of {1, 3, 2} and the positions {2}
    // below.
    EXPECT_EQ(first->GetPromiseLocationIdIndex(40), 1);
    EXPECT_EQ(first->GetPromiseLocationIdIndex(9), -1);
    EXPECT_EQ(first->GetPromiseWaveNumber(1), 3);
    EXPECT_EQ(Values(first->GetPromiseWaveNumbers()), (std::vector<int32_t>{1, 3, 2}));
    EXPECT_EQ(Values(first->GetPromisePosition(0)), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(Values(first->GetPromisePosition(1)), (std::vector<int32_t>{2}));
    EXPECT_EQ(Values(first->GetPromisePosition(2)), (std::vector<int32_t>{4, 5}));
    // -1 is also the result for an id that is not found, so it is accepted as an index and
    // answered with -1 or null. Index 3, just past the three entries, raises.
    EXPECT_EQ(first->GetPromiseWaveNumber(-1), -1);
    EXPECT_FALSE(first->GetPromisePosition(-1));
    EXPECT_TRUE(Raises<System::IndexOutOfRangeException>([&] { first->GetPromiseWaveNumber(3); }));
    EXPECT_TRUE(Raises<System::IndexOutOfRangeException>([&] { first->GetPromisePosition(3); }));

    Ref<game::MMobGroup> second = Group(2);
    EXPECT_EQ(second->GetPromiseWaveNumber(0), 2);
    EXPECT_EQ(second->GetPromiseLocationIdIndex(3), 0);
    // One entry may be without positions while the next still has some.
    EXPECT_FALSE(second->GetPromisePosition(0));
    EXPECT_EQ(Values(second->GetPromisePosition(1)), (std::vector<int32_t>{3}));

    Ref<game::MMobGroup> third = Group(3);
    EXPECT_EQ(Values(third->GetPromisePosition(0)), (std::vector<int32_t>{1, 2}));
    // Bad wave text spoils only the wave calls, and only when they are made: the positions of the
    // same group were read just before.
    EXPECT_TRUE(Raises<System::FormatException>([&] { third->GetPromiseWaveNumbers(); }));
    EXPECT_EQ(third->GetPromiseLocationIdIndex(1), -1);

    Ref<game::MMobGroup> empty = Group(4);
    EXPECT_FALSE(empty->GetPromiseWaveNumbers());
    // Index 0 does not raise here: a group without wave numbers answers -1 for it.
    EXPECT_EQ(empty->GetPromiseWaveNumber(0), -1);
    EXPECT_FALSE(empty->GetPromisePosition(0));
}

TEST_F(MonsterRecordsTest, GroupsNameTheirSpecialSkillsAndMonsters)
{
    Ref<game::MMobGroup> first = Group(1);
    Ref<game::MMobSpecialSkill> special = first->GetMobSpecialSkill(3);
    ASSERT_TRUE(special);
    EXPECT_EQ(special->get_NumberOfCast(), 2);
    EXPECT_EQ(special->getMobSpecialComparion()->get_ShieldDamageThreshold(), 13);
    // Two kinds of absence: skill 4 has an entry whose comparison id is 0 and so no comparison,
    // while skill 5 has no entry.
    EXPECT_EQ(first->GetMobSpecialSkill(4)->get_MobSpecialId(), 0);
    EXPECT_FALSE(first->GetMobSpecialSkill(4)->getMobSpecialComparion());
    EXPECT_FALSE(first->GetMobSpecialSkill(5));
    EXPECT_TRUE(first->get_DisplayIcon());
    EXPECT_FALSE(first->get_EliteMob());
    EXPECT_FALSE(Group(4)->GetMobSpecialSkill(3));
    // An absent "special" is left out of the dictionary, not written as null.
    EXPECT_FALSE(Group(4)->ToDict()->ContainsKey(String::NewUtf8("special")));
    EXPECT_EQ(Row<game::MBossGroup>(Manager(), "boss_group", 1)->get_BossId(), 503u);

    Ref<game::MMobGroup> negative = objrt::New<game::MMobGroup>();
    // The field is unsigned, and a negative number raises instead of wrapping round to a large id.
    EXPECT_TRUE(Raises<System::OverflowException>([&] { negative->FromDict(Info(R"({"dui": -1})")); }));

    // Battle group 1 fills from mob group 1: the slot with "mi" 0 is empty.
    Ref<game::MDungeonBattleGroup> battle = Row<game::MDungeonBattleGroup>(Manager(), "dungeon_battle_group", 1);
    std::vector<uint32_t> slots;
    for (const Ref<game::MDungeonMobGroup>& slot : Values(battle->GetMobGroupList()))
        slots.push_back(slot->get_ID());
    EXPECT_EQ(slots, (std::vector<uint32_t>{2, 4}));
    objrt::RootedVector<Ref<game::MMobUnitData>> monsters = Values(battle->GetMobDataList());
    // Both slots give an entry, the second null because no monster was found, so positions match
    // the slot list {2, 4}.
    ASSERT_EQ(monsters.size(), 2u);
    EXPECT_EQ(monsters[0], Monster(501));
    EXPECT_FALSE(monsters[1]);

    Ref<game::MDungeonMobGroup> slot = Row<game::MDungeonMobGroup>(Manager(), "mob_group_data", 2);
    Ref<game::SameMobPredicate> same = objrt::New<game::SameMobPredicate>(slot);
    EXPECT_TRUE(same->IsSameMob(slot));
    EXPECT_FALSE(same->IsSameMob(Row<game::MDungeonMobGroup>(Manager(), "mob_group_data", 3)));
    // A null slot raises; it does not count as a different monster.
    EXPECT_TRUE(Raises<System::NullReferenceException>([&] { same->IsSameMob(nullptr); }));
}
}
