/*
 * Reads and writes quest level rows and works out what a level can drop, which bonus a run gets
 * and which records belong to the level. GetAllMetaObjects starts from the rows of GetLootItems,
 * then follows the level's group ids through the group tables to the units, using the manager that
 * GameUtility supplies. Nothing is cached: each call scans the tables again. The bonus draw takes
 * numbers from a shared generator, so calling it shifts later draws. The registrations at the end
 * publish the enumeration, fields and methods by name.
 */
#include "game/data/records/QuestLevelRecords.h"

#include "api/services/Random.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/LootRecords.h"
#include "game/data/records/MobGroupRecords.h"
#include "game/data/records/UnitStatRecords.h"

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;

namespace
{
// Folds three cases into one null: no manager, no such table, and a table not filled yet. Callers
// therefore test a single pointer before iterating.
template <class T>
auto RecordsOf(const Ref<GameMetaManager>& manager, const char* table) -> decltype(UlviBase::MetaTable<T>::data)
{
    if (!manager)
        return nullptr;
    Ref<UlviBase::MetaTable<T>> records = manager->GetMetaTable<UlviBase::MetaTable<T>>(table);
    return records ? records->data : nullptr;
}

// Keeps the order of first appearance, so a record met again later does not move. A null `more`
// adds nothing, because the loop condition tests it before asking for a count.
void AppendEachOnce(const Ref<UlviBase::MetaObjectList>& list, const Ref<UlviBase::MetaObjectList>& more)
{
    for (int32_t i = 0; more && i < more->get_Count(); ++i)
        if (Ref<UlviBase::MBaseObject> record = more->get_Item(i); record && !list->Contains(record))
            list->Add(record);
}

// The units of the groups of `table` whose group id is `group`: each monster id
// looked up in "unit_stats"; an id that table lacks, or holds as another kind of
// record, adds nothing.
template <class Group>
void AppendUnitsOf(const Ref<GameMetaManager>& manager, const char* table, int32_t group,
                   const Ref<UlviBase::MetaObjectList>& list)
{
    auto groups = RecordsOf<Group>(manager, table);
    // The sign is tested before the cast below: -1 as unsigned would be 4294967295 and could match
    // a row with that group id.
    if (!groups || group < 0)
        return;
    for (auto entry : *groups)
    {
        Ref<Group> row = entry.value;
        if (!row || row->gi != static_cast<uint32_t>(group) || row->mob_id == 0)
            continue;
        // The manager cannot be null here, since RecordsOf would have returned null and ended the
        // function above.
        Ref<MUnit> unit = manager->GetMetaObject(row->mob_id, String::NewUtf8("unit_stats")).template As<MUnit>();
        // Takes the unit's whole list, so records the unit itself brings along are added too.
        if (unit)
            AppendEachOnce(list, unit->GetAllMetaObjects());
    }
}
} // namespace

void MLevelStats::FromDict(Ref<UlviBase::DictionaryExtended> info)
{
    UlviBase::MBaseObject::FromDict(info);
    MORVA_READ_FIELDS(MORVA_MLEVELSTATS_FIELDS)
}

Ref<Dict> MLevelStats::ToDict()
{
    Ref<Dict> dict = UlviBase::MBaseObject::ToDict();
    MORVA_PUT_FIELDS(MORVA_MLEVELSTATS_FIELDS)
    return dict;
}

// Null and an empty list differ: a filled table without a matching row gives an empty list, and
// GetAllMetaObjects then still goes on to the units.
Ref<MLevelStats::LootRows> MLevelStats::GetLootItems()
{
    if (loi < 1)
        return nullptr;
    auto records = RecordsOf<MMasterLoot>(GameUtility::GetMetaManager(), "master_loot_list");
    if (!records)
        return nullptr;
    Ref<LootRows> rows = objrt::New<LootRows>();
    for (auto entry : *records)
        if (entry.value && entry.value->li == loi)
            rows->Add(entry.value);
    return rows;
}

