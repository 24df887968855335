/*
 * Models three separate forms of bundle data: the shop listing, a flat detail dictionary and the
 * early-bird bundles. MShopBundleData is the root of the listing; it holds one list for each kind
 * of offer, and its look-ups search these lists by id. The element records of an event bundle and
 * MBundleDetail convert themselves to and from dictionaries through field lists, while the other
 * classes are plain holders that something else fills. MEarlyBundleData keeps its contents as raw
 * dictionaries and parses the store offer only when a getter asks for it.
 */
#pragma once
// Bundle records: the bundle-shop listing the game server answers (permanent and
// event bundles beside the gem shop's packs and promotions) with its look-ups; a
// bundle's flat content form; the early-bird bundle form.
#include "game/data/records/AchievementRecords.h"
#include "game/data/records/ShopRecords.h"

namespace game
{
using ItemRequestList = System::Collections::Generic::List<objrt::Ref<MItemRequest>>;

// A permanent bundle; its fields are read directly.
class MShopBundleInfo : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MShopBundleInfo, UlviBase::MBaseObject)

public:
    objrt::Ref<System::String> _description;
    objrt::Ref<System::String> _name;
    int32_t bundle_id;
    int32_t item_coins;
    // The three content lists have the same element type, so the compiler does not notice when one
    // is assigned to the member of another.
    objrt::Ref<ItemRequestList> item_evo_material;
    objrt::Ref<ItemRequestList> item_material;
    objrt::Ref<ItemRequestList> item_unit;
    // A float cannot hold a price such as 4.99 exactly, so prices should not be tested for
    // equality with a decimal value.
    float price;
    int32_t purchase_limit;
    int32_t type;

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8(""); }
};

// The element records of an event bundle, each with its own dictionary form (the
// field names are the keys).
#define MORVA_MSHOPEVENTBUNDLEITEMINFO_FIELDS(F, N)                                                                \
    F(uint32_t, id, "id", ID)                                                                                      \
    F(int32_t, qty, "qty", Quantity)
// Serves both trigger and trigger_detail of MShopEventBundleInfo, so a field added here appears in
// both.
#define MORVA_MSHOPEVENTBUNDLETRIGGERINFO_FIELDS(F, N)                                                             \
    F(int32_t, dur, "dur", Duration)                                                                               \
    F(int32_t, tt, "tt", TriggerType)                                                                              \
    F(int32_t, tv, "tv", TriggerValue)
#define MORVA_MSHOPEVENTBUNDLECOININFO_FIELDS(F, N)                                                                \
    F(int32_t, g, "g", Gold)                                                                                       \
    F(int32_t, ac, "ac", AC)

// An element record of plain values: fields, properties and its dictionary form.
#define MORVA_ELEMENT_RECORD(Class, LIST)                                                                          \
    class Class : public System::Object                                                                            \
    {                                                                                                              \
        OBJRT_CLASS(Class, System::Object)                                                                         \
                                                                                                                   \
    public:                                                                                                        \
        MORVA_FIELDS(LIST)                                                                                         \
                                                                                                                   \
        void ctor() { System::Object::ctor(); }                                                                    \
        void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) { MORVA_READ_FIELDS(LIST) }                   \
        objrt::Ref<UlviBase::Dict> ToDict()                                                                        \
        {                                                                                                          \
            objrt::Ref<UlviBase::Dict> dict = objrt::New<UlviBase::Dict>();                                        \
            MORVA_PUT_FIELDS(LIST)                                                                                 \
            return dict;                                                                                           \
        }                                                                                                          \
    };

// Each of these lines expands to a whole class with its closing semicolon. The classes derive from
// System::Object and not from MBaseObject, so they have no table name and no base fields, and
// their dictionary holds just the listed keys: an item with id 3601 and quantity 2 becomes "id"
// 3601 and "qty" 2. FromDict and ToDict are not virtual here, so they have to be called through
// the exact class.
MORVA_ELEMENT_RECORD(MShopEventBundleItemInfo, MORVA_MSHOPEVENTBUNDLEITEMINFO_FIELDS)
MORVA_ELEMENT_RECORD(MShopEventBundleTriggerInfo, MORVA_MSHOPEVENTBUNDLETRIGGERINFO_FIELDS)
MORVA_ELEMENT_RECORD(MShopEventBundleCoinInfo, MORVA_MSHOPEVENTBUNDLECOININFO_FIELDS)

