// The summon and arena-league records the answer reader fills: their managed
// classes, the choice of a league's reward set and the league order.
#include "game/data/records/ArenaRewardRecords.h"
#include "game/data/records/GachaRecords.h"
#include "objrt/exceptions.h"

namespace game
{
using objrt::Ref;

// Walks the league's reward sets in list order and gives the first whose rt equals the wanted
// type, so an earlier set hides later ones of that type. With sets Season, Daily, Daily, asking
// for Daily gives index 1 and index 2 is never looked at.
Ref<ArenaRewardItem> ArenaRankingReward::FirstOfType(ArenaRewardType type)
{
    // A league without a list answers null just as one without a match does, so callers can't tell
    // the two apart and must handle null in both cases.
    if (!rewards)
        return nullptr;
    for (int32_t i = 0; i < rewards->get_Count(); ++i)
    {
        // Entries are checked only as the walk reaches them. With a Daily set followed by a null
        // entry, asking for Daily succeeds, while asking for Season raises the error.
        Ref<ArenaRewardItem> set = rewards->get_Item(i);
        if (!set)
            objrt::ThrowNullReference("An absent reward set.");
        if (set->rt == type)
            return set;
    }
    return nullptr;
}

// Orders leagues by ascending league_id: 3 against 7 gives -1, 7 against 3 gives 1. The ids are
// compared, not subtracted, so ids far apart can't overflow into the wrong sign.
int32_t SortArenaRankByLeagueId::Compare(Ref<ArenaRankingReward> x, Ref<ArenaRankingReward> y)
{
    // A null league has no place in the order. It raises here, before either id is read, instead
    // of being sorted to one end of the list.
    if (!x || !y)
        objrt::ThrowNullReference("A league to compare is missing.");
    return x->league_id < y->league_id ? -1 : 1;
}
} // namespace game

using namespace objrt::attrs;

// Each string is the name the member is registered under, separate from the C++ identifier.
// Renaming a C++ member while keeping its string leaves the registered name as it was; changing
// the string changes what a look-up by name finds.
OBJRT_REGISTER(game::Gacha, "", "Gacha")
{
    using T = game::Gacha;
    c.Field("_nm", &T::_nm, Public);
    c.Field("ca", &T::ca, Public);
    c.Field("sp", &T::sp, Public);
    c.Field("dc", &T::dc, Public);
    c.Field("gc", &T::gc, Public);
    c.Field("e", &T::e, Public);
    c.Field("gi", &T::gi, Public);
    c.Field("sr", &T::sr, Public);
    c.Field("cr", &T::cr, Public);
    c.Field("psd", &T::psd, Public);
    c.Field("ped", &T::ped, Public);
    c.Field("ef", &T::ef, Public);
    c.Field("fsd", &T::fsd, Public);
    c.Field("fed", &T::fed, Public);
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    // A null setter makes a property read-only. In this class only SocialCurrencyCost and
    // GachaDataID can be written through their properties; the other values can still be changed
    // through the public fields above.
    c.Property("Name", &T::get_Name, nullptr, Public);
    c.Property("CardAmount", &T::get_CardAmount, nullptr, Public);
    c.Property("SocialCurrencyCost", &T::get_SocialCurrencyCost, &T::set_SocialCurrencyCost, Public);
    c.Property("PremiumCurrencyCost", &T::get_PremiumCurrencyCost, nullptr, Public);
    c.Property("GoldCost", &T::get_GoldCost, nullptr, Public);
    c.Property("IsEnabled", &T::get_IsEnabled, nullptr, Public);
    c.Property("GachaDataID", &T::get_GachaDataID, &T::set_GachaDataID, Public);
    c.Property("SocialCurrencyReward", &T::get_SocialCurrencyReward, nullptr, Public);
    c.Property("CoinsReward", &T::get_CoinsReward, nullptr, Public);
    c.Property("PromoStartDate", &T::get_PromoStartDate, nullptr, Public);
    // Registered as PromoEndData, unlike FreeEndDate below, so a look-up by name must use exactly
    // this spelling.
    c.Property("PromoEndData", &T::get_PromoEndData, nullptr, Public);
    c.Property("IsFreeAvailable", &T::get_IsFreeAvailable, nullptr, Public);
    c.Property("FreeStartDate", &T::get_FreeStartDate, nullptr, Public);
    c.Property("FreeEndDate", &T::get_FreeEndDate, nullptr, Public);
}

OBJRT_REGISTER(game::GachaUnits, "", "GachaUnits")
{
    using T = game::GachaUnits;
    c.Field("u", &T::u, Public);
    c.Ctor(&T::ctor);
    c.Property("Units", &T::get_Units, nullptr, Public);
}

