// The player's units: one record per kind, owned or holding shards only; a
// reward of a kind already owned turns into shards of it.
#include "game/base/D.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/RecordFields.h"
#include "game/tutorial/TutorialService.h"
#include "objrt/exceptions.h"

#include <algorithm>
#include <string>
#include <vector>

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// Units are keyed by their database id as decimal text, 12 as "12". Adding, finding and removing
// must all build the key this way.
Ref<String> IdText(uint32_t id)
{
    return String::NewUtf8(std::to_string(id));
}

// For operations that cannot go on without the unit map; the walks that can answer "none" test
// units themselves.
Ref<GamePlayer::RecordMap<Unit>> Required(const Ref<GamePlayer::RecordMap<Unit>>& units)
{
    if (!units)
        objrt::ThrowNullReference("The player has no units.");
    return units;
}

// Shared by the reader and the writer below so that both use the same setting.
Ref<String> DuplicateStatusKey()
{
    return String::NewUtf8("duplicate-unit-status");
}
}

// Only a stored 1 counts as complete; missing settings, a missing key or another value give false.
bool GamePlayer::GetDuplicateUnitCompleteStatus()
{
    int32_t value = 0;
    return settings && settings->TryGetValue(DuplicateStatusKey(), value) && value == 1;
}

void GamePlayer::SetDuplicateUnitCompleteStatus()
{
    SaveSetting(DuplicateStatusKey(), 1);
}

// Null when the id is unknown, but a throw when the player has no unit map.
Ref<Unit> GamePlayer::GetUnitByID(uint32_t db_id)
{
    Ref<Unit> unit = nullptr;
    Required(units)->TryGetValue(IdText(db_id), unit);
    return unit;
}

// Searches by kind, not database id, in a walk over the map; the first match decides when a kind
// is stored twice.
Ref<Unit> GamePlayer::GetUnitByMetaId(uint32_t meta_id)
{
    if (!units)
        return nullptr;
    for (auto entry : *units)
        if (entry.value && entry.value->unit_id == meta_id)
            return entry.value;
    return nullptr;
}

// The map is new but the units in it are the player's own: removing an entry leaves the player's
// map alone, while changing a unit changes the player's.
Ref<GamePlayer::RecordMap<Unit>> GamePlayer::GetAllUnits()
{
    if (!units)
        return nullptr;
    Ref<RecordMap<Unit>> copy = objrt::New<RecordMap<Unit>>();
    for (auto entry : *units)
        copy->Add(entry.key, entry.value);
    return copy;
}

// A kind already stored, even with shards only, keeps its record, database id and shards and is
// marked owned. Otherwise a new record is added.
Ref<Unit> GamePlayer::AddUnit(uint32_t unit_id, bool, bool)
{
    // Checked up front because GetUnitByMetaId answers null without a map, which would lead on to
    // the Add below.
    Required(units);
    Ref<Unit> unit = GetUnitByMetaId(unit_id);
    if (unit)
        unit->is_aquired = true;
    else
    {
        unit = objrt::New<Unit>(unit_id);
        // The id must be set before the Add below, which makes the map key from it.
        unit->set_ID(get_GetUniqueID());
        unit->is_aquired = true;
        units->Add(IdText(unit->get_ID()), unit);
    }
    GameUtility::GetAchievementManager()->AchievmentActionCompleted(AchievementType::FirstTierUnit,
                                                                    static_cast<uint32_t>(unit->GetRarity()), 1);
    set_IsDirty(true);
    return unit;
}

// Shards go to the kind's record whether or not it is owned. An unknown kind gets a record that is
// not owned and starts with this amount.
Ref<Unit> GamePlayer::AddUnitShard(uint32_t unit_id, int32_t amount)
{
    Required(units);
    Ref<Unit> unit = GetUnitByMetaId(unit_id);
    if (unit)
    {
        AddShardsToUnit(unit, amount);
        return unit;
    }
    unit = objrt::New<Unit>(unit_id);
    unit->set_ID(get_GetUniqueID());
    unit->is_aquired = false;
    unit->shard_count = amount;
    units->Add(IdText(unit->get_ID()), unit);
    ShardTriggers(unit);
    return unit;
}

// Changes the count before the triggers run, since they compare the new total.
void GamePlayer::AddShardsToUnit(const Ref<Unit>& unit, int32_t amount)
{
    unit->shard_count += amount;
    ShardTriggers(unit);
}

