// A unit's stats, caps, secondary stats, power and records, and how it equips,
// evolves, promotes, levels its skills and shows its badge.
#include "api/bindings/ApiBindings.h"
#include "api/services/Random.h"
#include "game/data/player/services/ServicesTestSupport.h"
#include "game/data/records/MonsterRecords.h"
#include "game/data/records/RecipeRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "objrt/reflection.h"
#include "runtime/core/math/Random.h"

namespace
{
using namespace services_test;
using game::EquipmentType;
using game::MobUnit;
using game::NotifType;
using game::Unit;

class UnitStatsTest : public ServicesFixture
{
protected:
    void SetUp() override
    {
        ServicesFixture::SetUp();
        InstallUnitTables();
    }
};

TEST_F(UnitStatsTest, StatsGrowOnlyBeyondTheBaseAndStopAtTheCaps)
{
    Ref<Unit> unit = Owned(1, 0);
    struct Case
    {
        const char* what;
        int32_t level, rarity, rank;
        int32_t stat;
    };
    // 100 + (level x 2.5) x (rarity modifier + rank modifier), truncated.
    const Case cases[] = {
        {"level 10, modifiers 1.0 and 0.5", 10, 1, 1, 137},
        {"above every cap", 50, 9, 9, 175},
        {"rarity and rank without records", 10, 0, 0, 100},
        {"level 0", 0, 3, 2, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unit->CalculateStat(100, 2.5f, c.level, c.rarity, c.rank), c.stat) << c.what;

    // At level 4 (350 experience), rarity 1, rank 1: hit points 100 + 10 x 1.5.
    unit->exp = 350;
    EXPECT_EQ(unit->GetTotalHP(), 115);
    EXPECT_EQ(unit->GetNextLevelHP(), 118);
    EXPECT_EQ(unit->GetNextRarityHP(), 120);
    EXPECT_EQ(unit->GetNextPromoRankHP(), 120);
    EXPECT_EQ(unit->GetTotalAttack(), 56);
    // At the top level, rarity and rank the previews are the current values.
    unit->exp = 5000;
    unit->rarity = 3;
    unit->rank = 2;
    EXPECT_EQ(unit->GetTotalHP(), 175);
    EXPECT_EQ(unit->GetNextLevelHP(), 175);
    EXPECT_EQ(unit->GetNextRarityHP(), 175);
    EXPECT_EQ(unit->GetNextPromoRankHP(), 175);
    EXPECT_TRUE(unit->IsMaxLevel());
    EXPECT_TRUE(unit->IsHighestLevel());

    // Without variable 53 every rarity is capped at 0, which has no modifier.
    Populate("game_variables", Rows({}));
    EXPECT_EQ(unit->CalculateStat(100, 2.5f, 10, 3, 1), 112);

    // A kind without records gives 0, and the class id stays unknown.
    Ref<Unit> stranger = Owned(9, 350);
    EXPECT_EQ(stranger->GetTotalHP(), 0);
    EXPECT_EQ(stranger->GetTotalPower(), 0);
    EXPECT_EQ(stranger->GetTotalCriticalChance(), 0);
    EXPECT_EQ(stranger->unit_type, 0);
    EXPECT_EQ(stranger->GetMaxExpOnLevel(4), 0);
}

TEST_F(UnitStatsTest, SecondaryStatsReadBaseAndIncreasePerLevel)
{
    Ref<Unit> unit = Owned(1, 350);  // level 4
    EXPECT_EQ(unit->GetTotalHitAccuracy(), 7);
    EXPECT_EQ(unit->GetTotalDodge(), 0);
    EXPECT_EQ(unit->GetTotalCriticalChance(), 12);
    EXPECT_EQ(unit->GetTotalCriticalDamage(), 13);
    EXPECT_EQ(unit->GetTotalResistPoison(), 0);
    EXPECT_EQ(unit->CalculateSecondaryStat(String::NewUtf8("5;2;9")), 13);
    // The class id is filled once from the record and saved.
    Player()->set_IsDirty(false);
    EXPECT_TRUE(unit->GetUnitClassType());
    EXPECT_EQ(unit->unit_type, 1);
    EXPECT_TRUE(Player()->get_IsDirty());
}

TEST_F(UnitStatsTest, PowerAddsAThirdOfTheHitPointsAndThePiecesStats)
{
    Ref<Unit> unit = Owned(2, 0);
    EXPECT_EQ(unit->GetTotalPower(), 33);
    Player()->AddEquipment(501, 1);
    Player()->AddEquipment(502, 1);
    ASSERT_TRUE(unit->AddEquipment(501u, 1));
    ASSERT_TRUE(unit->AddEquipment(502u, 1));
    // 1.5 + 1.6 = 3.1 attack from the pieces.
    EXPECT_EQ(unit->GetTotalPower(), 36);
    EXPECT_EQ(unit->GetWeapon()->equipmentId, 501u);
    EXPECT_EQ(unit->GetArmor()->equipmentId, 502u);
    EXPECT_FALSE(unit->GetAccessory());
    // A piece without record counts for nothing and fills no slot.
    Ref<game::Equipment> unknown = objrt::New<game::Equipment>();
    unknown->equipmentId = 999;
    unit->equipments->set_Item(String::NewUtf8("999"), unknown);
    unit->equipments->Remove(String::NewUtf8("501"));
    EXPECT_FALSE(unit->GetWeapon());
    EXPECT_EQ(unit->GetTotalPower(), 34);
}

TEST_F(UnitStatsTest, EquippingTakesFromTheInventoryAndGivesBackTheSlotsPiece)
{
    Ref<Unit> unit = Owned(1, 0);
    Player()->AddEquipment(501, 2);
    Player()->AddEquipment(502, 1);
    Player()->AddEquipment(503, 1);
    ASSERT_TRUE(unit->AddEquipment(501u, 1));
    EXPECT_EQ(Player()->GetEquipmentFromInventory(501)->amount, 1);
    // The same piece again is refused.
    EXPECT_FALSE(unit->AddEquipment(501u, 1));
    EXPECT_EQ(Logged("Trying to add same item again. You can not add this item again!"), 1);
    EXPECT_EQ(Player()->GetEquipmentFromInventory(501)->amount, 1);
    // A second weapon sends the first back with its amount.
    ASSERT_TRUE(unit->AddEquipment(503u, 1));
    EXPECT_EQ(Player()->GetEquipmentFromInventory(501)->amount, 2);
    EXPECT_FALSE(Player()->GetEquipmentFromInventory(503));
    EXPECT_FALSE(unit->GetEquipment(501u));
    EXPECT_EQ(unit->GetWeapon()->equipmentId, 503u);
    // An id the player does not own, or more than the inventory holds, equips nothing.
    EXPECT_FALSE(unit->AddEquipment(999u, 1));
    EXPECT_FALSE(unit->AddEquipment(502u, 2));
    EXPECT_FALSE(unit->GetArmor());
    EXPECT_EQ(Player()->GetEquipmentFromInventory(502)->amount, 1);
    EXPECT_EQ(unit->equipments->get_Count(), 1);
    // Taking a piece off gives one back.
    EXPECT_TRUE(unit->RemoveEquipment(503u));
    EXPECT_EQ(Player()->GetEquipmentFromInventory(503)->amount, 1);
    EXPECT_EQ(unit->equipments->get_Count(), 0);
}

TEST_F(UnitStatsTest, EvolutionAndPromotionStopAtTheTop)
{
    Ref<Unit> unit = Owned(1, 0);
    unit->rarity = 1;
    unit->shard_count = 30;
    EXPECT_EQ(unit->get_GoldNeededForNextEvolve(), 200);
    unit->Evolve();
    EXPECT_EQ(unit->rarity, 2);
    EXPECT_EQ(unit->shard_count, 10);

    unit->rarity = 3;
    EXPECT_TRUE(unit->IsMaxEvolve());
    EXPECT_EQ(unit->get_GoldNeededForNextEvolve(), 0);
    EXPECT_EQ(unit->get_GetNextEvolveRank(), 3);
    unit->Evolve();
    EXPECT_EQ(unit->rarity, 3);
    EXPECT_EQ(unit->shard_count, 10);

    unit->rank = 1;
    EXPECT_EQ(unit->get_GoldNeededForNextPromotion(), 2000);
    unit->Promote();
    EXPECT_EQ(unit->rank, 2);
    EXPECT_TRUE(unit->IsMaxPromoRank());
    EXPECT_EQ(unit->get_GoldNeededForNextPromotion(), 0);
    EXPECT_FALSE(unit->get_isCanPromote());
    EXPECT_EQ(unit->get_GetNextPromoteRank(), 2);
    unit->Promote();
    EXPECT_EQ(unit->rank, 2);

    const std::pair<int32_t, const char*> colours[] = {{1, "[FFFFFF]"}, {2, "[55FF00]"}, {4, "[00AAFF]"},
                                                        {7, "[EC19FF]"}, {10, "[EC19FF]"}, {11, "[FF9500]"},
                                                        {0, "[FF9500]"}};
    for (const auto& [rank, colour] : colours)
    {
        unit->rank = rank;
        EXPECT_EQ(objrt::ToUtf8(unit->GetPromoRankColor()), colour) << rank;
    }
}

TEST_F(UnitStatsTest, PromotionNeedsTheElementItemAndTheSlotsItems)
{
    Populate("promotion_materials", Rows({{1, R"("_nm": "1", "rk": 1, "s2": 3001, "q2": 2, "s3": 3002, "q3": 1,
                                               "s4": 0, "s5": 0, "s6": 3003, "q6": 1)"}}));
    Populate("promotion_evo_materials", Rows({{1, R"("fe": 4005, "wr": 4006, "qy": 3)"}}));
    Ref<Unit> unit = Owned(1, 0);
    unit->rank = 1;
    EXPECT_FALSE(unit->IsEnoughPromoMaterial());
    Player()->AddItem(4005, 3);
    Player()->AddItem(3001, 2);
    Player()->AddItem(3002, 1);
    EXPECT_FALSE(unit->IsEnoughPromoMaterial());
    Player()->AddItem(3003, 1);
    EXPECT_TRUE(unit->IsEnoughPromoMaterial());
    EXPECT_TRUE(unit->get_isCanPromote());
    // A water material does not stand for the fire one.
    Player()->DeductItem(4005, 1);
    Player()->AddItem(4006, 3);
    EXPECT_FALSE(unit->IsEnoughPromoMaterial());
}

TEST_F(UnitStatsTest, SkillCostsAndTheActiveSkillsChance)
{
    Ref<Unit> unit = Owned(1, 0);
    EXPECT_EQ(unit->GetLevelCostForTriggerSkill(), 100);
    unit->m_triggeredSkillLevel = 3;
    EXPECT_EQ(unit->GetLevelCostForTriggerSkill(), 1500);
    unit->m_passiveSkill2Level = 2;
    EXPECT_EQ(unit->GetLevelUpCostForPassive2Skill(), 11000);
    unit->m_passiveBuffLevel = 1;
    EXPECT_EQ(unit->GetLevelUpCostForPassiveBuffSkill(), 21000);
    unit->LevelUpPassiveBuffSkill();
    EXPECT_EQ(unit->m_passiveBuffLevel, 2);
    EXPECT_EQ(unit->GetMaxActiveSkillLevel(), 5);

    // At level 13 no number is drawn.
    unit->activeSkillLvl = 13;
    ::ReseedScriptRandomForTests(5);
    EXPECT_FALSE(unit->CheckSkillLevelUp());
    RandomGenerator replay(5);
    EXPECT_EQ(VantaEngine::Random::Range(0, 1000000), static_cast<int32_t>(replay.Get() % 1000000));
    // Level 1's chance is 9: a draw of 9 raises it, 10 does not.
    for (const auto& [draw, level] : {std::pair{9, 2}, std::pair{10, 1}})
    {
        for (uint32_t seed = 1;; ++seed)
            if (RandomGenerator probe(seed); static_cast<int32_t>(1 + probe.Get() % 100) == draw)
            {
                ::ReseedScriptRandomForTests(seed);
                break;
            }
        unit->activeSkillLvl = 1;
        unit->CheckSkillLevelUp();
        EXPECT_EQ(unit->activeSkillLvl, level) << draw;
    }
}

TEST_F(UnitStatsTest, TheBadgeShowsWhatShardsAndGoldAllow)
{
    // Acquired, neither evolvable (no shards) nor promotable (no materials).
    Ref<Unit> unit = Owned(1, 0);
    unit->rarity = 1;
    EXPECT_EQ(unit->GetNotifType(), NotifType::None);
    // Not acquired, enough shards to summon (10 for base rarity 1), too little gold.
    unit->is_aquired = false;
    unit->shard_count = 10;
    ASSERT_TRUE(Player()->DeductGold(Player()->GetGold()));
    EXPECT_EQ(unit->GetNotifType(), NotifType::Red);
    Player()->AddGold(200);
    EXPECT_EQ(unit->GetNotifType(), NotifType::Green);
    unit->shard_count = 9;
    EXPECT_EQ(unit->GetNotifType(), NotifType::None);
}

TEST_F(UnitStatsTest, RecordsListTheUnitAndItsMobsItemGroupOnce)
{
    Populate("items_main_group", Rows({{70, ""}}));
    Ref<MobUnit> gold = objrt::New<MobUnit>();
    gold->unit_id = 1;
    gold->reward_item = objrt::New<game::RewardItem>(static_cast<int32_t>(game::ItemType::GOLD), 70u);
    Ref<MobUnit> first = objrt::New<MobUnit>();
    first->unit_id = 1;
    first->reward_item = objrt::New<game::RewardItem>(static_cast<int32_t>(game::ItemType::ITEM), 70u);
    Ref<MobUnit> second = objrt::New<MobUnit>();
    second->unit_id = 2;
    second->reward_item = objrt::New<game::RewardItem>(static_cast<int32_t>(game::ItemType::ITEM), 70u);
    EXPECT_EQ(gold->GetAllMetaObjects()->get_Count(), 1);
    Ref<game::WaveData> wave = objrt::New<game::WaveData>();
    wave->AddMobUnit(gold);
    wave->AddMobUnit(first);
    wave->AddMobUnit(second);
    Ref<UlviBase::MetaObjectList> needed = wave->GetAllMetaObjects();
    ASSERT_EQ(needed->get_Count(), 3);
    EXPECT_EQ(needed->get_Item(0)->get_ID(), 1u);
    EXPECT_EQ(needed->get_Item(1)->get_ID(), 70u);
    EXPECT_EQ(needed->get_Item(2)->get_ID(), 2u);
    // A kind without record lists nothing and says so.
    EXPECT_EQ(Owned(9, 0)->GetAllMetaObjects()->get_Count(), 0);
    EXPECT_EQ(Logged("Get All Meta Objects Failed!"), 1);

    // A new kind drops the cached record of the old one.
    Populate("monster_data", Rows({{1, ""}, {2, ""}}));
    Ref<MobUnit> mob = objrt::New<MobUnit>();
    mob->unit_id = 1;
    ASSERT_TRUE(mob->getMetaMobData());
    mob->ChangeMobID(2);
    ASSERT_TRUE(mob->getMetaMobData());
    EXPECT_EQ(mob->getMetaMobData()->get_ID(), 2u);
    // A mob's cached monster record is no playable record: no stats, no error.
    EXPECT_FALSE(mob->getMetaUnitData());
    EXPECT_EQ(mob->GetTotalHP(), 0);
}

TEST_F(UnitStatsTest, TheSavedFormKeepsOrEmptiesTheEquipments)
{
    Ref<Unit> unit = Owned(1, 0);
    Player()->AddEquipment(501, 1);
    ASSERT_TRUE(unit->AddEquipment(501u, 1));
    unit->FromDict(record_test::Info(R"({"unit_id": "1"})"));
    EXPECT_EQ(unit->equipments->get_Count(), 1);
    EXPECT_EQ(unit->rank, 0);
    unit->FromDict(record_test::Info(R"({"unit_id": "1", "equipments": {}})"));
    EXPECT_EQ(unit->equipments->get_Count(), 0);
}
}

namespace
{
class UnitMasterRecordTest : public UnitStatsTest
{
protected:
    // A call as a script makes it: the registered method found by name on the
    // object's class and invoked through the object runtime.
    static Ref<System::Object> CallByName(const Ref<Unit>& unit, const char* name)
    {
        const objrt::MethodInfo* method = objrt::reflection::FindMethod(unit->klass(), name, 0);
        if (!method)
            return nullptr;
        method = objrt::reflection::GetVirtualMethod(unit.Raw(), method);
        return Ref<System::Object>(objrt::reflection::Invoke(method, unit.Raw(), nullptr));
    }
};

// getMetaUnit gives the kind's master unit record of "unit_stats" (element and rarity
// tier are read from it), for a player unit and for a mob of the same kind alike;
// the playable-unit record stays getMetaUnitData's.
TEST_F(UnitMasterRecordTest, AScriptsGetMetaUnitGivesTheKindsMasterUnitRecord)
{
    Populate("unit_stats", Rows({{1, R"("ue": 6, "rt": 4, "ml": 60)"}, {2, R"("ue": 3, "rt": 2)"}}));
    Populate("monster_data", Rows({{1, ""}}));
    const objrt::MethodInfo* method = objrt::reflection::FindMethod(Unit::StaticClass(), "getMetaUnit", 0);
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(method->ret.klass, game::MUnit::StaticClass());
    EXPECT_TRUE(method->IsVirtual());

    Ref<MobUnit> mob = objrt::New<MobUnit>();
    mob->unit_id = 1;
    struct Case
    {
        const char* what;
        Ref<Unit> unit;
        uint32_t id;
        int32_t element, tier;
    };
    const Case cases[] = {
        {"an owned unit of kind 1", Owned(1, 350), 1, 6, 4},
        {"an owned unit of kind 2", Owned(2, 0), 2, 3, 2},
        {"a mob of kind 1", mob, 1, 6, 4},
    };
    for (const Case& c : cases)
    {
        Ref<game::MUnit> record = CallByName(c.unit, "getMetaUnit").As<game::MUnit>();
        ASSERT_TRUE(record) << c.what;
        EXPECT_EQ(record->get_ID(), c.id) << c.what;
        EXPECT_EQ(record->get_UnitElement(), c.element) << c.what;
        EXPECT_EQ(record->get_RarityTier(), c.tier) << c.what;
        EXPECT_EQ(c.unit->getMetaUnit().Raw(), record.Raw()) << c.what;
    }
    // A kind "unit_stats" lacks has none; the playable-unit record is still there.
    Populate("unit_stats", Rows({{2, R"("ue": 3)"}}));
    Ref<Unit> first = Owned(1, 0);
    EXPECT_FALSE(CallByName(first, "getMetaUnit"));
    EXPECT_TRUE(CallByName(first, "getMetaUnitData").As<game::MPlayerUnitData>());
    // A mob's own getMetaUnitData gives its monster record.
    EXPECT_TRUE(CallByName(mob, "getMetaUnitData").As<game::MMobUnitData>());
}

// The stat, cap, piece and experience operations are reachable by their names.
TEST_F(UnitMasterRecordTest, StatCapAndExperienceOperationsAreRegisteredByName)
{
    const objrt::ClassInfo* klass = Unit::StaticClass();
    const char* methods[] = {
        "IsMaxLevel", "IsHighestLevel", "GetRarityModifier", "GetRankModifier", "CalculateStat",
        "GetHPAtLevel", "GetAtkAtLevel", "GetDefAtLevel", "GetRecAtLevel", "GetDexAtLevel",
        "GetNextLevelHP", "GetNextLevelAttack", "GetNextLevelDefence", "GetNextLevelRecovery", "GetNextLevelDex",
        "GetNextRarityHP", "GetNextRarityAtk", "GetNextRarityDef", "GetNextRarityRec", "GetNextRarityDex",
        "GetNextPromoRankHP", "GetNextPromoRankAtk", "GetNextPromoRankDef", "GetNextPromoRankRec",
        "GetNextPromoRankDex", "GetTotalHitAccuracy", "GetTotalDodge", "GetTotalCriticalChance",
        "GetTotalCriticalDamage", "GetTotalResistPoison", "GetTotalResistWeakness", "GetTotalResistStun",
        "GetTotalResistSilence", "GetTotalResistInjury", "GetTotalResistConfuse", "GetTotalResistSlow",
        "GetTotalResistSickness", "GetTotalResistBlind", "GetTotalResistBurn", "GetTotalCripple",
        "CalculateSecondaryStat", "GetWeapon", "GetArmor", "GetAccessory", "GetTotalPower", "GetCurrentExp",
        "GetXPForLevel", "GetLevelXP", "GetNextLevelXP", "GetMaxExpOnLevel", "GetLevelAtEXP",
        "GetCurrentExpPercent", "GetUnitClassType"};
    for (const char* name : methods)
        EXPECT_NE(objrt::reflection::FindMethod(klass, name), nullptr) << name;
    for (const char* name : {"MaxLevel", "MaxEvolve", "MaxPromoRank"})
    {
        const objrt::PropertyInfo* property = objrt::reflection::FindPropertyInHierarchy(klass, name);
        EXPECT_TRUE(property && property->getter) << name;
    }
    // The five totals and the two record operations are virtual.
    for (const char* name : {"getMetaUnit", "getMetaUnitData", "GetTotalHP", "GetTotalAttack", "GetTotalDefense",
                             "GetTotalRecovery", "GetTotalDex"})
    {
        const objrt::MethodInfo* method = objrt::reflection::FindMethod(klass, name, 0);
        EXPECT_TRUE(method && method->IsVirtual()) << name;
    }
    // Called by name, the operations answer what the unit's own do.
    Ref<Unit> unit = Owned(1, 350);
    EXPECT_EQ(objrt::Unbox<int32_t>(CallByName(unit, "GetNextLevelHP")), unit->GetNextLevelHP());
    EXPECT_EQ(objrt::Unbox<int32_t>(CallByName(unit, "GetTotalHitAccuracy")), 7);
    EXPECT_EQ(objrt::Unbox<float>(CallByName(unit, "GetCurrentExpPercent")), unit->GetCurrentExpPercent());
    EXPECT_EQ(objrt::Unbox<uint32_t>(CallByName(unit, "GetNextLevelXP")), 400u);

    // A mob's getMetaUnitData is its own (the monster record), declared on MobUnit and
    // not an override of Unit's, whose record it does not stand for.
    const objrt::MethodInfo* mobs =
        objrt::reflection::FindMethod(MobUnit::StaticClass(), "getMetaUnitData", 0, objrt::reflection::kDeclaredOnly);
    ASSERT_NE(mobs, nullptr);
    EXPECT_EQ(mobs->ret.klass, game::MMobUnitData::StaticClass());
    EXPECT_FALSE(mobs->IsVirtual());
}
}