// Has no properties: its values are reached through the public fields alone, as in the two classes
// that follow.
OBJRT_REGISTER(game::GachaElementalRates, "", "GachaElementalRates")
{
    using T = game::GachaElementalRates;
    c.Field("element_id", &T::element_id, Public);
    c.Field("id", &T::id, Public);
    c.Field("name", &T::name, Public);
    c.Field("rate_up_amount", &T::rate_up_amount, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::GachaConfigs, "", "GachaConfigs")
{
    using T = game::GachaConfigs;
    c.Field("elemental_rates", &T::elemental_rates, Public);
    c.Field("active_vip_gacha_id", &T::active_vip_gacha_id, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::GachaData, "", "GachaData")
{
    using T = game::GachaData;
    c.Field("gacha_configs", &T::gacha_configs, Public);
    c.Field("gacha_list", &T::gacha_list, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::GachaItemType, "", "GachaItemType")
{
    // The names are paired with their numbers by hand, so a new item type has to be added here
    // too. Numbering starts at 1, so a type left at 0 has no registered name.
    c.Enum({{"Unit", 1}, {"Shard", 2}, {"Item", 3}, {"Equipment", 4}, {"Gold", 5}});
}

OBJRT_REGISTER(game::GachaItem, "", "GachaItem")
{
    using T = game::GachaItem;
    c.Field("i", &T::i, Public);
    c.Field("t", &T::t, Public);
    c.Field("q", &T::q, Public);
    c.Field("m_isNew", &T::m_isNew, Public);
    c.Ctor(&T::ctor);
    c.Property("ID", &T::get_ID, nullptr, Public);
    c.Property("Type", &T::get_Type, nullptr, Public);
    c.Property("Quantity", &T::get_Quantity, nullptr, Public);
    // The one writable property of an item; its ID, type and quantity are read-only as properties.
    c.Property("IsNewItem", &T::get_IsNewItem, &T::set_IsNewItem, Public);
}

OBJRT_REGISTER(game::GachaResponse, "", "GachaResponse")
{
    using T = game::GachaResponse;
    c.Field("units", &T::units, Public);
    c.Field("gacha_items", &T::gacha_items, Public);
    c.Field("gacha_type", &T::gacha_type, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::ArenaRewardType, "", "ArenaRewardType")
{
    // These are the kinds that FirstOfType matches against a set's rt. A set whose rt is 0 is
    // neither Daily nor Season and is passed over by a search for either.
    c.Enum({{"Daily", 1}, {"Season", 2}});
}

OBJRT_REGISTER(game::ArenaRewardItemInfo, "", "ArenaRewardItemInfo")
{
    using T = game::ArenaRewardItemInfo;
    c.Field("i", &T::i, Public);
    c.Field("t", &T::t, Public);
    c.Field("qty", &T::qty, Public);
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    c.Property("ItemId", &T::get_ItemId, nullptr, Public);
    c.Property("RewardType", &T::get_RewardType, nullptr, Public);
    c.Property("Quantity", &T::get_Quantity, nullptr, Public);
}

OBJRT_REGISTER(game::ArenaRewardItem, "", "ArenaRewardItem")
{
    using T = game::ArenaRewardItem;
    c.Field("rt", &T::rt, Public);
    c.Field("rw", &T::rw, Public);
    c.Field("ct", &T::ct, Public);
    c.Field("mn", &T::mn, Public);
    c.Field("mx", &T::mx, Public);
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    c.Property("RewardType", &T::get_RewardType, nullptr, Public);
    c.Method("GetRewardList", &T::GetRewardList, Public);
    c.Method("GetGoldReward", &T::GetGoldReward, Public);
    c.Method("GetArenaCoinsReward", &T::GetArenaCoinsReward, Public);
    c.Method("GetBountyCoinsReward", &T::GetBountyCoinsReward, Public);
    c.Method("GetGemsReward", &T::GetGemsReward, Public);
    c.Method("GetShardsReward", &T::GetShardsReward, Public);
}

// FirstOfType is not registered here, so code that goes through the registered members has
// GetDailyReward and GetSeasonReward to pick a set with.
OBJRT_REGISTER(game::ArenaRankingReward, "", "ArenaRankingReward")
{
    using T = game::ArenaRankingReward;
    c.Field("rewards", &T::rewards, Public);
    c.Field("name", &T::name, Public);
    c.Field("league_id", &T::league_id, Public);
    c.Field("ap_max", &T::ap_max, Public);
    c.Field("ap_min", &T::ap_min, Public);
    c.Field("ap_demotion", &T::ap_demotion, Public);
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    c.Method("GetDailyReward", &T::GetDailyReward, Public);
    c.Method("GetSeasonReward", &T::GetSeasonReward, Public);
}

OBJRT_REGISTER(game::SortArenaRankByLeagueId, "", "SortArenaRankByLeagueId")
{
    using T = game::SortArenaRankByLeagueId;
    c.Ctor(&T::ctor);
    // Registered without the Virtual flag that the getTableName entries above carry.
    c.Method("Compare", &T::Compare, Public);
}
