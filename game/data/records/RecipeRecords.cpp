/*
 * Loads and saves recipe records, and works out how many times the player can make an item recipe
 * now and which badge it earns. A craft count rests on three layers of remembered state: the items
 * table found in the loader's manager, the recipe's requests packed into a flat array, and the
 * player's stacks for those requests. A layer is reused while the objects it came from have the
 * same address and write count, and is built again otherwise. Packing comes before finding stacks,
 * since the stacks follow the packed order. With a manager of another kind, nothing is packed and
 * materials are looked up by name. The blocks at the end register the types with the runtime.
 */
#include "game/data/records/RecipeRecords.h"

#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/ItemRecords.h"
#include "objrt/fmt.h"
#include "objrt/text.h"

#include <algorithm>
#include <cstdint>

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;
using UlviBase::DictionaryExtended;
namespace form = UlviBase::form;

namespace
{
// A requirement map: each member read into a new requirement; a member that is
// not an object reads as an empty one. Unchanged when the key is absent.
template <class E>
void ReadRequests(const Ref<DictionaryExtended>& info, const char* key, Ref<form::RecordMap<E>>& field)
{
    Ref<Dict> source = form::ReadDict(info, key);
    if (!source)
        return;
    // The old map is replaced, not merged into, so requests missing from the new data are gone. A
    // new map object is also what makes a packed MItemRecipe notice the change, since it compares
    // the map's address and write count.
    field = objrt::New<form::RecordMap<E>>();
    for (auto member : *source)
    {
        Ref<Dict> values = member.value.template As<Dict>();
        Ref<E> request = objrt::New<E>();
        // Reading from an empty dictionary, rather than skipping the member, keeps the key in the
        // map, so the request still counts as a requirement.
        request->FromDict(objrt::New<DictionaryExtended>(values ? values : objrt::New<Dict>()));
        field->Add(member.key, request);
    }
}

// The record map of a table of the loader's manager (null when the table was never
// filled), found by name only when the manager or its table registry changed since the
// last time. False when the manager is not the game's own (its lookups are its own), when
// there is none, or when the table holds other records.
template <class R>
[[gnu::noinline]] bool FindRecordMapOf(MItemRecipe::TableWatch& w, const char* name, System::Object*& map)
{
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::S().s_instance;
    Ref<UlviBase::MetaManager> manager = loader ? loader->get_MetaDataManager() : nullptr;
    if (!manager)
        return false;
    // The class check is needed only for a manager not seen before: w.manager is set only after
    // the check has passed, which is what makes the static_cast below valid.
    if (manager.Raw() != w.manager.Raw() || !w.table)
    {
        Ref<GameMetaManager> own = manager.As<GameMetaManager>();
        if (!own || !own->tables)
            return false;
        w.manager = manager;
        // Clearing the registry forces the search by name below. If that search fails, w.table may
        // still hold the former manager's table, and the null registry keeps RecordMapOf from
        // answering with it.
        w.registry = nullptr;
    }
    GameMetaManager* own = static_cast<GameMetaManager*>(manager.Raw());
    if (!own->tables)
        return false;
    if (own->tables.Raw() != w.registry.Raw() || own->tables->Object()->_version != w.registryAt)
    {
        Ref<UlviBase::MTable> table = own->GetMetaTable(String::NewUtf8(name));
        // A failed search leaves the registry and its write count as they were, so the next call
        // searches again instead of remembering the failure.
        if (!table.Is<UlviBase::MetaTable<R>>())
            return false;
        w.table = table;
        w.registry = own->tables;
        w.registryAt = own->tables->Object()->_version;
    }
    // The table is remembered but its record map is read anew each time, so data put into the same
    // table is seen without a write to the registry. The cast relies on a watch being used with
    // one table name and one record type only; sharing a watch between two tables would give
    // records of the wrong type.
    map = static_cast<UlviBase::MetaTable<R>*>(w.table.Raw())->data.Raw();
    return true;
}

// The same: the table as last found while the manager, its registry and the registry's
// write count are the ones it was found in, else found again.
template <class R>
[[gnu::always_inline]] inline bool RecordMapOf(MItemRecipe::TableWatch& w, const char* name, System::Object*& map)
{
    UlviBase::GameLoader* loader = UlviBase::GameLoader::S().s_instance.Get();
    UlviBase::MetaManager* manager = loader ? loader->get_MetaDataManager().Get() : nullptr;
    // The watch holds references to the manager and the registry, so an equal address means the
    // same object and not a new one placed where a freed one was.
    if (manager != nullptr && manager == w.manager.Raw() && w.table)
    {
        GameMetaManager* own = static_cast<GameMetaManager*>(manager);
        if (own->tables && own->tables.Raw() == w.registry.Raw() && own->tables->Object()->_version == w.registryAt)
        {
            map = static_cast<UlviBase::MetaTable<R>*>(w.table.Raw())->data.Raw();
            return true;
        }
    }
    return FindRecordMapOf<R>(w, name, map);
}

// The player GameUtility::GetGamePlayer answers with, read here on the common path (a
// loader whose live state saver holds a GamePlayer itself); every other case is its answer
// (null, or the exception it raises).
[[gnu::always_inline]] inline GamePlayer* CurrentPlayer()
{
    // The class must match exactly: a player of a derived class, like a missing loader or state
    // saver, falls through to the general answer below.
    if (UlviBase::GameLoader* loader = UlviBase::GameLoader::S().s_instance.Get())
        if (Ref<UlviBase::GameStateManager> saver = loader->get_GameStateManager())
            if (System::Object* player = saver->get_GamePlayer().Raw();
                player != nullptr && player->klass() == objrt::ClassOf<GamePlayer>())
                return static_cast<GamePlayer*>(player);
    return GameUtility::GetGamePlayer().Get();
}

// The result and the map are separate answers. False means the caller must look items up by name;
// true with a null map means the table is there but was never filled, so it has no items.
[[gnu::always_inline]] inline bool ItemRecordMap(System::Object*& map)
{
    // The watch is a static of MItemRecipe, so one search by name serves every recipe and every
    // request.
    return RecordMapOf<MItemMaterial>(MItemRecipe::S().items, "items_data", map);
}
}

