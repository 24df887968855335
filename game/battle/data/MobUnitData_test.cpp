// Monsters entering battle: record statistics, skills by slot, the passive buff.
#include "game/battle/data/MobUnitData.h"
#include "game/battle/data/MonsterDefinitions.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/battle/data/skills/BattleStatusTestSupport.h"

namespace battle_status_test
{
namespace
{
using namespace game;
using System::String;

// Adds to the shared battle fixture a way to bring a monster record into battle by its id.
class MobUnitDataTest : public BattleStatusFixture
{
protected:
    // Takes the same path as a real entry: record, MobData, then init on a component attached to a
    // new object. The id must exist in "monster_data".
    Ref<MobUnitData> Enter(int64_t id)
    {
        Ref<MMobUnitData> record = Manager()->GetMetaObject(id, String::NewUtf8("monster_data")).As<MMobUnitData>();
        Ref<GameObject> object = objrt::New<GameObject>(String::NewUtf8("Monster"));
        Ref<MobUnitData> unit = object->AddComponent<MobUnitData>();
        unit->init(objrt::New<MobData>(record));
        return unit;
    }
};

TEST_F(MobUnitDataTest, MonstersTakeTheirRecordsStatisticsSkillsBySlotAndTheirBuff)
{
    Ref<MobUnitData> brute = Enter(501);
    EXPECT_EQ(brute->get_maxHp(), 5000);
    EXPECT_EQ(brute->get_HP(), 5000);
    EXPECT_FLOAT_EQ(brute->ATK->getValue(nullptr), 300.0f);
    EXPECT_FLOAT_EQ(brute->HitAccuracy->getValue(nullptr), 0.95f);
    EXPECT_FLOAT_EQ(brute->Dodge->getValue(nullptr), 0.12f);
    EXPECT_EQ(brute->get_maxMP(), 100);
    EXPECT_EQ(brute->get_MP(), 0);
    EXPECT_TRUE(brute->get_isMob());
    // The skill object is there although this monster has no buff to run; only the missing task
    // shows that.
    ASSERT_TRUE(brute->get_passiveBuffSkill());
    EXPECT_FALSE(brute->generatePassiveBuffTask());

    Ref<MobUnitData> caster = Enter(503);
    ASSERT_TRUE(caster->get_passiveSkills());
    std::vector<bool> slots;
    for (Ref<NewSkill> skill : *caster->get_passiveSkills())
        slots.push_back(static_cast<bool>(skill));
    // Slots 2 and 4 are filled. The empty ones must stay in the list as null, or the later skills
    // would move to other indexes.
    EXPECT_EQ(slots, (std::vector<bool>{false, true, false, true, false}));
    EXPECT_TRUE(caster->generatePassiveBuffTask());

    // A player's definition must be refused before the base init runs, hence the null MaxHP and
    // exactly one logged error.
    Ref<GameObject> object = objrt::New<GameObject>(String::NewUtf8("Wrong"));
    Ref<MobUnitData> wrong = object->AddComponent<MobUnitData>();
    wrong->init(objrt::New<PlayerData>());
    EXPECT_FALSE(wrong->MaxHP);
    EXPECT_EQ(Logged("[ERROR]MobUnitData->init: the unit definition is not a monster's"), 1);
}
}
}
