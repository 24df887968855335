// The development server's demo seed of these tables is one coherent set: its
// units' skills, classes and AI, its monsters' skills and AI, and its dungeon
// groups' monsters all resolve, and its levels run from 1 to 30.
#include "game/battle/data/MonsterDefinitions.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/records/MobGroupRecords.h"
#include "game/data/records/MonsterRecords.h"
#include "game/data/records/RecordTestSupport.h"
#include "game/data/records/SkillRecords.h"
#include "game/data/records/UnitClassRecords.h"
#include "game/data/records/UnitLevelRecords.h"
#include "game/data/records/UnitStatRecords.h"

namespace
{
using namespace record_test;
using objrt::Ref;
using System::String;

#ifdef VANTA_DEVSERVER_SEEDS
class DemoSeedTest : public RecordFixture
{
protected:
    void SetUp() override
    {
        RecordFixture::SetUp();
        Install(
            {"unit_stats", "unit_data", "unit_xp_data", "unit_xp", "special_unit_xp", "class_type_data", "class_type",
             "unit_skill_data", "unit_master_skills", "skill_sub_group", "monster_ai", "monster_ai_group",
             "mob_special_comparison", "monster_data", "mob_group", "boss_group", "dungeon_battle_group",
             "mob_group_data"},
            VANTA_DEVSERVER_SEEDS "/masterdata");
    }
    template <class T> std::vector<Ref<T>> All(const char* table)
    {
        std::vector<Ref<T>> rows;
        auto records = Manager()->GetMetaTable<UlviBase::MetaTable<T>>(table)->data;
        EXPECT_TRUE(records) << table;
        for (auto entry : *records)
            rows.push_back(entry.value);
        return rows;
    }
};

TEST_F(DemoSeedTest, UnitsMonstersAndGroupsResolveWhatTheyName)
{
    int complete = 0;
    for (const Ref<game::MPlayerUnitData>& unit : All<game::MPlayerUnitData>("unit_data"))
    {
        EXPECT_EQ(unit->get_MaxLevel(), 30);
        Ref<game::PlayerSpecData> spec = unit->get_baseData()->get_playerSpecData();
        if (unit->get_TriggerSkill() == 0)
            continue; // the row seeded with few keys
        ++complete;
        EXPECT_TRUE(spec->get_triggeredSkillData()) << unit->get_ID();
        EXPECT_TRUE(spec->get_passiveBuffData()) << unit->get_ID();
        EXPECT_TRUE(spec->get_passiveSkillDataList()->get_Item(0)) << unit->get_ID();
        EXPECT_TRUE(spec->get_AIDataList()) << unit->get_ID();
        EXPECT_TRUE(Manager()->GetMetaObject(unit->get_ClassType(), String::NewUtf8("class_type_data")))
            << unit->get_ID();
        EXPECT_GT(unit->get_baseData()->get_unitBaseData()->HitAccuracy->get_initialValue(), 0.0f);
    }
    EXPECT_EQ(complete, 2);
    for (const Ref<game::MUnit>& unit : All<game::MUnit>("unit_stats"))
    {
        if (unit->get_Active() == 0)
            continue;
        ASSERT_TRUE(unit->GetActiveSkill()) << unit->get_ID();
        EXPECT_EQ(Values(unit->GetActiveSkill()->GetSubSkillList()).size(), 2u) << unit->get_ID();
        EXPECT_EQ(Values(unit->GetAttackFrameRates()).size(), 3u) << unit->get_ID();
    }

    std::vector<int32_t> revives;
    for (const Ref<game::MMobUnitData>& monster : All<game::MMobUnitData>("monster_data"))
    {
        Ref<game::MobSpecData> spec = monster->get_baseData()->get_mobSpecData();
        if (monster->get_AI() != 0)
        {
            EXPECT_TRUE(spec->get_AIDataList()) << monster->get_ID();
        }
        if (monster->get_Skill1() != 0)
        {
            EXPECT_TRUE(spec->get_passiveSkillDataList()->get_Item(0)) << monster->get_ID();
        }
        for (int32_t id : Values(spec->get_reviveIDList()))
            revives.push_back(id);
    }
    // The Bone Guard raises Cave Bats, which the seed holds.
    EXPECT_EQ(revives, (std::vector<int32_t>{3601}));
    EXPECT_TRUE(Manager()->GetMetaObject(revives[0], String::NewUtf8("monster_data")));

    int waves = 0;
    for (const Ref<game::MDungeonBattleGroup>& battle : All<game::MDungeonBattleGroup>("dungeon_battle_group"))
    {
        if (battle->get_MobGroupRefId() == 0)
            continue;
        ++waves;
        std::vector<Ref<game::MMobUnitData>> monsters = Values(battle->GetMobDataList());
        EXPECT_FALSE(monsters.empty()) << battle->get_ID();
        for (const Ref<game::MMobUnitData>& monster : monsters)
            EXPECT_TRUE(monster) << battle->get_ID();
    }
    EXPECT_EQ(waves, 3);
    for (const Ref<game::MMobGroup>& group : All<game::MMobGroup>("mob_group"))
        EXPECT_TRUE(Manager()->GetMetaObject(group->get_MobId(), String::NewUtf8("monster_data"))) << group->get_ID();
    for (const Ref<game::MMobAI>& rule : All<game::MMobAI>("monster_ai"))
        EXPECT_TRUE(rule->get_AIData()) << rule->get_ID();
    EXPECT_EQ(Row<game::MMobGroup>(Manager(), "mob_group", 2201)
                  ->GetMobSpecialSkill(1)
                  ->getMobSpecialComparion()
                  ->get_ShieldElementType(),
              7);
}
#endif
}