// ---- requirements

Ref<MItemMaterial> MMaterialRequestData::GetMaterial()
{
    System::Object* items = nullptr;
    // The fallback remembers nothing in the request, because there is no record map whose write
    // count could show that a stored answer is out of date.
    if (!ItemRecordMap(items))
        return records::LookUp(mi, "items_data").Cast<MItemMaterial>();
    return GetMaterialIn(items);
}

// Looks the id up and stores the answer with everything it depended on. A null answer is stored
// too, so an id that names an equipment is not searched among the items again until the map or the
// id changes.
Ref<MItemMaterial> MMaterialRequestData::FindMaterialIn(System::Object* items, int32_t at)
{
    m_found = UlviBase::MetaTableRecord(Ref<UlviBase::MetaRecordMap>::FromRaw(items), mi).Cast<MItemMaterial>();
    m_foundIn = Ref<System::Object>::FromRaw(items);
    m_foundAt = at;
    m_foundId = mi;
    // Tells a stored null from no lookup made yet; without it, id 0 against a null map could match
    // fields that were never set.
    m_foundOnce = true;
    return m_found;
}

// The remembered lookup needs no reset here, since GetMaterialIn compares `mi` with the id it was
// made for. A recipe that has packed this request keeps its own copies of both values, however,
// and watches only the map: after changing a request in place, the map must be written or replaced
// for the craft count to follow.
void MMaterialRequestData::FromDict(Ref<DictionaryExtended> info)
{
    mi = form::ReadUInt(info, "i");
    rv = form::ReadInt(info, "v");
}

Ref<Dict> MMaterialRequestData::ToDict()
{
    // Only the id and the amount are saved; the remembered lookup is made again on demand.
    Ref<Dict> dict = objrt::New<Dict>();
    form::Put(dict, "i", mi);
    form::Put(dict, "v", rv);
    return dict;
}

Ref<MItemMainGroup> MMaterialRequest::GetMaterial()
{
    // Looked up by name on every call; unlike MMaterialRequestData, nothing is remembered between
    // calls.
    return records::LookUp(mi, "items_main_group").Cast<MItemMainGroup>();
}