using EventBundleItems = System::Collections::Generic::List<objrt::Ref<MShopEventBundleItemInfo>>;

// A time-limited event bundle.
class MShopEventBundleInfo : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MShopEventBundleInfo, UlviBase::MBaseObject)

public:
    int32_t end_date;
    int32_t trigger_id;
    int32_t purchase_limit;
    int32_t bundle_id;
    int32_t type;
    objrt::Ref<System::String> name;
    // An element carries an id and a quantity but no kind. The list it stands in is what tells an
    // item from an equipment, a unit or a soul shard, so merging two of these lists would lose
    // that.
    objrt::Ref<EventBundleItems> items;
    objrt::Ref<EventBundleItems> equipments;
    objrt::Ref<EventBundleItems> units;
    objrt::Ref<EventBundleItems> soulshards;
    objrt::Ref<MShopEventBundleTriggerInfo> trigger;
    objrt::Ref<MShopEventBundleTriggerInfo> trigger_detail;
    objrt::Ref<MShopEventBundleCoinInfo> coins;

    // Creates none of the lists or element records. Whoever fills the bundle supplies them, and a
    // reader has to allow for one that was left out.
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8(""); }
};

using PermanentBundles = System::Collections::Generic::List<objrt::Ref<MShopBundleInfo>>;
using EventBundles = System::Collections::Generic::List<objrt::Ref<MShopEventBundleInfo>>;

// The bundle-shop listing.
class MShopBundleData : public System::Object
{
    OBJRT_CLASS(MShopBundleData, System::Object)

public:
    objrt::Ref<PermanentBundles> permanent_bundle;
    objrt::Ref<EventBundles> event_bundle;
    objrt::Ref<ShopPacks> packs;
    objrt::Ref<FirstTimePromos> first_time_promos;
    objrt::Ref<SalePromos> sale_promos;

    void ctor() { System::Object::ctor(); }
    // The macro takes no arguments, so what it declares can reach the lists above only by their
    // member names. Renaming one of them has to be checked against the macro.
    MORVA_SHOP_LOOKUPS
    // The first permanent bundle, event bundle, or pack (by its "bid") with the id;
    // none without the list, NullReferenceException at a null entry reached.
    objrt::Ref<MShopBundleInfo> GetBundleInfo(int32_t id);
    // Searches the event bundles alone. The three look-ups each cover one list, so a caller has to
    // know which kind of offer an id belongs to.
    objrt::Ref<MShopEventBundleInfo> GetEventBundleInfo(int32_t id);
    // Gives a pack out of the packs list and not an MShopEventBundleInfo, although its name
    // resembles that of the look-up above.
    objrt::Ref<MShopPackInfo> GetEventBundlePackInfo(int32_t id);
};

// A bundle's content as a flat dictionary; ids converted to unsigned.
#define MORVA_MBUNDLEDETAIL_FIELDS(F, N)                                                                           \
    F(int32_t, sd, "sd", StartDay)                                                                                 \
    F(int32_t, ed, "ed", EndDay)                                                                                   \
    F(int32_t, gm, "gm", Gems)                                                                                     \
    F(int32_t, sp, "sp", SocialPoints)                                                                             \
    F(int32_t, cn, "cn", Gold)                                                                                     \
    F(uint32_t, mi, "mi", MaterialId)                                                                              \
    F(int32_t, mq, "mq", MaterialQuantity)                                                                         \
    F(uint32_t, ei, "ei", EvolutionMaterialId)                                                                     \
    F(int32_t, eq, "eq", EvolutionMaterialQuantity)                                                                \
    F(uint32_t, ui, "ui", UnitId)                                                                                  \
    F(int32_t, uq, "uq", UnitQuantity)