// Starts at most one tutorial trigger. With 10 shards needed to summon, an unowned unit with 10
// starts the summon trigger; with 9 it falls through to the evolve test.
void GamePlayer::ShardTriggers(const Ref<Unit>& unit)
{
    if (!unit->is_aquired && unit->shard_count >= unit->get_ShardToSummon())
        UlviBase::Service::Get<TutorialService>()->InitSummonTrigger(unit->unit_id);
    else if (unit->get_isCanEvolve())
    {
        D::Warn(String::NewUtf8("unit id: " + std::to_string(unit->unit_id) +
                                " Shard_count: " + std::to_string(unit->shard_count) +
                                "   ShardNeededForNextEvolve: " + std::to_string(unit->get_ShardNeededForNextEvolve())),
                false);
        UlviBase::Service::Get<TutorialService>()->InitEvolveTrigger(unit->unit_id);
    }
}

Ref<GamePlayer::UnitList> GamePlayer::GetUnobtainUnitList()
{
    return GetUnobtainUnitList(nullptr);
}

namespace
{
// Whether a unit is still as `Unit(id)` made it over the kind's record: nothing
// owned, levelled, selected, equipped or changed since.
bool IsUntouchedUnitOfKind(const Ref<Unit>& unit, uint32_t id, const Ref<MPlayerUnitData>& meta)
{
    // These values must match what the constructor of Unit sets, so a new field or default there
    // needs a change here too. The record is compared by identity, so a unit made over another
    // record object is not reused.
    return unit && unit->unit_id == id && unit->get_ID() == 0 && !unit->is_aquired && unit->shard_count == 0 &&
           unit->exp == 0 && !unit->is_locked && !unit->is_new && !unit->isSelected && unit->selectCount == 0 &&
           unit->unit_type == 0 && unit->fusion_bonus == 0 && unit->combo_cooldown_Time == 0 &&
           unit->activeSkillLvl == 1 && unit->leaderSkillLvl == 1 && unit->rank == 1 && unit->recovery_gained == 0 &&
           unit->hp_gained == 0 && unit->def_gained == 0 && unit->attack_gained == 0 && unit->dex_gained == 0 &&
           unit->m_triggeredSkillLevel == 0 && unit->m_passiveSkill1Level == 0 && unit->m_passiveSkill2Level == 0 &&
           unit->m_passiveBuffLevel == 0 && unit->m_specialSkillLevel == 0 && unit->m_unitLevel == 0 &&
           (!unit->equipments || unit->equipments->get_Count() == 0) &&
           unit->rarity == (meta ? meta->get_BaseRarity() : -1) && unit->_refData.Raw() == meta.Raw();
}
}

