#pragma once
// The summon catalogue and a summon's answer, filled by the answer reader member
// by member: the short field names are the server's keys.
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "game/base/Records.h"
#include "objrt/register.h"

namespace game
{
// One summon offer: its prices, what it grants and its free-summon window (Unix
// seconds).
class Gacha : public UlviBase::MBaseObject
{
    OBJRT_CLASS(Gacha, UlviBase::MBaseObject)

public:
    objrt::Ref<System::String> _nm;
    int32_t ca;
    int32_t sp;
    int32_t dc;
    int32_t gc;
    objrt::Bool e;
    int32_t gi;
    int32_t sr;
    int32_t cr;
    objrt::Ref<System::String> psd;
    objrt::Ref<System::String> ped;
    objrt::Bool ef;
    double fsd;
    double fed;

    void ctor() { UlviBase::MBaseObject::ctor(); }
    // Never kept in a master-data table.
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8(" "); }
    objrt::Ref<System::String> get_Name() { return _nm; }
    int32_t get_CardAmount() { return ca; }
    int32_t get_SocialCurrencyCost() { return sp; }
    void set_SocialCurrencyCost(int32_t value) { sp = value; }
    int32_t get_PremiumCurrencyCost() { return dc; }
    int32_t get_GoldCost() { return gc; }
    bool get_IsEnabled() { return e; }
    int32_t get_GachaDataID() { return gi; }
    void set_GachaDataID(int32_t value) { gi = value; }
    int32_t get_SocialCurrencyReward() { return sr; }
    int32_t get_CoinsReward() { return cr; }
    objrt::Ref<System::String> get_PromoStartDate() { return psd; }
    objrt::Ref<System::String> get_PromoEndData() { return ped; }
    bool get_IsFreeAvailable() { return ef; }
    double get_FreeStartDate() { return fsd; }
    double get_FreeEndDate() { return fed; }
};

// The offer a summon was made from, with the units it can give.
class GachaUnits : public Gacha
{
    OBJRT_CLASS(GachaUnits, Gacha)

public:
    using UnitTable = System::Collections::Generic::Dictionary<
        objrt::Ref<System::String>,
        objrt::Ref<System::Collections::Generic::Dictionary<objrt::Ref<System::String>, uint32_t>>>;

    objrt::Ref<UnitTable> u;

    void ctor() { Gacha::ctor(); }
    objrt::Ref<UnitTable> get_Units() { return u; }
};

class GachaElementalRates : public System::Object
{
    OBJRT_CLASS(GachaElementalRates, System::Object)

public:
    int32_t element_id;
    int32_t id;
    objrt::Ref<System::String> name;
    int32_t rate_up_amount;

    void ctor() { System::Object::ctor(); }
};

class GachaConfigs : public System::Object
{
    OBJRT_CLASS(GachaConfigs, System::Object)

public:
    objrt::Ref<GachaElementalRates> elemental_rates;
    int32_t active_vip_gacha_id;

    void ctor() { System::Object::ctor(); }
};

// The summon catalogue: the offers under their keys.
class GachaData : public System::Object
{
    OBJRT_CLASS(GachaData, System::Object)

public:
    using Offers = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<Gacha>>;

    objrt::Ref<GachaConfigs> gacha_configs;
    objrt::Ref<Offers> gacha_list;

    void ctor() { System::Object::ctor(); }
};

// The kinds of a summon's result items, as the server sends them in "t".
enum class GachaItemType : int32_t
{
    Unit = 1,
    Shard = 2,
    Item = 3,
    Equipment = 4,
    Gold = 5,
};

// One item a summon gave; `m_isNew` is the client's own mark.
class GachaItem : public System::Object
{
    OBJRT_CLASS(GachaItem, System::Object)

public:
    int32_t i;
    int32_t t;
    int32_t q;
    objrt::Bool m_isNew;

    void ctor() { System::Object::ctor(); }
    int32_t get_ID() { return i; }
    int32_t get_Type() { return t; }
    int32_t get_Quantity() { return q; }
    bool get_IsNewItem() { return m_isNew; }
    void set_IsNewItem(bool value) { m_isNew = value; }
};

// The answer to a summon: the unit ids and items it gave and the offer drawn.
class GachaResponse : public System::Object
{
    OBJRT_CLASS(GachaResponse, System::Object)

public:
    objrt::Ref<System::Collections::Generic::List<uint32_t>> units;
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<GachaItem>>> gacha_items;
    objrt::Ref<GachaUnits> gacha_type;

    void ctor() { System::Object::ctor(); }
};
} // namespace game