// The keys differ from the "i" and "v" of MMaterialRequestData, so the saved forms of the two
// request types are not interchangeable.
void MMaterialRequest::FromDict(Ref<DictionaryExtended> info)
{
    mi = form::ReadUInt(info, "mi");
    rv = form::ReadInt(info, "rv");
}

Ref<Dict> MMaterialRequest::ToDict()
{
    Ref<Dict> dict = objrt::New<Dict>();
    form::Put(dict, "mi", mi);
    form::Put(dict, "rv", rv);
    return dict;
}

// ---- item recipes

void MItemRecipe::FromDict(Ref<DictionaryExtended> info)
{
    UlviBase::MBaseObject::FromDict(info);
    ii = form::ReadInt(info, "ii");
    ReadRequests(info, "mr", materialRequest);
    ig = form::ReadInt(info, "ig");
}

Ref<Dict> MItemRecipe::ToDict()
{
    // The base class makes the dictionary and this class adds its own keys to it, so the keys here
    // must not clash with those of the base.
    Ref<Dict> dict = UlviBase::MBaseObject::ToDict();
    form::Put(dict, "ii", ii);
    form::PutRecordMap(dict, "mr", materialRequest);
    form::Put(dict, "ig", ig);
    return dict;
}

namespace
{
// What the player holds of a material: the item's stack, else the equipment's.
[[gnu::always_inline]] inline int32_t HeldOf(GamePlayer* player, uint32_t id, bool isItem)
{
    // The master data decides which inventory is read, not what the player holds: an item without
    // a stack counts as 0 and is not sought among the equipment.
    if (isItem)
    {
        Ref<Item> item = player->GetItemFromInventory(id);
        return item ? item->amount : 0;
    }
    Ref<Equipment> equipment = player->GetEquipmentFromInventory(id);
    return equipment ? equipment->amount : 0;
}

// Kept out of line so that building the message stays out of the counting loops, into which Least
// is inlined.
[[gnu::noinline, gnu::cold]] void LogZeroRecipeRequest(uint32_t id)
{
    D::Error(String::NewUtf8("The request value is 0 for the material " + std::to_string(id) +
                                 ": please inform the game designer."), false);
}

// The least of `best` and owned / required, never negative; false (after the error
// line) for a required amount of 0.
[[gnu::always_inline]] inline bool Least(int32_t& best, int32_t owned, int32_t required, uint32_t id)
{
    // This test must come before the division, which is undefined for a divisor of 0.
    if (required == 0)
    {
        LogZeroRecipeRequest(id);
        return false;
    }
    // INT32_MIN / -1 is the one quotient out of range: it is above any best.
    const int32_t quotient = (owned == INT32_MIN && required == -1) ? best : owned / required;
    // Owned 7 with required 3 gives 2, so a best of 5 drops to 2. Owned 7 with required -2 gives
    // -3, which is raised to 0. `best` must be 0 or more on entry, as std::clamp needs its lower
    // bound not to exceed the upper; the result keeps that true for the next call.
    best = std::clamp(quotient, 0, best);
    return true;
}
}

