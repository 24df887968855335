#pragma once
// Master records: Recipes. "recipe_list_data" holds the recipes the crafting
// buildings offer (the item made, the materials it takes, its gold cost) and
// answers how often the player can craft one now and which badge it earns;
// "recipe_list" holds recipes over item groups, kept and saved only.
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"

#include <bit>
#include <cstdint>

namespace game
{
class MItemMaterial;
class MItemMainGroup;
class MItemEquipment;
class GamePlayer;

enum class NotifType : int32_t
{
    None = 0,
    Green = 1,
    Red = 2,
};

enum class ConsumableType : int32_t
{
    ConsumableTypeeNone = 0,
    ConsumableTypeRecoverHP = 1,
    ConsumableTypeRecoverMP = 2,
    ConsumableTypeRevive = 3,
    ConsumableTypeStatusRemoval = 4,
};

// One material of an item recipe: an item of "items_data" or, when that table
// has no such item, an equipment; and the amount one craft takes. Keys "i", "v".
class MMaterialRequestData : public System::Object
{
    OBJRT_CLASS(MMaterialRequestData, System::Object)

public:
    uint32_t mi;
    int32_t rv;
    // The item found for `m_foundId` in the record map `m_foundIn` at its write count
    // `m_foundAt`: the lookup is made again only when the id, the map or the map's
    // contents changed (the master data was loaded again, a table swapped in).
    objrt::Ref<MItemMaterial> m_found;
    objrt::Ref<System::Object> m_foundIn;
    uint32_t m_foundId;
    int32_t m_foundAt;
    objrt::Bool m_foundOnce;

    void ctor() { System::Object::ctor(); }
    void ctor(uint32_t id)
    {
        ctor();
        mi = id;
    }
    uint32_t get_MaterialId() { return mi; }
    int32_t get_RequestValue() { return rv; }
    // The item of "items_data" with this id through the loader's manager; null
    // when the table lacks it.
    objrt::Ref<MItemMaterial> GetMaterial();
    // The same, with the items' record map as it stands (null for a table never filled)
    // already found by the caller.
    objrt::Ref<MItemMaterial> GetMaterialIn(System::Object* items)
    {
        const int32_t at = items ? static_cast<objrt::HashCore*>(items)->_version : 0;
        if (m_foundOnce && m_foundIn.Raw() == items && m_foundAt == at && m_foundId == mi)
            return m_found;
        return FindMaterialIn(items, at);
    }
    virtual void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info);
    virtual objrt::Ref<UlviBase::Dict> ToDict();

private:
    objrt::Ref<MItemMaterial> FindMaterialIn(System::Object* items, int32_t at);
};

// One requirement of a group recipe: an item group of "items_main_group" and the
// amount. Keys "mi", "rv".
class MMaterialRequest : public System::Object
{
    OBJRT_CLASS(MMaterialRequest, System::Object)

public:
    uint32_t mi;
    int32_t rv;

    void ctor() { System::Object::ctor(); }
    void ctor(uint32_t id)
    {
        ctor();
        mi = id;
    }
    uint32_t get_MaterialId() { return mi; }
    int32_t get_RequestValue() { return rv; }
    objrt::Ref<MItemMainGroup> GetMaterial();
    virtual void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info);
    virtual objrt::Ref<UlviBase::Dict> ToDict();
};

class MItemRecipe : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MItemRecipe, UlviBase::MBaseObject)

