// Player units entering battle: maximum MP from the heroic skill, gains from the
// game variables, skills by rank and the wave-start buff task.
#include "game/battle/data/MonsterDefinitions.h"
#include "game/battle/data/PlayerUnitData.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/battle/data/skills/BattleStatusTestSupport.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"

namespace battle_status_test
{
namespace
{
using namespace game;
using System::String;

// The text holds the starting cost and the growth per level, separated by a semicolon. The process
// list is empty, so such a skill contributes no tasks of its own and no revive ids.
Ref<SkillData> SkillWithMp(const char* mp, int32_t level)
{
    Ref<SkillBaseData> base = objrt::New<SkillBaseData>(objrt::New<SkillBaseData::Processes>(), 1, String::NewUtf8(mp));
    Ref<SkillData> skill = objrt::New<SkillData>(base);
    skill->set_level(level);
    return skill;
}

// Splits the setup in two: Definition prepares the data and Enter puts it on a new game object and
// runs init, so a test can still change the definition between the two.
class PlayerUnitDataTest : public BattleStatusFixture
{
protected:
    // Unit 3901 of the fixture tables with a heroic skill costing `mp`, two
    // passive skills and a passive buff, at the rank.
    Ref<PlayerData> Definition(int32_t rank, const char* mp, int pieces = 0)
    {
        Ref<game::Unit> owned = objrt::New<game::Unit>(uint32_t{3901});
        if (!owned->equipments)
            owned->equipments = objrt::New<game::Unit::Equipments>();
        // Pieces get ids from 201 upwards and are stored under the id as text: two pieces give the
        // keys "201" and "202".
        for (uint32_t id = 201; id < 201u + static_cast<uint32_t>(pieces); ++id)
        {
            Ref<Equipment> piece = objrt::New<Equipment>();
            piece->equipmentId = id;
            piece->amount = 1;
            owned->equipments->set_Item(String::NewUtf8(std::to_string(id)), piece);
        }
        Ref<PlayerData> data = owned->buildUnitData();
        // The rank is set after the build and before Enter, because init reads it once to decide
        // which skills to create.
        data->promotionRank = rank;
        Ref<PlayerSpecData> spec = objrt::New<PlayerSpecData>();
        // A null mp leaves the heroic skill out, which exercises the flat maximum MP. Otherwise
        // the skill is at level 3, which the expected 115 depends on.
        spec->set_triggeredSkillData(mp ? SkillWithMp(mp, 3) : nullptr);
        Ref<PlayerSpecData::Skills> passives = objrt::New<PlayerSpecData::Skills>();
        // Three passives, one more than ranks can unlock, so that the third shows an entry staying
        // locked.
        for (int i = 0; i < 3; ++i)
            passives->Add(SkillWithMp("0;0", 1));
        spec->set_passiveSkillDataList(passives);
        spec->set_passiveBuffData(SkillWithMp("0;0", 1));
        data->set_playerSpecData(spec);
        return data;
    }
    Ref<PlayerUnitData> Enter(const Ref<PlayerData>& data)
    {
        Ref<GameObject> object = objrt::New<GameObject>(String::NewUtf8("Player"));
        Ref<PlayerUnitData> unit = object->AddComponent<PlayerUnitData>();
        unit->init(data);
        return unit;
    }
};

// The ranks are 1, with nothing unlocked, and then the three thresholds 2, 4 and 7, where one more
// skill appears each time.
TEST_F(PlayerUnitDataTest, RanksUnlockSkillsAndTheHeroicSkillSetsTheMaximumMP)
{
    struct
    {
        int32_t rank;
        std::vector<bool> passives;
        bool buff;
    } ranks[] = {{1, {false, false, false}, false},
                 {2, {true, false, false}, false},
                 {4, {true, true, false}, false},
                 {7, {true, true, false}, true}};
    for (const auto& r : ranks)
    {
        Ref<PlayerUnitData> unit = Enter(Definition(r.rank, "100;5"));
        // Has to be an ASSERT: the list is dereferenced in the loop below, and a null one would
        // crash the test instead of failing it.
        ASSERT_TRUE(unit->get_passiveSkills());
        std::vector<bool> passives;
        for (Ref<NewSkill> skill : *unit->get_passiveSkills())
            passives.push_back(static_cast<bool>(skill));
        EXPECT_EQ(passives, r.passives) << r.rank;
        EXPECT_EQ(static_cast<bool>(unit->get_passiveBuff()), r.buff) << r.rank;
        EXPECT_TRUE(unit->get_triggeredSkill());
        // 100 to start with plus 5 for each of the heroic skill's 3 levels; the unit's rank has no
        // part in it.
        EXPECT_EQ(unit->get_maxMP(), 115) << r.rank;
        EXPECT_EQ(unit->get_MP(), 0);
        EXPECT_EQ(unit->get_HP(), unit->get_maxHp());
        EXPECT_FALSE(unit->get_isMob());
    }
    EXPECT_EQ(Enter(Definition(1, nullptr))->get_maxMP(), 100);
    // At the passive buff's rank with two pieces: six equipment tasks, then the
    // formation's; below it no wave-start task at all.
    Ref<PlayerData> equipped = Definition(7, "100;5", 2);
    // Prepares the formation's process on the definition, which the wave-start task picks up as
    // its seventh entry. The passive buff adds none, since its process list is empty.
    equipped->initFormationBuff();
    Ref<UlviBase::ParallelTasks> wave = Enter(equipped)->generatePassiveBuffTask().As<UlviBase::ParallelTasks>();
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->get_taskCnt(), 7);
    EXPECT_FALSE(Enter(Definition(1, "100;5"))->generatePassiveBuffTask());
}

TEST_F(PlayerUnitDataTest, GainsComeFromTheGameVariablesAndAMonsterDefinitionIsRefused)
{
    // The fixture's variable 11 is "10".
    Ref<PlayerUnitData> unit = Enter(Definition(7, "100;5"));
    // Variable "10" becomes the factor 0.1, applied to the maximum MP of 115. The result also
    // shows that the gain follows the maximum after the skill level was applied, although init
    // creates the gain earlier.
    EXPECT_FLOAT_EQ(unit->MPDrain->getValue(nullptr), 11.5f);

    Ref<GameObject> object = objrt::New<GameObject>(String::NewUtf8("Wrong"));
    Ref<PlayerUnitData> wrong = object->AddComponent<PlayerUnitData>();
    wrong->init(objrt::New<MobData>());
    // MaxHP is still null because init returned before the base class could create the attributes;
    // the error must have been logged exactly once.
    EXPECT_FALSE(wrong->MaxHP);
    EXPECT_EQ(Logged("[ERROR]PlayerUnitData->init: the unit definition is not a player unit's"), 1);
}
}
}