int32_t MItemRecipe::GetCraftQuantityAmount()
{
    GamePlayer* p = CurrentPlayer();
    // Tested before the requirements, so a recipe without any also answers 0 when there is no
    // player.
    if (p == nullptr)
        return 0;
    if (!materialRequest || materialRequest->get_Count() == 0)
        return NO_REQUIREMENT;
    // The least starts here, so no count is ever above NO_REQUIREMENT, whatever the player holds.
    int32_t best = NO_REQUIREMENT;
    System::Object* items = nullptr;
    if (!ItemRecordMap(items))
    {
        // A manager of another kind answers each lookup itself.
        for (auto entry : *materialRequest)
        {
            Ref<MMaterialRequestData> request = entry.value;
            if (!Least(best, HeldOf(p, request->mi, bool(request->GetMaterial())), request->rv, request->mi))
                return 0;
        }
        return best;
    }
    objrt::HashCore* requests = materialRequest->Object();
    // A null map gets write count 0. It cannot be confused with a filled map at 0, because the
    // addresses are compared as well.
    const int32_t itemsAt = items ? static_cast<objrt::HashCore*>(items)->_version : 0;
    if (!m_packed || m_packedFrom.Raw() != requests || m_packedAt != requests->_version ||
        m_packedItems.Raw() != items || m_packedItemsAt != itemsAt) [[unlikely]]
        Pack(items, itemsAt);
    GamePlayer::ItemInventory* itemStacks = p->item_inventory.Get();
    GamePlayer::EquipmentInventory* equipmentStacks = p->equipment_inventory.Get();
    objrt::HashCore* itemTable = itemStacks ? itemStacks->Object() : nullptr;
    objrt::HashCore* equipmentTable = equipmentStacks ? equipmentStacks->Object() : nullptr;
    // The player is not remembered: another player's inventories are other objects, so their
    // addresses already differ. A write count is compared only for an inventory that exists. Pack
    // clears `m_stacks`, so a new pack always leads here.
    if (!m_stacks || m_stacksItems.Raw() != itemTable || (itemTable && m_stacksItemsAt != itemTable->_version) ||
        m_stacksEquipment.Raw() != equipmentTable ||
        (equipmentTable && m_stacksEquipmentAt != equipmentTable->_version)) [[unlikely]]
        FindStacks(p);
    const int64_t* amounts = m_stackAmounts->Data();
    const int64_t* end = amounts + m_stackAmounts->Length();
    // What the player holds of the material at `a`.
    auto held = [](const int64_t* a) -> int32_t {
        // The address points into a stack object that `m_stacks` keeps alive, so the two arrays
        // must be replaced together. Reading through it picks up an amount changed in place, which
        // does not touch the inventory's write count.
        const int32_t* amount = reinterpret_cast<const int32_t*>(static_cast<intptr_t>(a[0]));
        return amount ? *amount : 0;
    };
    // One amount of 0 or below sends the whole recipe through the divide. The other loop raises
    // the owned count to 0 first, because QuotientBy widens it to an unsigned 64-bit value and a
    // negative count would become huge.
    if (m_packedPlain) [[unlikely]]
    {
        const int64_t* values = m_packed->Data();
        // The two arrays run in the same material order but in steps of 2 and 3. Narrowing
        // values[0] to 32 bits drops the item flag and leaves the id.
        for (const int64_t* a = amounts; a < end; a += 2, values += 3)
            if (!Least(best, held(a), static_cast<int32_t>(values[1]), static_cast<uint32_t>(values[0])))
                return 0;
        return best;
    }
    // Every amount is above 0: owned / amount by the amount's reciprocal (0 for an owned
    // count of 0 or below).
    for (const int64_t* a = amounts; a < end; a += 2)
        best = std::min(best, QuotientBy(std::max(held(a), 0), a[1]));
    return best;
}

// Flattens the request map so that a count needs neither the map nor the master data. The caller
// must have made sure that `materialRequest` is not null. For an amount of 3, ReciprocalOf takes
// shift 33 and c = 2863311531; 7 owned gives 20043180717 >> 33 = 2, the same as 7 / 3. Rounding c
// up keeps exact multiples right: 6 owned gives 17179869186, just above 2 × 2^33, so again 2.
void MItemRecipe::Pack(System::Object* items, int32_t itemsAt)
{
    objrt::HashCore* requests = materialRequest->Object();
    Ref<objrt::Array<int64_t>> packed = objrt::Array<int64_t>::New(3 * materialRequest->get_Count());
    bool plain = false;
    int32_t k = 0;
    for (auto entry : *materialRequest)
    {
        Ref<MMaterialRequestData> request = entry.value;
        // The flag goes in bit 32, just above the 32-bit id: item 5 is packed as 4294967301,
        // equipment 5 as plain 5.
        const int64_t isItem = request->GetMaterialIn(items) ? 1 : 0;
        (*packed)[k++] = static_cast<int64_t>(request->mi) | (isItem << 32);
        (*packed)[k++] = request->rv;
        (*packed)[k++] = request->rv > 0 ? ReciprocalOf(request->rv) : 0;
        plain = plain || request->rv <= 0;
    }
    m_packed = packed;
    m_packedPlain = plain;
    // The stacks belong to the former pack's materials and reciprocals. Unchanged inventories
    // alone would not cause a new search, so they have to be dropped here.
    m_stacks = nullptr;
    // Holding references to the request map and the items' map keeps their addresses from being
    // used again by other objects while they are compared.
    m_packedFrom = Ref<System::Object>::FromRaw(requests);
    m_packedAt = requests->_version;
    m_packedItems = Ref<System::Object>::FromRaw(items);
    m_packedItemsAt = itemsAt;
}

