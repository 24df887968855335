#pragma once
// Event records: the timed events the event list answers, their locations, and the
// start, continue and end answers of an event battle. Answer records, filled only
// by the answer reader; the events answer the timing and locking questions of the
// event screens on the two server clocks.
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"

namespace game
{
// Stored numbers are returned unchecked.
enum class VortexEventType : int32_t
{
    DAILY_SPECIAL = 1,
    DAILY = 2,
    BIWEEKLY = 3,
    SPECIAL = 4,
    CUSTOM = 5,
    WEEKEND = 6,
};

// The kind of an event dungeon (apart from the parent zone's kind of that name).
namespace event
{
enum class DungeonType : int32_t
{
    NONE = 0,
    GOLD = 1,
    EVOLVE = 2,
    SHARD = 3,
};
}

// One location (difficulty level) of an event.
class MEventLocationData : public System::Object
{
    OBJRT_CLASS(MEventLocationData, System::Object)

public:
    int32_t cs;
    uint32_t li;
    objrt::Ref<System::String> _nm;
    int32_t mbc;
    int32_t d;
    int32_t ml;

    void ctor() { System::Object::ctor(); }
    int32_t get_Stamina() { return cs; }
    uint32_t get_LocationId() { return li; }
    objrt::Ref<System::String> get_Name() { return _nm; }
    int32_t get_WaveCount() { return mbc; }
    int32_t get_Difficulty() { return d; }
    void set_Difficulty(int32_t value) { d = value; }
    int32_t get_MinLevelToEnter() { return ml; }
};

using EventLocations = System::Collections::Generic::List<objrt::Ref<MEventLocationData>>;

// One event. Times are seconds since 1970-01-01 UTC on the server's clock.
class MEventData : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MEventData, UlviBase::MBaseObject)

public:
    objrt::Ref<System::String> _nm;
    int64_t sd;
    int64_t ed;
    objrt::Ref<System::String> bin;
    objrt::Ref<EventLocations> li;
    int32_t uib;
    int32_t t;
    // The player's progress; its "li" holds the ids of the locations no longer new.
    objrt::Ref<UlviBase::Dict> ple;
    uint32_t pcl;
    int32_t dt;
    int32_t de;
    int32_t tc;
    int32_t tl;

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8(""); }
    int64_t get_StartDate() { return sd; }
    int64_t get_EndDate() { return ed; }
    objrt::Ref<System::String> get_BannerImageName() { return bin; }
    // The locations, first renumbered 1, 2, ... in list order (the list itself);
    // null without one. A null entry raises NullReferenceException.
    objrt::Ref<EventLocations> get_LocationIds();
    int32_t get_UnitIDBanner() { return uib; }
    VortexEventType get_GetEventType() { return static_cast<VortexEventType>(t); }
    uint32_t get_PlayerCurrentLocation() { return pcl; }
    event::DungeonType get_EventDungeonType() { return static_cast<event::DungeonType>(dt); }
    ELEMENT_TYPE get_DungeonElementType() { return static_cast<ELEMENT_TYPE>(de); }
    int32_t get_TryCount() { return tc; }
    int32_t get_TryLimit() { return tl; }

    // Seconds from the estimated server time to the end; OverflowException when the
    // difference leaves the 32-bit range.
    int32_t GetTimeRemaining();
    // Seconds from the estimated server time to the start while locked, else -1.
    int32_t GetTimeToUnlock();
    // Locked until the last server time reaches the start; a daily special never is.
    bool IsEventLocked();
    // Expired once the last server time reaches the end.
    bool IsEventExpired();
    // New while the progress's "li" lacks the location's id text (no progress, or a
    // "li" that is no dictionary, counts as no location reached); false for no
    // location.
    bool IsLocationNew(objrt::Ref<MEventLocationData> location);
    // Locked when new and not the player's current location; false for no location.
    bool IsLocationLocked(objrt::Ref<MEventLocationData> location);
};

using EventList = System::Collections::Generic::List<objrt::Ref<MEventData>>;
using Waves = System::Collections::Generic::List<objrt::Ref<WaveData>>;

// The event list answer.
class MEventMainData : public System::Object
{
    OBJRT_CLASS(MEventMainData, System::Object)

public:
    objrt::Ref<EventList> event_list;
    int64_t server_time;

    void ctor() { System::Object::ctor(); }
};

// The start and continue answers: the mission, progress and the battle's waves.
class MEventStartData : public System::Object
{
    OBJRT_CLASS(MEventStartData, System::Object)

public:
    uint32_t event_mission_id;
    int32_t event_type;
    int32_t completed;
    int32_t current_wave;
    uint32_t location_id;
    objrt::Ref<Waves> battle_data;

    void ctor() { System::Object::ctor(); }
};

// The end answer: the mission, progress, rating, experience, currency and rewards.
class MEventEndData : public System::Object
{
    OBJRT_CLASS(MEventEndData, System::Object)

public:
    uint32_t event_mission_id;
    int32_t completed;
    int32_t current_wave;
    int32_t stars;
    int32_t exp;
    int32_t primary_currency;
    objrt::Ref<StageResult> zone_rewards;
    objrt::Ref<StageResult> level_rewards;

    void ctor() { System::Object::ctor(); }
};

// An event battle's progress; no answer is read into it.
class MEventProgressData : public System::Object
{
    OBJRT_CLASS(MEventProgressData, System::Object)

public:
    int32_t current_wave;
    int32_t completed;
    int32_t event_mission_id;
    int32_t event_type;

    void ctor() { System::Object::ctor(); }
};
}
