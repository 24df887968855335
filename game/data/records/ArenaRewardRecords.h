#pragma once
// The arena leagues with their point ranges and reward sets, filled by the answer
// reader member by member (the short field names are the server's keys), and the
// order of leagues by league id.
#include "System/Collections/Generic/List.h"
#include "game/base/Records.h"
#include "objrt/register.h"

namespace game
{
enum class ArenaRewardType : int32_t
{
    Daily = 1,
    Season = 2,
};

// One reward: an item id for item rewards, the reward's kind code and quantity.
class ArenaRewardItemInfo : public UlviBase::MBaseObject
{
    OBJRT_CLASS(ArenaRewardItemInfo, UlviBase::MBaseObject)

public:
    int32_t i;
    int32_t t;
    int32_t qty;

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8(""); }
    int32_t get_ItemId() { return i; }
    int32_t get_RewardType() { return t; }
    int32_t get_Quantity() { return qty; }
};

// One reward set of a league, paid daily or at the season's end. "ct", "mn" and
// "mx" are kept as sent.
class ArenaRewardItem : public UlviBase::MBaseObject
{
    OBJRT_CLASS(ArenaRewardItem, UlviBase::MBaseObject)

public:
    using Rewards = System::Collections::Generic::List<objrt::Ref<ArenaRewardItemInfo>>;

    ArenaRewardType rt;
    objrt::Ref<Rewards> rw;
    int32_t ct;
    int32_t mn;
    int32_t mx;

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8(""); }
    ArenaRewardType get_RewardType() { return rt; }
    objrt::Ref<Rewards> GetRewardList() { return rw; }
    // Not given by the set: always 0.
    int32_t GetGoldReward() { return 0; }
    int32_t GetArenaCoinsReward() { return 0; }
    int32_t GetBountyCoinsReward() { return 0; }
    int32_t GetGemsReward() { return 0; }
    int32_t GetShardsReward() { return 0; }
};

// One arena league.
class ArenaRankingReward : public UlviBase::MBaseObject
{
    OBJRT_CLASS(ArenaRankingReward, UlviBase::MBaseObject)

public:
    using RewardSets = System::Collections::Generic::List<objrt::Ref<ArenaRewardItem>>;

    objrt::Ref<RewardSets> rewards;
    objrt::Ref<System::String> name;
    int32_t league_id;
    int32_t ap_max;
    int32_t ap_min;
    int32_t ap_demotion;

    void ctor() { UlviBase::MBaseObject::ctor(); }
    // Never kept in a master-data table.
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8(" "); }
    // The first set of the kind in list order; null without one or without a list.
    objrt::Ref<ArenaRewardItem> GetDailyReward() { return FirstOfType(ArenaRewardType::Daily); }
    objrt::Ref<ArenaRewardItem> GetSeasonReward() { return FirstOfType(ArenaRewardType::Season); }

private:
    objrt::Ref<ArenaRewardItem> FirstOfType(ArenaRewardType type);
};

// Leagues by ascending league id: -1 when x's id is smaller, else 1 (equal ids
// too). A sort that must not depend on the order of equal ids is stable.
class SortArenaRankByLeagueId : public System::Object
{
    OBJRT_CLASS(SortArenaRankByLeagueId, System::Object)

public:
    void ctor() { System::Object::ctor(); }
    // NullReferenceException for a missing league.
    int32_t Compare(objrt::Ref<ArenaRankingReward> x, objrt::Ref<ArenaRankingReward> y);
};
} // namespace game