// Needs a finished pack, whose order and item flags it follows. A material without a stack gets
// address 0 and is still found later, because adding a stack writes the inventory and so changes
// its write count.
void MItemRecipe::FindStacks(GamePlayer* player)
{
    const int64_t* values = m_packed->Data();
    const int32_t n = m_packed->Length() / 3;
    auto stacks = objrt::Array<Ref<System::Object>>::New(n);
    Ref<objrt::Array<int64_t>> amounts = objrt::Array<int64_t>::New(2 * n);
    for (int32_t k = 0; k < n; ++k)
    {
        const uint32_t id = static_cast<uint32_t>(values[3 * k]);
        const int32_t* amount = nullptr;
        // The id fills the low 32 bits, so what remains after the shift is the item flag alone.
        if ((values[3 * k] >> 32) != 0)
        {
            if (Ref<Item> stack = player->GetItemFromInventory(id))
            {
                // Address of the field inside the stack object; storing the stack in the array
                // next is what keeps it valid.
                amount = &stack->amount;
                (*stacks)[k] = stack;
            }
        }
        else if (Ref<Equipment> stack = player->GetEquipmentFromInventory(id))
        {
            amount = &stack->amount;
            (*stacks)[k] = stack;
        }
        (*amounts)[2 * k] = static_cast<int64_t>(reinterpret_cast<intptr_t>(amount));
        (*amounts)[2 * k + 1] = values[3 * k + 2];
    }
    m_stacks = stacks;
    m_stackAmounts = amounts;
    // Read after the lookups, which may have indexed the inventories but never write them.
    objrt::HashCore* items = player->item_inventory ? player->item_inventory->Object() : nullptr;
    objrt::HashCore* equipment = player->equipment_inventory ? player->equipment_inventory->Object() : nullptr;
    m_stacksItems = Ref<System::Object>::FromRaw(items);
    m_stacksItemsAt = items ? items->_version : 0;
    m_stacksEquipment = Ref<System::Object>::FromRaw(equipment);
    m_stacksEquipmentAt = equipment ? equipment->_version : 0;
}

Ref<MItemEquipment> MItemRecipe::GetCraftedEquipment()
{
    System::Object* map = nullptr;
    // Uses a watch of its own, as each watch can hold only one table. The fallback, again,
    // remembers nothing.
    if (!RecordMapOf<MItemEquipment>(S().equipment, "equipment_data", map))
        return records::LookUp(ii, "equipment_data").As<MItemEquipment>();
    const int32_t at = map ? static_cast<objrt::HashCore*>(map)->_version : 0;
    // The id is part of the test because a refill can change `ii` while the table stays the same.
    if (!m_craftedOnce || m_craftedIn.Raw() != map || m_craftedAt != at || m_craftedId != ii)
    {
        m_crafted = UlviBase::MetaTableRecord(Ref<UlviBase::MetaRecordMap>::FromRaw(map), ii).As<MItemEquipment>();
        m_craftedIn = Ref<System::Object>::FromRaw(map);
        m_craftedAt = at;
        m_craftedId = ii;
        // Set even when no record was found, so that a missing equipment is not searched for on
        // each call.
        m_craftedOnce = true;
    }
    return m_crafted;
}

bool MItemRecipe::isCraftable()
{
    int32_t amount = GetCraftQuantityAmount();
    // NO_REQUIREMENT has to be excluded by name: as 99999 it would pass the test for being above
    // 0.
    return amount != NO_REQUIREMENT && amount > 0;
}