// Lists one unit for each record whose kind is not owned; a kind held as shards still appears.
// Units from the previous answer are reused when untouched, which spares making them again. Both
// lookups run over arrays sorted by kind, in the order of the table.
Ref<GamePlayer::UnitList> GamePlayer::GetUnobtainUnitList(const Ref<UnitList>& previous)
{
    Ref<UnitList> result = objrt::New<UnitList>();
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    Ref<UlviBase::MetaTable<MPlayerUnitData>> table = nullptr;
    // A managed error while fetching the table counts as no table, and the answer is an empty
    // list.
    try
    {
        table = manager ? manager->GetMetaTable<UlviBase::MetaTable<MPlayerUnitData>>("unit_data") : nullptr;
    }
    catch (const objrt::ManagedException&)
    {
    }
    if (!table || !table->data)
        return result;
    result->set_Capacity(table->data->get_Count()); // at most one unit per record
    // Whether each kind is held whole, read in one walk of the units: as IsUnitExist
    // answers, the first unit of a kind decides. Sorted by kind (a stable sort keeps
    // the walk's order among units of one kind) and searched: no node per unit.
    struct Held
    {
        uint32_t id;
        bool whole;
    };
    // Null entries are left out, so the array may be shorter than the map.
    std::vector<Held> held;
    if (units)
    {
        held.reserve(static_cast<size_t>(units->get_Count()));
        for (auto entry : *units)
            if (entry.value)
                held.push_back({entry.value->unit_id, static_cast<bool>(entry.value->is_aquired)});
    }
    const auto byId = [](const auto& a, const auto& b) { return a.id < b.id; };
    // Mostly in order already (units are kept by kind, answers in the table's order):
    // then there is nothing to sort.
    const auto sortById = [&byId](auto& entries) {
        if (!std::is_sorted(entries.begin(), entries.end(), byId))
            std::stable_sort(entries.begin(), entries.end(), byId);
    };
    // Must be sorted before firstOf is used: both its shortcut and its binary search rely on the
    // order.
    sortById(held);
    // The earlier answer's units by kind: the first of each, each taken once.
    struct Kept
    {
        uint32_t id;
        int32_t at;
    };
    // Keeps positions in the previous list, not units, so that -1 can mark one as taken.
    std::vector<Kept> earlier;
    if (previous)
    {
        earlier.reserve(static_cast<size_t>(previous->get_Count()));
        for (int32_t i = 0; i < previous->get_Count(); ++i)
            if (Ref<Unit> unit = previous->get_Item(i))
                earlier.push_back({unit->unit_id, i});
    }
    sortById(earlier);
    // The first entry of a kind, as a search finds it; the records come in the order of
    // their ids mostly, so the entry after the last one found is tried first.
    const auto firstOf = [&byId](auto& entries, size_t& next, auto key) {
        // The hint is used only if it is the first entry of the kind, hence the look at the entry
        // before it. For ids 1, 2, 4, finding 2 leaves next at 2, so 4 is found at once, while
        // asking for 1 falls back to the search.
        const size_t at = next;
        if (at < entries.size() && entries[at].id == key.id && (at == 0 || entries[at - 1].id < key.id))
        {
            next = at + 1;
            return entries.begin() + static_cast<std::ptrdiff_t>(at);
        }
        // For a missing kind this gives the next larger entry or the end, so callers compare the
        // id as well.
        auto found = std::lower_bound(entries.begin(), entries.end(), key, byId);
        // After a miss at the end this lies beyond the size, which the bounds test above catches.
        // A poor hint costs a search, not a wrong answer.
        next = static_cast<size_t>(found - entries.begin()) + 1;
        return found;
    };
    size_t nextHeld = 0;
    size_t nextEarlier = 0;
    for (auto entry : *table->data)
    {
        if (!entry.value)
            continue;
        const uint32_t id = static_cast<uint32_t>(entry.value->_id);
        // The false in the key is not compared. A kind whose first unit is not owned has whole
        // false and goes on to be listed.
        if (auto h = firstOf(held, nextHeld, Held{id, false}); h != held.end() && h->id == id && h->whole)
            continue;
        // A position of -1 means an earlier record took this unit, so the same object is not
        // listed twice.
        if (auto k = firstOf(earlier, nextEarlier, Kept{id, 0}); k != earlier.end() && k->id == id && k->at >= 0)
        {
            Ref<Unit> unit = previous->get_Item(k->at);
            k->at = -1; // taken: a later record of the kind makes its own
            // A unit changed since it was made is not reused; control falls through to a new one.
            if (IsUntouchedUnitOfKind(unit, id, entry.value))
            {
                result->Add(unit);
                continue;
            }
        }
        result->Add(objrt::New<Unit>(id));
    }
    return result;
}

// The first unit of the kind decides, even if a later one would answer otherwise. A type outside
// the three cases matches nothing and ends in false.
bool GamePlayer::IsUnitExist(uint32_t meta_id, UnitType unitType)
{
    if (!units)
        return false;
    for (auto entry : *units)
    {
        Ref<Unit> unit = entry.value;
        if (!unit || unit->unit_id != meta_id)
            continue;
        switch (unitType)
        {
        case UnitType::SHARD: return unit->shard_count > 0;
        case UnitType::FULL_UNIT: return unit->is_aquired;
        case UnitType::ALL: return true;
        default: break;
        }
    }
    return false;
}

// Pays the summon cost from the unit's shards: 12 held at a cost of 10 leaves 2. An unknown id
// gives null.
Ref<Unit> GamePlayer::SummonUnit(uint32_t db_id)
{
    Ref<Unit> unit = GetUnitByID(db_id);
    if (unit)
    {
        unit->shard_count -= unit->get_ShardToSummon();
        unit->is_aquired = true;
    }
    set_IsDirty(true);
    return unit;
}

// False, with the dirty flag untouched, when no unit is stored under the id.
bool GamePlayer::RemoveUnit(uint32_t unit_dbId)
{
    if (!Required(units)->Remove(IdText(unit_dbId)))
        return false;
    set_IsDirty(true);
    return true;
}

