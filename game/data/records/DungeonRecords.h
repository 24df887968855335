#pragma once
// Master records: Dungeons ("dungeon_stats"): kind, map place, cost, rewards,
// the battle groups of their waves, their loot rows and their assets.
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class MDungeonBattleGroup;
class MDungeonMobGroup;
class MItemLoot;

// Stored as read; kinds outside these are kept as they are.
enum class DUNGEON_TYPE : int32_t
{
    Normal = 1,
    Elite = 2,
    Evolve = 3,
    Exp = 4,
    Gold = 5,
    Bounty = 6,
    Raid = 7,
};

#define MORVA_MDUNGEONDATA_FIELDS(F, N)                                                                            \
    N(int32_t, dt, "dt")                                                                                           \
    F(objrt::Ref<System::String>, rn, "rn", RefName)                                                               \
    F(int32_t, nd, "nd", NextDungeonId)                                                                            \
    F(int32_t, rl, "rl", RequireLevel)                                                                             \
    F(int32_t, ch, "ch", Chapter)                                                                                  \
    F(int32_t, no, "no", Node)                                                                                     \
    F(int32_t, st, "st", Stamina)                                                                                  \
    F(int32_t, bn, "bn", BigNode)                                                                                  \
    F(int32_t, mr, "mr", MobGroupRefId)                                                                            \
    F(int32_t, lr, "lr", LootTableRefId)                                                                           \
    F(int32_t, tl, "tl", TicketLoot)                                                                               \
    F(int32_t, pe, "pe", PlayerExp)                                                                                \
    F(int32_t, ue, "ue", UnitExp)                                                                                  \
    F(int32_t, gg, "gg", GoldReward)                                                                               \
    F(objrt::Ref<System::String>, sp, "sp", StartPoint)

class MDungeonData : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MDungeonData, UlviBase::MBaseObject)

public:
    static constexpr int32_t MAX_WAVE = 3;
    using BattleGroups = System::Collections::Generic::List<objrt::Ref<MDungeonBattleGroup>>;
    using MobGroups = System::Collections::Generic::List<objrt::Ref<MDungeonMobGroup>>;
    using LootRows = System::Collections::Generic::List<objrt::Ref<MItemLoot>>;

    MORVA_FIELDS(MORVA_MDUNGEONDATA_FIELDS)

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("dungeon_stats"); }
    // The terrain, map and music assets ("bt", "db", "nb", "bb") with their
    // versions for this device.
    objrt::Ref<UlviBase::ResourceVersions> GetResourceListAndVersions() override
    {
        return ResourceListFor({"bt", "db", "nb", "bb"});
    }

    DUNGEON_TYPE get_DungeonType() { return static_cast<DUNGEON_TYPE>(dt); }
    int32_t get_TotalWave() { return MAX_WAVE; }
    bool IsElite() { return dt == 2; }
    bool IsNormal() { return dt == 1; }
    objrt::Ref<System::String> get_BackgroundTerrainNormal() { return Asset("bt"); }
    objrt::Ref<System::String> get_MapName() { return Asset("db"); }
    objrt::Ref<System::String> get_BgmNormal() { return Asset("nb"); }
    objrt::Ref<System::String> get_BgmBoss() { return Asset("bb"); }

    // The battle groups whose group id is "mr", in table order. Without a manager
    // or a filled table the lists below are empty.
    //
    // Each call returns a new list of the caller's own, copied from lists kept until
    // a table or a group id changes.
    objrt::Ref<BattleGroups> GetBattleGroupList();
    // Each monster of those battle groups once, as its first mob group in
    // battle-group order; monster ids below 1 never.
    objrt::Ref<MobGroups> GetMobList();
    // The loot rows of group "lr" (an ordinary run) and "tl" (a pass-ticket run).
    objrt::Ref<LootRows> GetLootList();
    objrt::Ref<LootRows> GetTicketLootList();

    // The lists as last made, and what they were made from: the manager, its table map
    // and that map's change count, each table object, its record map and that
    // map's change count, and the record's group ids.
    objrt::Ref<System::Object> m_listsManager, m_listsTables;
    int32_t m_listsTablesVersion = 0;
    objrt::Ref<System::Object> m_listsBattleTable, m_listsMobTable, m_listsLootTable;
    objrt::Ref<System::Object> m_listsBattleMap, m_listsMobMap, m_listsLootMap;
    int32_t m_listsBattleVersion = 0, m_listsMobVersion = 0, m_listsLootVersion = 0;
    int32_t m_listsMr = 0, m_listsLr = 0, m_listsTl = 0;
    objrt::Ref<BattleGroups> m_battleGroups;
    objrt::Ref<MobGroups> m_mobs;
    objrt::Ref<LootRows> m_loot, m_ticketLoot;

private:
    // Makes the lists again when a table or a group id changed since they were made.
    void RefreshLists();
    // Whether nothing the lists were made from changed since: no table looked up by
    // name, as the lists are asked for several times a dungeon.
    bool ListsCurrent();
    objrt::Ref<BattleGroups> MakeBattleGroupList();
    objrt::Ref<MobGroups> MakeMobList(const objrt::Ref<BattleGroups>& battles);
    objrt::Ref<System::String> Asset(const char* kind)
    {
        return GetAssetNameForKey(System::String::NewUtf8(kind), System::String::NewUtf8("k"));
    }
    objrt::Ref<LootRows> LootOfGroup(int32_t group);
};
}