NotifType MItemRecipe::GetNotifType()
{
    // The player is needed here for the gold, besides the count, which finds the player for
    // itself.
    GamePlayer* player = CurrentPlayer();
    if (player == nullptr)
        return NotifType::None;
    int32_t amount = GetCraftQuantityAmount();
    if (amount == NO_REQUIREMENT || amount < 1)
        return NotifType::None;
    // A cost equal to the gold is still Green: cost 100 with 100 gold gives Green, with 99 gold
    // Red. Both sides are widened to 64 bits so that they are compared by value, whatever their
    // own types.
    return static_cast<int64_t>(ig) > static_cast<int64_t>(player->GetGold()) ? NotifType::Red : NotifType::Green;
}

// ---- group recipes

void MRecipe::FromDict(Ref<DictionaryExtended> info)
{
    UlviBase::MBaseObject::FromDict(info);
    it = form::ReadInt(info, "it");
    iq = form::ReadInt(info, "iq");
    // The requests sit under the full name here, not under the "mr" of MItemRecipe. As there, an
    // absent key leaves the former map in place.
    ReadRequests(info, "materialRequest", materialRequest);
    rbl = form::ReadInt(info, "rbl");
    g = form::ReadInt(info, "g");
    // Kept as text and saved back as it came; it is split only when GetConsumableTypes is called.
    ct = form::ReadText(info, "ct");
}

Ref<Dict> MRecipe::ToDict()
{
    Ref<Dict> dict = UlviBase::MBaseObject::ToDict();
    form::Put(dict, "it", it);
    form::Put(dict, "iq", iq);
    form::PutRecordMap(dict, "materialRequest", materialRequest);
    form::Put(dict, "rbl", rbl);
    form::Put(dict, "g", g);
    form::Put(dict, "ct", ct);
    return dict;
}

Ref<MRecipe::ConsumableTypes> MRecipe::GetConsumableTypes()
{
    if (!ct)
        return nullptr;
    auto pieces = objrt::text::Split(ct, u";");
    Ref<ConsumableTypes> types = objrt::New<ConsumableTypes>(pieces->Length());
    // "1;4" gives ConsumableTypeRecoverHP and ConsumableTypeStatusRemoval, in the order of the
    // text. Repeated numbers stay repeated, and a number outside the enum is cast as it is. Each
    // call builds a new list, so a caller may change the one it gets.
    for (int32_t i = 0; i < pieces->Length(); ++i)
        types->Add(static_cast<ConsumableType>(objrt::fmt::ParseInt32((*pieces)[i])));
    return types;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::NotifType, "", "NotifType")
{
    // Names and numbers repeat the enum in the header by hand, so a change there has to be made
    // here too.
    c.Enum({{"None", 0}, {"Green", 1}, {"Red", 2}});
}

OBJRT_REGISTER(game::ConsumableType, "", "ConsumableType")
{
    c.Enum({{"ConsumableTypeeNone", 0},
            {"ConsumableTypeRecoverHP", 1},
            {"ConsumableTypeRecoverMP", 2},
            {"ConsumableTypeRevive", 3},
            {"ConsumableTypeStatusRemoval", 4}});
}

OBJRT_REGISTER(game::MMaterialRequestData, "", "MMaterialRequestData")
{
    using T = game::MMaterialRequestData;
    c.Field("mi", &T::mi, Public);
    c.Field("rv", &T::rv, Public);
    // The remembered lookup is registered but marked NotSerialized: it refers to live tables and
    // can be made again from `mi`.
    c.Field("m_found", &T::m_found, Private | NotSerialized);
    c.Field("m_foundIn", &T::m_foundIn, Private | NotSerialized);
    c.Field("m_foundId", &T::m_foundId, Private | NotSerialized);
    c.Field("m_foundAt", &T::m_foundAt, Private | NotSerialized);
    c.Field("m_foundOnce", &T::m_foundOnce, Private | NotSerialized);
    c.Property("MaterialId", &T::get_MaterialId, nullptr, Public);
    c.Property("RequestValue", &T::get_RequestValue, nullptr, Public);
    // The constructor is overloaded, so the signature is spelled out to choose which one
    // `&T::ctor` means.
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(uint32_t)>(&T::ctor);
    c.Method("GetMaterial", &T::GetMaterial, Public);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
}