SpecialBonusType MLevelStats::GetSpecialBonusType()
{
    switch (dlv)
    {
    case 1:
        // The upper bound is exclusive, so this draws 1 to 100 and 26 to 100 give no bonus. The
        // second draw happens only for 1 to 25, so a call uses one number or two.
        if (VantaEngine::Random::Range(1, 101) > 25)
            return SpecialBonusType::SpecialBonusNone;
        // Draws 1 to 4, which the cast turns into the four doubled bonuses; each comes up in 25% /
        // 4 = 6.25% of runs. This depends on their enumerators staying numbered 1 to 4.
        return static_cast<SpecialBonusType>(VantaEngine::Random::Range(1, 5));
    case 2:
        return SpecialBonusType::SpecialBonus_X2_DROP_RATE;
    case 3:
        return SpecialBonusType::SpecialBonus_X2_STAMINA;
    case 4:
        return SpecialBonusType::SpecialBonus_X3_DROP_RATE;
    default:
        return SpecialBonusType::SpecialBonusNone;
    }
}

Ref<UlviBase::MetaObjectList> MLevelStats::GetAllMetaObjects()
{
    Ref<LootRows> loot = GetLootItems();
    // Stops before the groups are looked at, so a level without loot rows to read reports no units
    // either.
    if (!loot)
        return nullptr;
    Ref<UlviBase::MetaObjectList> list = ThisRecordAlone();
    // No null check on the row is needed, because GetLootItems leaves null entries out.
    for (Ref<MMasterLoot> row : *loot)
        AppendEachOnce(list, row->GetAllMetaObjects());
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    // Bosses go before ordinary monsters, so a unit in both groups keeps its place among the
    // bosses.
    AppendUnitsOf<MBossGroup>(manager, "boss_group", fbgi, list);
    AppendUnitsOf<MMobGroup>(manager, "mob_group", nmgi, list);
    return list;
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::SpecialBonusType, "", "SpecialBonusType")
{
    // Repeats the names and numbers of the enumeration in the header; the two have to be changed
    // together.
    c.Enum({{"SpecialBonusNone", 0},
            {"SpecialBonus_X2_EXP", 1},
            {"SpecialBonus_X2_ZORN", 2},
            {"SpecialBonus_X2_DROP_RATE", 3},
            {"SpecialBonus_X2_STAMINA", 4},
            {"SpecialBonus_X3_DROP_RATE", 5}});
}

OBJRT_REGISTER(game::MLevelStats, "", "MLevelStats")
{
    using T = game::MLevelStats;
    MORVA_REGISTER_FIELDS(MORVA_MLEVELSTATS_FIELDS)
    c.Property("FinalWaveBossOnly", &T::get_FinalWaveBossOnly, nullptr, Public);
    // "fwbo" and "fb" have no getter name in the field list, so their yes-or-no properties are
    // registered by hand, like the asset names below.
    c.Property("FixedMobs", &T::get_FixedMobs, nullptr, Public);
    c.Property("BackgroundTerrainNormal", &T::get_BackgroundTerrainNormal, nullptr, Public);
    c.Property("BackgroundTerrainBoss", &T::get_BackgroundTerrainBoss, nullptr, Public);
    c.Property("BackgroundEffect", &T::get_BackgroundEffect, nullptr, Public);
    c.Property("NormalBattleBackgroundMusic", &T::get_NormalBattleBackgroundMusic, nullptr, Public);
    c.Property("BossBattleBackgroundMusic", &T::get_BossBattleBackgroundMusic, nullptr, Public);
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    c.Method("GetResourceListAndVersions", &T::GetResourceListAndVersions, Public | Virtual);
    c.Method("GetAllMetaObjects", &T::GetAllMetaObjects, Public | Virtual);
    c.Method("GetLootItems", &T::GetLootItems, Public);
    c.Method("GetSpecialBonusType", &T::GetSpecialBonusType, Public);
}