// Has room for one id and one quantity of each kind, so it can name at most one material, one
// evolution material and one unit, where the shop's bundles hold lists of them.
class MBundleDetail : public System::Object
{
    OBJRT_CLASS(MBundleDetail, System::Object)

public:
    MORVA_FIELDS(MORVA_MBUNDLEDETAIL_FIELDS)

    void ctor() { System::Object::ctor(); }
    // Virtual, unlike the element records' methods, so a derived class can extend the form. There
    // is no base part to read first, because System::Object is not a record.
    virtual void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) { MORVA_READ_FIELDS(MORVA_MBUNDLEDETAIL_FIELDS) }
    virtual objrt::Ref<UlviBase::Dict> ToDict()
    {
        // Starts from an empty dictionary, as no base record supplies one; the macro then fills it
        // under the name dict.
        objrt::Ref<UlviBase::Dict> dict = objrt::New<UlviBase::Dict>();
        MORVA_PUT_FIELDS(MORVA_MBUNDLEDETAIL_FIELDS)
        return dict;
    }
};

using DictList = System::Collections::Generic::List<objrt::Ref<UlviBase::Dict>>;

// One early-bird bundle: its content lists, store offer and coins, carried as read.
class MEarlyBundleData : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MEarlyBundleData, UlviBase::MBaseObject)

public:
    // This key and the next belong to the iap dictionary, where GetIAPPrice and GetIAPDiamonds
    // look them up.
    static constexpr const char* KEY_IAP_PRICE = "p";
    static constexpr const char* KEY_IAP_DIAMOND = "da";
    // This key and the five after it come in pairs of id and quantity for the entries of em, m and
    // u. Only "mq" and "uq" match the keys of MBundleDetail, whose ids are under "mi", "ei" and
    // "ui", so an entry of one form cannot be read as the other.
    static constexpr const char* KEY_EVO_MATERIAL_ID = "emid";
    static constexpr const char* KEY_EVO_MATERIAL_QUANTITY = "emq";
    static constexpr const char* KEY_MATERIAL_ID = "mid";
    static constexpr const char* KEY_MATERIAL_QUANTITY = "mq";
    static constexpr const char* KEY_UNIT_ID = "uid";
    static constexpr const char* KEY_UNIT_QUANTITY = "uq";

    // The entries stay dictionaries, so an id or quantity is fetched by its KEY_ name, and a
    // missing or mistyped value shows up only at that moment.
    objrt::Ref<DictList> em;
    objrt::Ref<DictList> m;
    objrt::Ref<DictList> u;
    objrt::Ref<UlviBase::Dict> iap;
    int32_t we;
    int32_t d;
    int32_t ed;
    objrt::Ref<System::String> _nm;
    int32_t cr;

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8(""); }
    // The store offer's price and gems, parsed from the text of their value with "."
    // as the decimal point on every device. Without `iap`, the key or a numeric
    // value: NullReferenceException, KeyNotFoundException or FormatException.
    float GetIAPPrice();
    int32_t GetIAPDiamonds();
    // The coins come from the bundle's own member and not from iap, so this works for a bundle
    // without a store offer.
    int32_t GetCoins() { return cr; }
    // This getter and the next two hand out the bundle's own list and not a copy: adding or
    // removing an entry through the result changes the bundle itself.
    objrt::Ref<DictList> GetEvoMaterials() { return em; }
    objrt::Ref<DictList> GetMaterials() { return m; }
    objrt::Ref<DictList> GetUnits() { return u; }
};

using EarlyBundles = System::Collections::Generic::List<objrt::Ref<MEarlyBundleData>>;

class MEarlyBirdBundle : public System::Object
{
    OBJRT_CLASS(MEarlyBirdBundle, System::Object)

public:
    objrt::Ref<EarlyBundles> early_bundle;
    // Nothing here ties the flag to the list: it can be set while early_bundle is null or empty,
    // so a reader has to test both.
    objrt::Bool is_early_bird;

    void ctor() { System::Object::ctor(); }
};
}