OBJRT_REGISTER(game::MMaterialRequest, "", "MMaterialRequest")
{
    using T = game::MMaterialRequest;
    c.Field("mi", &T::mi, Public);
    c.Field("rv", &T::rv, Public);
    c.Property("MaterialId", &T::get_MaterialId, nullptr, Public);
    c.Property("RequestValue", &T::get_RequestValue, nullptr, Public);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(uint32_t)>(&T::ctor);
    c.Method("GetMaterial", &T::GetMaterial, Public);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
}

OBJRT_REGISTER(game::MItemRecipe, "", "MItemRecipe")
{
    using T = game::MItemRecipe;
    c.Field("ii", &T::ii, Public);
    c.Field("materialRequest", &T::materialRequest, Public);
    c.Field("ig", &T::ig, Public);
    c.Field("m_packed", &T::m_packed, Private | NotSerialized);
    c.Field("m_packedPlain", &T::m_packedPlain, Private | NotSerialized);
    c.Field("m_stacks", &T::m_stacks, Private | NotSerialized);
    // Holds raw memory addresses, which mean nothing outside the running process, so this field
    // above all must stay NotSerialized.
    c.Field("m_stackAmounts", &T::m_stackAmounts, Private | NotSerialized);
    c.Field("m_stacksItems", &T::m_stacksItems, Private | NotSerialized);
    c.Field("m_stacksItemsAt", &T::m_stacksItemsAt, Private | NotSerialized);
    c.Field("m_stacksEquipment", &T::m_stacksEquipment, Private | NotSerialized);
    c.Field("m_stacksEquipmentAt", &T::m_stacksEquipmentAt, Private | NotSerialized);
    c.Field("m_packedFrom", &T::m_packedFrom, Private | NotSerialized);
    c.Field("m_packedAt", &T::m_packedAt, Private | NotSerialized);
    c.Field("m_packedItems", &T::m_packedItems, Private | NotSerialized);
    c.Field("m_packedItemsAt", &T::m_packedItemsAt, Private | NotSerialized);
    c.Field("m_crafted", &T::m_crafted, Private | NotSerialized);
    c.Field("m_craftedIn", &T::m_craftedIn, Private | NotSerialized);
    c.Field("m_craftedAt", &T::m_craftedAt, Private | NotSerialized);
    c.Field("m_craftedId", &T::m_craftedId, Private | NotSerialized);
    c.Field("m_craftedOnce", &T::m_craftedOnce, Private | NotSerialized);
    c.Property("ItemId", &T::get_ItemId, nullptr, Public);
    c.Property("Cost", &T::get_Cost, nullptr, Public);
    // There is a single constructor here, so no signature is needed to choose one.
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    c.Method("GetCraftQuantityAmount", &T::GetCraftQuantityAmount, Public);
    c.Method("isCraftable", &T::isCraftable, Public);
    c.Method("GetNotifType", &T::GetNotifType, Public);
}

OBJRT_REGISTER(game::MRecipe, "", "MRecipe")
{
    using T = game::MRecipe;
    // All the fields of this class are record data; it remembers no lookups, so none is marked
    // NotSerialized.
    c.Field("it", &T::it, Public);
    c.Field("iq", &T::iq, Public);
    c.Field("materialRequest", &T::materialRequest, Public);
    c.Field("rbl", &T::rbl, Public);
    c.Field("g", &T::g, Public);
    c.Field("ct", &T::ct, Public);
    c.Property("ItemType", &T::get_ItemType, nullptr, Public);
    c.Property("ItemQuantity", &T::get_ItemQuantity, nullptr, Public);
    c.Property("RequestBuildingLevel", &T::get_RequestBuildingLevel, nullptr, Public);
    c.Property("Gold", &T::get_Gold, nullptr, Public);
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    c.Method("GetConsumableTypes", &T::GetConsumableTypes, Public);
}
