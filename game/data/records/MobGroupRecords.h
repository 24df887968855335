#pragma once
// Master records: Mob groups ("mob_group", "boss_group": a monster entry of a
// group with its special skills and promised placements) and dungeon battle
// groups ("dungeon_battle_group", "mob_group_data": the candidate battles of a
// dungeon wave and the monster slots that fill them).
#include "game/data/records/MonsterAIRecords.h"
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class MMobUnitData;

class MMobGroup : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MMobGroup, UlviBase::MBaseObject)

public:
    using SpecialMap =
        System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<MMobSpecialSkill>>;
    using IntList = System::Collections::Generic::List<int32_t>;

    uint32_t mob_id;
    uint32_t gi;
    int32_t rate;
    objrt::Ref<SpecialMap> special;
    int32_t mdd;
    objrt::Ref<System::String> prw;
    objrt::Ref<System::String> prl;
    objrt::Ref<System::String> prp;
    uint32_t dui;
    int32_t ico;
    int32_t elm;

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("mob_group"); }

    uint32_t get_MobId() { return mob_id; }
    uint32_t get_GroupId() { return gi; }
    uint32_t get_DropUnitId() { return dui; }
    int32_t get_Rate() { return rate; }
    int32_t get_MobDisableDrop() { return mdd; }
    bool get_DisplayIcon() { return ico != 0; }
    bool get_EliteMob() { return elm != 0; }
    objrt::Ref<MMobSpecialSkill> GetMobSpecialSkill(int32_t number);
    // Promised placements: the index of a location in "prl" (-1 when none), the
    // wave and the positions at an index ("prw", "prp" groups split at "^"); an
    // index past the pieces is IndexOutOfRangeException.
    int32_t GetPromiseLocationIdIndex(uint32_t locId);
    int32_t GetPromiseWaveNumber(int32_t idx);
    objrt::Ref<IntList> GetPromiseWaveNumbers();
    objrt::Ref<IntList> GetPromisePosition(int32_t idx);
};

class MBossGroup : public MMobGroup
{
    OBJRT_CLASS(MBossGroup, MMobGroup)

public:
    void ctor() { MMobGroup::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override { return MMobGroup::ToDict(); }
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override { MMobGroup::FromDict(info); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("boss_group"); }
    uint32_t get_BossId() { return mob_id; }
};

#define MORVA_MDUNGEONBATTLEGROUP_FIELDS(F, N)                                                                     \
    F(int32_t, gi, "gi", GroupId)                                                                                  \
    F(int32_t, mq, "mq", MobWave)                                                                                  \
    F(int32_t, ch, "ch", Chance)                                                                                   \
    F(int32_t, rl, "rl", MobGroupRefId)

#define MORVA_MDUNGEONMOBGROUP_FIELDS(F, N)                                                                        \
    F(int32_t, gi, "gi", GroupId)                                                                                  \
    F(int32_t, mp, "mp", MobPos)                                                                                   \
    F(int32_t, mt, "mt", MobType)                                                                                  \
    F(int32_t, mi, "mi", MobId)

class MDungeonMobGroup : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MDungeonMobGroup, UlviBase::MBaseObject)

public:
    MORVA_FIELDS(MORVA_MDUNGEONMOBGROUP_FIELDS)

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("mob_group_data"); }
    // The monster of "monster_data" this slot names; null when there is none.
    objrt::Ref<MMobUnitData> GetMobUnitData();
};

class MDungeonBattleGroup : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MDungeonBattleGroup, UlviBase::MBaseObject)

public:
    using Slots = System::Collections::Generic::List<objrt::Ref<MDungeonMobGroup>>;
    using Monsters = System::Collections::Generic::List<objrt::Ref<MMobUnitData>>;

    MORVA_FIELDS(MORVA_MDUNGEONBATTLEGROUP_FIELDS)

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("dungeon_battle_group"); }
    // The slots of mob group `rl` that hold a monster ("mi" 1 or more), in table
    // order; and their monsters (null for an id "monster_data" lacks).
    objrt::Ref<Slots> GetMobGroupList();
    objrt::Ref<Monsters> GetMobDataList();
};

// The same-monster test: whether another slot names the same monster as
// `mobGroup`. Either slot missing is NullReferenceException.
class SameMobPredicate : public System::Object
{
    OBJRT_CLASS(SameMobPredicate, System::Object)

public:
    objrt::Ref<MDungeonMobGroup> mobGroup;

    void ctor(objrt::Ref<MDungeonMobGroup> group)
    {
        System::Object::ctor();
        mobGroup = group;
    }
    bool IsSameMob(objrt::Ref<MDungeonMobGroup> other) { return mobGroup->mi == other->mi; }
};
}