public:
    // A table of the loader's manager as last found by name, with the manager and its
    // table registry (and that registry's write count) it was found in.
    struct TableWatch
    {
        objrt::Ref<System::Object> manager;
        objrt::Ref<System::Object> registry;
        int32_t registryAt;
        objrt::Ref<UlviBase::MTable> table;
    };
    struct Statics
    {
        TableWatch items;     // "items_data"
        TableWatch equipment; // "equipment_data"
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<MItemRecipe>(); }

    // The crafts a recipe without requirements counts as: it is never craftable.
    static constexpr int32_t NO_REQUIREMENT = 99999;
    using Requests = UlviBase::form::RecordMap<MMaterialRequestData>;

    int32_t ii;
    objrt::Ref<Requests> materialRequest; // key "mr"; kept when a refill has none
    int32_t ig;
    // The requests as the craft count reads them, three values each in map order: the
    // material id (with 1 << 32 added when "items_data" holds the id, else it is an
    // equipment), the amount, and for an amount above 0 its reciprocal (ReciprocalOf),
    // which gives owned / amount exactly for any owned count from 0 to 2^31 − 1.
    // `m_packedPlain` is set when some amount is 0 or below: those take the divide (and
    // the error line for 0). Made from `m_packedFrom` (the request map) at its write count
    // `m_packedAt` against the items' record map `m_packedItems` at `m_packedItemsAt`:
    // made again when either changed (requests read anew, the master data loaded again).
    objrt::Ref<objrt::Array<int64_t>> m_packed;
    objrt::Bool m_packedPlain;
    // Each packed material's stack among the player's (in the item or the equipment
    // inventory; null without one), found in the inventories `m_stacksItems` and
    // `m_stacksEquipment` at their write counts `m_stacksItemsAt` and `m_stacksEquipmentAt`:
    // an inventory keeps its stacks until it is written, so they are found again once either
    // inventory changed or was replaced. `m_stackAmounts` holds two values a material, the
    // address of its stack's amount (0 without a stack; the stack is held by `m_stacks`)
    // and the amount's reciprocal: the amounts themselves are read at every count.
    objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> m_stacks;
    objrt::Ref<objrt::Array<int64_t>> m_stackAmounts;
    objrt::Ref<System::Object> m_stacksItems;
    int32_t m_stacksItemsAt;
    objrt::Ref<System::Object> m_stacksEquipment;
    int32_t m_stacksEquipmentAt;
    objrt::Ref<System::Object> m_packedFrom;
    int32_t m_packedAt;
    objrt::Ref<System::Object> m_packedItems;
    int32_t m_packedItemsAt;
    // The "equipment_data" record of `ii` as last found, in the record map `m_craftedIn`
    // at its write count `m_craftedAt` for the id `m_craftedId`.
    objrt::Ref<MItemEquipment> m_crafted;
    objrt::Ref<System::Object> m_craftedIn;
    int32_t m_craftedAt;
    int32_t m_craftedId;
    objrt::Bool m_craftedOnce;

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("recipe_list_data"); }

    int32_t get_ItemId() { return ii; }
    int32_t get_Cost() { return ig; }
    // How many full crafts the player's inventories allow now: the least over the
    // requirements, never negative; 0 without a player; NO_REQUIREMENT without
    // requirements. A requirement of amount 0 logs an error and gives 0.
    int32_t GetCraftQuantityAmount();
    bool isCraftable();
    // Packs the requests (see `m_packed`) against the items' record map at its write count.
    void Pack(System::Object* items, int32_t itemsAt);
    // Finds the packed materials' stacks among the player's (see `m_stacks`).
    void FindStacks(GamePlayer* player);
    // The equipment the recipe makes: the "equipment_data" record of `ii` (null without one),
    // looked up again only once that table changed.
    objrt::Ref<MItemEquipment> GetCraftedEquipment();

    // None when not craftable; Red when the cost is above the player's gold.
    NotifType GetNotifType();

    // owned / amount for an amount of 1 to 2^31 − 1 and an owned count of 0 to 2^31 − 1,
    // by the amount's reciprocal (see `m_packed`): with L the amount's bit length, the
    // reciprocal c = ceil(2^(31 + L) / amount) is at most 2^32, so owned × c stays below
    // 2^63, and (owned × c) >> (31 + L) is the quotient exactly. Packed as c with the
    // shift above bit 48.
    static int64_t ReciprocalOf(int32_t amount)
    {
        const uint64_t d = static_cast<uint64_t>(amount);
        const int shift = 31 + std::bit_width(d);
        const uint64_t c = ((uint64_t{1} << shift) - 1) / d + 1;
        return static_cast<int64_t>(c | (static_cast<uint64_t>(shift) << 48));
    }
    static int32_t QuotientBy(int32_t owned, int64_t reciprocal)
    {
        const uint64_t r = static_cast<uint64_t>(reciprocal);
        return static_cast<int32_t>((static_cast<uint64_t>(owned) * (r & ((uint64_t{1} << 48) - 1))) >> (r >> 48));
    }
};

class MRecipe : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MRecipe, UlviBase::MBaseObject)

public:
    using Requests = UlviBase::form::RecordMap<MMaterialRequest>;
    using ConsumableTypes = System::Collections::Generic::List<ConsumableType>;

    int32_t it;
    int32_t iq;
    objrt::Ref<Requests> materialRequest;
    int32_t rbl;
    int32_t g;
    objrt::Ref<System::String> ct;

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("recipe_list"); }

    int32_t get_ItemType() { return it; }
    int32_t get_ItemQuantity() { return iq; }
    int32_t get_RequestBuildingLevel() { return rbl; }
    int32_t get_Gold() { return g; }
    // The ";" pieces of "ct" as consumable types; null when "ct" is absent. A
    // piece that is no integer (an empty one too) raises FormatException.
    objrt::Ref<ConsumableTypes> GetConsumableTypes();
};
}
