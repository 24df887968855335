// The definitions of fighting units: a player's unit from its owned unit, a
// record or a test description, a monster from its entry, record or base data,
// the skill levels written into the shared skills, equipment and formation
// processes, and the growth inputs of the attributes.
#include "game/battle/data/BattleUnitsTestSupport.h"
#include "game/battle/data/MonsterDefinitions.h"
#include "game/battle/data/TestDataContainers.h"
#include "game/battle/data/skills/BuffFxProcess.h"
#include "game/battle/data/skills/StatusFxProcess.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/MonsterRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "api/GameObject.h"

namespace
{
using objrt::Ref;
using System::String;
using namespace game;

// The helpers read through the Manager whose tables the parent SetUp has filled, so they may be
// called only inside a running test. Each hands back the record cast to its own type, which gives
// the tests something to compare a definition's parts with.
class BattleUnitsDefinitionsTest : public battle_units_test::BattleUnitsFixture
{
protected:
    Ref<MPlayerUnitData> PlayerRecord(int64_t id)
    {
        return Manager()->GetMetaObject(id, String::NewUtf8("unit_data")).As<MPlayerUnitData>();
    }
    Ref<MMobUnitData> MobRecord(int64_t id)
    {
        return Manager()->GetMetaObject(id, String::NewUtf8("monster_data")).As<MMobUnitData>();
    }
};

// Compares raw pointers rather than contents: a definition must hold the very same base and
// specification objects as its record, not equal copies. That sharing makes a skill level written
// through one definition visible in another.
TEST_F(BattleUnitsDefinitionsTest, DefinitionsShareTheirKindsBaseDataOrLogAMissingRecord)
{
    Ref<MPlayerUnitData> record = PlayerRecord(3901);
    Ref<PlayerData> fromRecord = objrt::New<PlayerData>(record);
    EXPECT_EQ(fromRecord->get_unitBaseData().Get(), record->get_baseData()->get_unitBaseData().Get());
    EXPECT_EQ(fromRecord->get_playerSpecData().Get(), record->get_baseData()->get_playerSpecData().Get());
    // A record alone carries no owned unit's progress, so the level stays 0, while the element is
    // already readable through the shared base data.
    EXPECT_EQ(fromRecord->level, 0);
    EXPECT_EQ(fromRecord->get_elementType(), ELEMENT_TYPE::FIRE);

    Ref<MMobUnitData> mob = MobRecord(501);
    Ref<MobData> fromMob = objrt::New<MobData>(mob);
    EXPECT_EQ(fromMob->get_unitBaseData().Get(), mob->get_baseData()->get_unitBaseData().Get());
    EXPECT_EQ(fromMob->get_mobSpecData().Get(), mob->get_baseData()->get_mobSpecData().Get());

    // This constructor skips the record and takes base data directly, so the formation slot and
    // the monster type have to come from the arguments.
    Ref<MobData> test = objrt::New<MobData>(mob->get_baseData(), 4, MobType::ELITE);
    EXPECT_EQ(test->get_formationID(), 4);
    EXPECT_EQ(test->get_mobType(), MobType::ELITE);

    // Built from nothing: the error line, no base data.
    const int players = Logged("[ERROR]PlayerData: meta data is null");
    // Three routes end without a record: a null record, an owned unit whose id has none, and a
    // store that was given no container. Each must still return a usable object with null base
    // data and log its line once.
    EXPECT_FALSE(objrt::New<PlayerData>(Ref<MPlayerUnitData>(nullptr))->get_unitBaseData());
    EXPECT_FALSE(objrt::New<PlayerData>(objrt::New<Unit>(uint32_t{999999}))->get_unitBaseData());
    EXPECT_FALSE(objrt::New<PlayerData>(objrt::New<PlayerDataStore>(), 0)->get_unitBaseData());
    // Log lines are counted against a figure taken just before, so lines from earlier steps don't
    // matter: three failed builds raise it by exactly 3.
    EXPECT_EQ(Logged("[ERROR]PlayerData: meta data is null"), players + 3);
    const int mobs = Logged("[ERROR]MobData; meta data is null");
    EXPECT_FALSE(objrt::New<MobData>(Ref<MMobUnitData>(nullptr))->get_mobSpecData());
    EXPECT_FALSE(objrt::New<MobData>(Ref<MobBaseData>(nullptr), 1, MobType::BOSS)->get_unitBaseData());
    EXPECT_EQ(Logged("[ERROR]MobData; meta data is null"), mobs + 2);
    // A quest's entry without a record builds nothing, silently.
    Ref<MobUnit> missing = objrt::New<MobUnit>(uint32_t{999999}, 1, 1);
    // The result is dereferenced straight away, so buildUnitData has to return an object even
    // here; only its base data is null. The unchanged count of mobs + 2 below proves that no line
    // was added.
    EXPECT_FALSE(missing->buildUnitData()->get_unitBaseData());
    EXPECT_EQ(Logged("[ERROR]MobData; meta data is null"), mobs + 2);
}

TEST_F(BattleUnitsDefinitionsTest, AMonsterEntryGivesItsRecordsDataAndReviveIds)
{
    Ref<MobUnit> entry = objrt::New<MobUnit>(uint32_t{501}, 1, 2);
    Ref<MobData> data = entry->buildUnitData();
    Ref<MobBaseData> base = MobRecord(501)->get_baseData();
    EXPECT_EQ(data->get_unitBaseData().Get(), base->get_unitBaseData().Get());
    EXPECT_EQ(data->get_mobSpecData().Get(), base->get_mobSpecData().Get());
    // The revive ids are the list held by the specification data itself, not a copy, so changing
    // them through one definition would change them for the kind. A definition built without
    // arguments has no list at all.
    EXPECT_EQ(data->get_reviveUnitID().Get(), base->get_mobSpecData()->get_reviveIDList().Get());
    EXPECT_FALSE(objrt::New<MobData>()->get_reviveUnitID());
}

// Each level gets a different number, 3 to 6, so a level written into the wrong skill shows up as
// a wrong value instead of passing by chance.
TEST_F(BattleUnitsDefinitionsTest, OwnedUnitsWriteTheirSkillLevelsIntoTheSharedSkills)
{
    Ref<Unit> first = objrt::New<Unit>(uint32_t{3901});
    first->m_triggeredSkillLevel = 3;
    first->m_passiveBuffLevel = 4;
    first->m_passiveSkill1Level = 5;
    first->m_passiveSkill2Level = 6;
    first->rarity = 3;
    first->rank = 2;
    Ref<PlayerData> a = first->buildUnitData();
    Ref<PlayerSpecData> spec = a->get_playerSpecData();
    ASSERT_TRUE(spec);
    EXPECT_EQ(a->rarity, 3);
    EXPECT_EQ(a->promotionRank, 2);
    EXPECT_EQ(a->level, first->GetCurrentLevel());
    // Building from an owned unit leaves the definition's own class at NONE. The growth getters
    // still work for such a definition once the unit is attached, because they then take the class
    // from the unit.
    EXPECT_EQ(a->classType, CLASS_TYPE::NONE);
    EXPECT_FALSE(a->get_equipmentProcessList());
    ASSERT_TRUE(spec->get_triggeredSkillData());
    EXPECT_EQ(spec->get_triggeredSkillData()->get_level(), 3);
    // The passive buff is optional in the record, so its level is checked only when there is one.
    // The triggered skill above is asserted instead, since the rest of the test depends on it.
    if (spec->get_passiveBuffData())
    {
        EXPECT_EQ(spec->get_passiveBuffData()->get_level(), 4);
    }
    ASSERT_EQ(spec->get_passiveSkillDataList()->get_Count(), 2);
    // The list must have two places, but a place may hold null, hence the test on the entry as
    // well as on the count.
    if (Ref<SkillData> passive1 = spec->get_passiveSkillDataList()->get_Item(0))
    {
        EXPECT_EQ(passive1->get_level(), 5);
    }

    // A second definition of the kind: both see the levels written last.
    Ref<Unit> second = objrt::New<Unit>(uint32_t{3901});
    // Only the second unit's level is set to 9, yet the first definition, which read 3 above, now
    // reads 9 too: both point to one specification object. Code that needs a unit's own level must
    // not rely on an older definition after another of the same kind was built.
    second->m_triggeredSkillLevel = 9;
    Ref<PlayerData> b = second->buildUnitData();
    EXPECT_EQ(a->get_playerSpecData()->get_triggeredSkillData()->get_level(), 9);
    EXPECT_EQ(b->get_playerSpecData().Get(), spec.Get());
}

TEST_F(BattleUnitsDefinitionsTest, EquipmentGivesThreeProcessesPerPieceAndTheSlotItsBuff)
{
    Ref<Unit> unit = objrt::New<Unit>(uint32_t{3901});
    unit->equipments = objrt::New<Unit::Equipments>();
    for (uint32_t id : {201u, 202u})
    {
        Ref<Equipment> piece = objrt::New<Equipment>();
        piece->equipmentId = id;
        piece->amount = 1;
        // The map is keyed by the equipment id written as decimal text, so piece 201 is stored
        // under "201".
        unit->equipments->set_Item(String::NewUtf8(std::to_string(id)), piece);
    }
    Ref<PlayerData> data = unit->buildUnitData();
    Ref<PlayerData::Processes> processes = data->get_equipmentProcessList();
    ASSERT_TRUE(processes);
    // Two pieces with three processes each make 6. A piece's processes are adjacent and in fixed
    // order, so piece 1 holds indexes 3, 4 and 5: buff, status, then status resistance.
    ASSERT_EQ(processes->get_Count(), 6);
    for (int32_t piece = 0; piece < 2; ++piece)
    {
        EXPECT_TRUE(processes->get_Item(piece * 3).Is<BuffFxProcess>());
        EXPECT_TRUE(processes->get_Item(piece * 3 + 1).Is<StatusFxProcess>());
        EXPECT_TRUE(processes->get_Item(piece * 3 + 2).Is<StatusResistanceFxProcess>());
    }
    // An empty map is no equipment: no list.
    unit->equipments = objrt::New<Unit::Equipments>();
    EXPECT_FALSE(unit->buildUnitData()->get_equipmentProcessList());

    // The formation process doesn't come with the build. It appears only after initFormationBuff,
    // which is called once the slot number has been set, and it targets the unit itself.
    EXPECT_FALSE(data->get_formationProcess());
    data->set_formationID(5);
    data->initFormationBuff();
    ASSERT_TRUE(data->get_formationProcess().Is<BuffFxProcess>());
    EXPECT_EQ(data->get_formationProcess()->get_data()->get_TargetType(), SkillProcess::kSelfTarget);
}

TEST_F(BattleUnitsDefinitionsTest, GrowthInputsComeFromTheOwnedUnitOrFromMasterData)
{
    // Without an owned unit: the records of the definition's class, rarity and rank.
    Ref<PlayerData> data = objrt::New<PlayerData>(PlayerRecord(3901));
    // A definition made from a record has no owned unit to ask, so the class, rarity and rank that
    // select the growth records are set by hand. The expected numbers are those of the fixture
    // tables loaded in SetUp and have to change along with them.
    data->classType = CLASS_TYPE::FIGHTER;
    data->rarity = 3;
    data->promotionRank = 2;
    EXPECT_EQ(data->getHPGrowth(), 20.0f);
    EXPECT_EQ(data->getAtkGrowth(), 2.0f);
    EXPECT_EQ(data->getDefGrowth(), 1.5f);
    EXPECT_EQ(data->getRecGrowth(), 0.5f);
    EXPECT_EQ(data->getDexGrowth(), 0.25f);
    EXPECT_EQ(data->getRarityModifier(), 1.2f);
    EXPECT_EQ(data->getRankModifier(), 0.3f);
    // Missing records give 1.0.
    data->classType = CLASS_TYPE::LORD;
    data->rarity = 6;
    data->promotionRank = 7;
    // All seven getters are read again with a class, rarity and rank that have no records, so each
    // has to take its fallback of 1.0 rather than 0 or a failure.
    for (float value : {data->getHPGrowth(), data->getAtkGrowth(), data->getDefGrowth(), data->getDexGrowth(),
                        data->getRecGrowth(), data->getRarityModifier(), data->getRankModifier()})
        EXPECT_EQ(value, 1.0f);

    // With an owned unit: its class record and its modifiers (0 where it has none).
    Ref<Unit> unit = objrt::New<Unit>(uint32_t{3901});
    unit->rarity = 3;
    unit->rank = 2;
    Ref<PlayerData> owned = unit->buildUnitData();
    // The test attaches the unit explicitly, since an attached unit is what switches the getters
    // from master data to the unit's own values.
    owned->set_unit(unit);
    EXPECT_EQ(owned->getHPGrowth(), 20.0f);
    EXPECT_EQ(owned->getRarityModifier(), 1.2f);
    EXPECT_EQ(owned->getRankModifier(), 0.3f);
    // The definition's rank is what is looked up, not the unit's: unit->rank is still 2, but the
    // modifier drops from 0.3 to 0.0. A missing rank thus reads 0 with an owned unit and 1.0
    // without one.
    owned->promotionRank = 7;
    EXPECT_EQ(owned->getRankModifier(), 0.0f);
}

TEST_F(BattleUnitsDefinitionsTest, ATestUnitTakesItsStoresValuesAndSlot)
{
    Ref<VantaEngine::GameObject> holder = objrt::New<VantaEngine::GameObject>(String::NewUtf8("TestData"));
    Ref<MPlayerBaseDataContainer> container = holder->AddComponent<MPlayerBaseDataContainer>();
    // The store reaches its base data through a container component, so the container needs a game
    // object to live on and must be filled before the definition is built.
    container->set_baseData(PlayerRecord(3901)->get_baseData());
    Ref<PlayerDataStore> store = objrt::New<PlayerDataStore>();
    store->m_baseDataContainer = container;
    store->m_level = 12;
    store->m_rarity = 3;
    store->m_promotionRank = 2;
    store->m_triggerSkillLevel = 7;
    Ref<PlayerData> data = objrt::New<PlayerData>(store, 3);
    EXPECT_EQ(data->level, 12);
    EXPECT_EQ(data->rarity, 3);
    EXPECT_EQ(data->promotionRank, 2);
    EXPECT_EQ(data->get_formationID(), 3);
    // The store is given no class here, yet the definition has one, unlike a definition built from
    // an owned unit, which keeps NONE.
    EXPECT_EQ(data->classType, CLASS_TYPE::FIGHTER);
    // Level 7 lands in the skill object of the record's base data, the same shared object that
    // owned units write to.
    EXPECT_EQ(data->get_playerSpecData()->get_triggeredSkillData()->get_level(), 7);
    EXPECT_FALSE(data->get_equipmentProcessList());

    // Containers fresh from AddComponent must be readable before anyone fills them: the type
    // defaults to NORMAL and the references are null.
    Ref<MMobBaseDataContainer> mob = holder->AddComponent<MMobBaseDataContainer>();
    EXPECT_EQ(mob->get_mobType(), MobType::NORMAL);
    EXPECT_FALSE(holder->AddComponent<UnitDataContainer>()->get_unitData());
    Ref<PVETestDataContainer> pve = holder->AddComponent<PVETestDataContainer>();
    EXPECT_FALSE(pve->get_waveDataList());
    EXPECT_FALSE(pve->get_playerDataStoreList());
}
}
