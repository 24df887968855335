#pragma once
// Master records: Parent zones ("parent_zone"): a world area holding quest levels,
// its kind, elite dungeon, flag, pack and assets.
#include "System/Collections/Generic/List.h"
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"

namespace game
{
class MLevelStats;

// The kind of a zone, stored as read.
namespace zone
{
enum class DungeonType : int32_t
{
    Normal = 0,
    Event = 1,
    Elite = 2,
};
}

#define MORVA_MPARENTZONE_FIELDS(F, N)                                                                                 \
    F(objrt::Ref<System::String>, _nm, "_nm", Name)                                                                    \
    N(int32_t, ie, "ie")                                                                                               \
    F(uint32_t, epi, "epi", EliteDungeonID)                                                                            \
    F(int32_t, zf, "zf", Flag)                                                                                         \
    F(int32_t, zp, "zp", Pack)

class MParentZone : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MParentZone, UlviBase::MBaseObject)

public:
    using Levels = System::Collections::Generic::List<objrt::Ref<MLevelStats>>;

    MORVA_FIELDS(MORVA_MPARENTZONE_FIELDS)

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("parent_zone"); }
    // The music and map assets ("bgm", "dp") with their versions for this device.
    objrt::Ref<UlviBase::ResourceVersions> GetResourceListAndVersions() override
    {
        return ResourceListFor({"bgm", "dp"});
    }
    // This zone, then the records each of its quest levels needs, each once.
    objrt::Ref<UlviBase::MetaObjectList> GetAllMetaObjects() override;

    zone::DungeonType get_Dungeon() { return static_cast<zone::DungeonType>(ie); }
    bool get_EliteDungeonAvailable() { return epi != 0; }

    // The zone's quest levels in table order: for 1 or more only those whose level
    // number is at most `zoneLevel`, else all. Null without a manager or a filled
    // level table, as are the two below.
    objrt::Ref<Levels> GetQuests(int32_t zoneLevel);
    // Those whose level number is exactly `zoneLevel`.
    objrt::Ref<Levels> GetQuestsForLevel(int32_t zoneLevel);
    // The first quest level of the zone, or null.
    objrt::Ref<MLevelStats> GetOneQuest();
    // The zone of the first level that one of this zone's quest levels unlocks in
    // another zone; 0 when none does.
    uint32_t GetNextZoneId();

private:
    template <class Keep> objrt::Ref<Levels> QuestsWhere(Keep keep);
};
} // namespace game
