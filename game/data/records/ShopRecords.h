#pragma once
// Gem shop records: the gem-shop listing the game server answers (packs on sale,
// first-purchase and sale promotions, the month's spending) and the look-ups that
// find a pack's promotion. Answer records, filled only by the answer reader.
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"

namespace game
{
// A gem pack on sale (or the pack a bundle is sold through).
class MShopPackInfo : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MShopPackInfo, UlviBase::MBaseObject)

public:
    objrt::Ref<System::String> pid;
    int32_t bid;
    int32_t prt;
    float p;
    int32_t da;
    objrt::Ref<System::String> img;

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8(""); }
    objrt::Ref<System::String> get_ProductId() { return pid; }
    int32_t get_BundleId() { return bid; }
    int32_t get_Priority() { return prt; }
    float get_Price() { return p; }
    int32_t get_DiamondAmount() { return da; }
    objrt::Ref<System::String> get_ImageName() { return img; }
    bool IsBundle() { return bid > 0; }
};

// A first-purchase promotion on the pack `dpi`; the record form reads nothing and
// writes no dictionary.
class MShopFirstTimePromo : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MShopFirstTimePromo, UlviBase::MBaseObject)

public:
    uint32_t dpi;
    int32_t cda;
    int32_t pda;
    int32_t ip;
    int32_t d;
    double sd;

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override { return nullptr; }
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended>) override {}
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8(""); }
    uint32_t get_DiamondPackId() { return dpi; }
    int32_t get_CurrentDiamondAmount() { return cda; }
    int32_t get_PromoDiamondAmount() { return pda; }
    bool get_IsPromo() { return ip != 0; }
    int32_t get_Duration() { return d; }
    double get_StartDate() { return sd; }
};

// A sale or subscription promotion. Its text `sd` hides the inherited number: the
// answer's "sd" fills the text.
class MShopSalePromo : public MShopFirstTimePromo
{
    OBJRT_CLASS(MShopSalePromo, MShopFirstTimePromo)

public:
    objrt::Ref<System::String> sd;
    objrt::Ref<System::String> ed;
    int32_t snd;
    int32_t nodpd;
    int32_t ib;
    double lcd;
    int32_t cc;

    void ctor() { MShopFirstTimePromo::ctor(); }
    objrt::Ref<System::String> get_StartDate() { return sd; }
    objrt::Ref<System::String> get_EndDate() { return ed; }
    int32_t get_SubscriptionDays() { return snd; }
    int32_t get_NumberOfDiamondsPerDay() { return nodpd; }
    bool get_IsPurchased() { return ib != 0; }
    double get_LastClaimDate() { return lcd; }
    int32_t get_ClaimCount() { return cc; }
    bool IsSubscription() { return snd > 0 && nodpd > 0; }
};

using ShopPacks = System::Collections::Generic::List<objrt::Ref<MShopPackInfo>>;
using FirstTimePromos = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<MShopFirstTimePromo>>;
using SalePromos = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<MShopSalePromo>>;

// The look-ups of a listing with `packs`, `first_time_promos` and `sale_promos`
// (the gem shop's and the bundle shop's). They walk in answer order and give the
// first match; an absent list or dictionary gives none, a null entry the walk
// reaches raises NullReferenceException.
namespace shop
{
template <class L> objrt::Ref<MShopPackInfo> GetPackInfo(L& listing, uint32_t id)
{
    if (!listing.packs)
        return nullptr;
    for (objrt::Ref<MShopPackInfo> pack : *listing.packs)
        if (pack->_id == id)
            return pack;
    return nullptr;
}

// The packs the promotions name, in promotion order (a pack twice when two name
// it); promotions naming no pack are left out.
template <class L, class P> objrt::Ref<ShopPacks> PacksOf(L& listing, const objrt::Ref<P>& promos)
{
    if (!promos)
        return nullptr;
    auto packs = objrt::New<ShopPacks>();
    for (auto entry : *promos)
        if (objrt::Ref<MShopPackInfo> pack = GetPackInfo(listing, entry.value->dpi))
            packs->Add(pack);
    return packs;
}

template <class P> auto PromoOf(const objrt::Ref<P>& promos, const objrt::Ref<MShopPackInfo>& pack)
{
    using Promo = decltype(promos->get_Item(nullptr));
    if (!promos)
        return Promo(nullptr);
    for (auto entry : *promos)
        if (entry.value->dpi == pack->_id)
            return entry.value;
    return Promo(nullptr);
}
}

// The five look-ups of a shop listing, as members.
#define MORVA_SHOP_LOOKUPS                                                                                         \
    objrt::Ref<MShopPackInfo> GetPackInfo(uint32_t id) { return shop::GetPackInfo(*this, id); }                    \
    objrt::Ref<ShopPacks> GetFirstTimePromos() { return shop::PacksOf(*this, first_time_promos); }                 \
    objrt::Ref<ShopPacks> GetSalesPromos() { return shop::PacksOf(*this, sale_promos); }                           \
    objrt::Ref<MShopFirstTimePromo> GetFirstTimePromoInfo(objrt::Ref<MShopPackInfo> pack)                          \
    {                                                                                                              \
        return shop::PromoOf(first_time_promos, pack);                                                             \
    }                                                                                                              \
    objrt::Ref<MShopSalePromo> GetSalesPromoInfo(objrt::Ref<MShopPackInfo> pack)                                   \
    {                                                                                                              \
        return shop::PromoOf(sale_promos, pack);                                                                   \
    }

// The gem-shop listing.
class MShopGemsData : public System::Object
{
    OBJRT_CLASS(MShopGemsData, System::Object)

public:
    objrt::Ref<ShopPacks> packs;
    objrt::Ref<FirstTimePromos> first_time_promos;
    objrt::Ref<SalePromos> sale_promos;
    float total_spend_cur_month;

    void ctor() { System::Object::ctor(); }
    float get_TotalSpendingMonth() { return total_spend_cur_month; }
    MORVA_SHOP_LOOKUPS
};
}
