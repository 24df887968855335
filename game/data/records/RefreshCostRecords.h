#pragma once
// Master records: Refresh costs of the elite dungeons and the arena menu (one record
// class for "elite_refresh_cost" and "arena_refresh_cost"), and the listings of the
// peddler and the arena shop, answers filled by the answer reader.
#include "System/Collections/Generic/List.h"
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"

namespace game
{
#define MORVA_MREFRESHCOSTDATA_FIELDS(F, N) F(int32_t, rc, "rc", GemNeeded)
MORVA_SIMPLE_RECORD(MRefreshCostData, MORVA_MREFRESHCOSTDATA_FIELDS, "elite_refresh_cost")

// One offered item of the peddler or the arena shop.
class MPVPShopItem : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MPVPShopItem, UlviBase::MBaseObject)

public:
    int32_t tn;
    int32_t co;
    int32_t tt;
    int32_t ir;
    uint32_t ii;
    int32_t ic;
    int32_t ct;
    int32_t ap;

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8(""); }
    int32_t get_TableSlotNumber() { return tn; }
    int32_t get_ShopItemCost() { return co; }
    int32_t get_ItemTableType() { return tt; }
    int32_t get_ShopItemRate() { return ir; }
    uint32_t get_ShopItemId() { return ii; }
    int32_t get_ShopItemCount() { return ic; }
    int32_t get_CurrencyToPurchase() { return ct; }
    bool get_AlreadyPurchased() { return ap != 0; }
};

using ShopItems = System::Collections::Generic::List<objrt::Ref<MPVPShopItem>>;

// The peddler's listing.
class MShopPeddlerMainData : public System::Object
{
    OBJRT_CLASS(MShopPeddlerMainData, System::Object)

public:
    double et;
    int32_t rc;
    int32_t rt;
    int32_t hb;
    objrt::Ref<ShopItems> its;

    void ctor() { System::Object::ctor(); }
    double get_ExpirationTime() { return et; }
    int32_t get_RefreshCost() { return rc; }
    int32_t get_RefreshCostType() { return rt; }
    bool get_HasBought() { return hb != 0; }
    void set_HasBought(bool value) { hb = value ? 1 : 0; }
    objrt::Ref<ShopItems> get_Items() { return its; }
};

// The arena shop's listing (the peddler's replenish answer has the same form).
// `ReplenishCost` is "rc", a member of its own beside "replenish_cost".
class MPVPShopMainData : public System::Object
{
    OBJRT_CLASS(MPVPShopMainData, System::Object)

public:
    double replenish_time;
    int32_t replenish_cost;
    int32_t currency_type;
    objrt::Ref<ShopItems> item_list;
    int32_t rc;
    int32_t rn;

    void ctor() { System::Object::ctor(); }
    int32_t get_ReplenishCost() { return rc; }
    int32_t get_ReplenishCount() { return rn; }
};
}