// Removes by the unit's database id, not by object identity.
bool GamePlayer::RemoveUnit(Ref<Unit> unit)
{
    if (!unit)
        objrt::ThrowNullReference("No unit to remove.");
    return RemoveUnit(unit->get_ID());
}

// Stops at the second unit of the kind, so a kind stored once needs the full walk.
bool GamePlayer::IsDuplicateUnit(uint32_t meta_unit_id)
{
    if (!units)
        return false;
    int32_t count = 0;
    for (auto entry : *units)
        if (entry.value && entry.value->unit_id == meta_unit_id && ++count > 1)
            return true;
    return false;
}

// Groups by kind and lists the whole group, including the unit that will be kept; kinds stored
// once are absent. Each unit starts another walk of the map, so the cost grows with the square of
// the unit count.
Ref<GamePlayer::DuplicateUnits> GamePlayer::GetDuplicateUnitList()
{
    Ref<DuplicateUnits> duplicates = objrt::New<DuplicateUnits>();
    if (!units)
        return duplicates;
    for (auto entry : *units)
    {
        Ref<Unit> unit = entry.value;
        if (!unit || !IsDuplicateUnit(unit->unit_id))
            continue;
        Ref<UnitList> list = nullptr;
        if (!duplicates->TryGetValue(unit->unit_id, list))
        {
            list = objrt::New<UnitList>();
            duplicates->Add(unit->unit_id, list);
        }
        list->Add(unit);
    }
    return duplicates;
}

// Keeps the best unit of each duplicated kind and turns the others into shards. For level and
// rarity pairs 5/2, 9/2 and 9/3, the 9/3 unit stays and the other two give 18 each, 36 shards in
// all.
void GamePlayer::GiveDuplicateUnitShard()
{
    // The groups are held in a map of their own, so removing units below does not disturb this
    // walk.
    Ref<DuplicateUnits> duplicates = GetDuplicateUnitList();
    for (auto entry : *duplicates)
    {
        struct Ranked
        {
            int32_t level;
            int32_t rarity;
            objrt::Handle<Unit> unit;
        };
        std::vector<Ranked> ranked;
        for (int32_t i = 0; i < entry.value->get_Count(); ++i)
        {
            Ref<Unit> unit = entry.value->get_Item(i);
            ranked.push_back({unit->GetCurrentLevel(), unit->GetRarity(), objrt::Handle<Unit>(unit)});
        }
        // Highest level first; equal levels keep the higher rarity, then the map's order.
        std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
            return a.level != b.level ? a.level > b.level : a.rarity > b.rarity;
        });
        // Amounts are collected first and paid after the removals. AddUnitShard picks the first
        // unit of the kind, which during the loop could be one about to be removed, and its shards
        // would go with it.
        std::vector<std::pair<uint32_t, int32_t>> shards;
        // Starts at 1 because the first ranked unit is the one kept.
        for (std::size_t i = 1; i < ranked.size(); ++i)
        {
            Ref<Unit> unit = ranked[i].unit.Target();
            RemoveUnit(unit->get_ID());
            shards.emplace_back(unit->unit_id, GameUtility::GetShardAmount(unit));
        }
        for (const auto& [kind, amount] : shards)
            AddUnitShard(kind, amount);
    }
}

// Rarities 3 to 6 share one amount; values outside 1 to 6 give 0.
int32_t GameUtility::ShardAmountForRarity(int32_t rarity)
{
    switch (rarity)
    {
    case 1: return 7;
    case 2: return 18;
    case 3:
    case 4:
    case 5:
    case 6: return 30;
    default: return 0;
    }
}

// Works from the kind's base rarity, where the overload below uses the rarity of the player's own
// unit; the two can differ for one kind. An unknown kind gives 0.
int32_t GameUtility::GetShardAmount(uint32_t unit_id)
{
    Ref<MPlayerUnitData> meta = records::LookUp(unit_id, "unit_data").As<MPlayerUnitData>();
    return meta ? ShardAmountForRarity(meta->get_BaseRarity()) : 0;
}

int32_t GameUtility::GetShardAmount(Ref<Unit> playerUnit)
{
    return playerUnit ? ShardAmountForRarity(playerUnit->GetRarity()) : 0;
}
}
