// The player's stacks of items, equipment and evolution materials, pass
// tickets, and crafting equipment from a recipe.
#include "game/data/player/GamePlayer.h"
#include "game/online/AnalyticsManager.h"

#include "api/services/Debug.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/data/records/RecipeRecords.h"
#include "game/data/records/RecordFields.h"
#include "objrt/fmt.h"
#include "objrt/keys.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// Keeps the player's stacks in maps keyed by the decimal text of a master id, one stack to an id,
// with two templates that add to and deduct from the item, equipment and evolution maps alike. A
// deduction takes the whole count or nothing, and taking the last unit removes the stack. Items
// and equipment can also have an index from id to map entry, which is told of a map insertion or
// removal together with the map's version just before it. Crafting runs on top of these calls: it
// checks materials and gold first, then spends them and adds the piece.
void SetMaster(const Ref<Item>& stack, uint32_t id) { stack->itemId = id; }
void SetMaster(const Ref<Equipment>& stack, uint32_t id) { stack->equipmentId = id; }
void SetMaster(const Ref<EvolutionItem>& stack, uint32_t id) { stack->itemId = id; }

// The master id a stack key names: the key is the id's decimal text as ToString writes it
// (no sign, no leading zero); any other key names no id.
bool IdOfKey(const String* key, uint32_t& id)
{
    if (key == nullptr)
        return false;
    const std::u16string_view text = key->View();
    // Ten digits is the longest a 32-bit id can be, and the bound also keeps the 64-bit sum below
    // from overflowing. "0" passes, but "07" is refused: a lookup of id 7 asks for "7" and would
    // never reach that key.
    if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == u'0'))
        return false;
    uint64_t value = 0;
    for (char16_t c : text)
    {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + static_cast<uint64_t>(c - u'0');
    }
    // Ten digits can still be too many: "4294967296" passes the length test and is refused here,
    // where the cast would turn it into 0.
    if (value > UINT32_MAX)
        return false;
    id = static_cast<uint32_t>(value);
    return true;
}

// The index the player keeps of `map` (none for the evolution materials).
InventoryIdIndex* InventoryIndexOf(GamePlayer* player, const Ref<GamePlayer::ItemInventory>& map)
{
    // The maps are compared by address, so a map that is not the player's current one gets no
    // index. The result may be null, and callers test it before use.
    return map.Raw() == player->item_inventory.Raw() ? player->m_itemIndex.Get() : nullptr;
}
InventoryIdIndex* InventoryIndexOf(GamePlayer* player, const Ref<GamePlayer::EquipmentInventory>& map)
{
    return map.Raw() == player->equipment_inventory.Raw() ? player->m_equipmentIndex.Get() : nullptr;
}
InventoryIdIndex* InventoryIndexOf(GamePlayer*, const Ref<GamePlayer::RecordMap<EvolutionItem>>&) { return nullptr; }

// The map is taken by reference because the first add creates it in the player's own field. Adding
// 3 and then 2 of id 7 returns the same stack both times, with amount 5, and draws one unique id.
template <class S> Ref<S> AddTo(GamePlayer* player, Ref<GamePlayer::RecordMap<S>>& map, uint32_t id, int32_t count)
{
    Ref<String> key = objrt::fmt::ToString(id);
    if (!map)
        map = objrt::New<GamePlayer::RecordMap<S>>();
    Ref<S> stack = nullptr;
    if (!map->TryGetValue(key, stack))
    {
        stack = objrt::New<S>();
        SetMaster(stack, id);
        stack->set_ID(player->get_GetUniqueID());
        // The version must be read before the insertion. Follow compares it with the version the
        // index was built at, and a later reading would make a current index look out of step.
        const int32_t before = map->Object()->_version;
        map->Add(key, stack);
        if (InventoryIdIndex* index = InventoryIndexOf(player, map))
            index->Follow(map->Object(), before, id);
    }
    // New and existing stacks meet here. A change of amount leaves the map's entries where they
    // are, so the index needs no word of it.
    stack->amount += count;
    player->set_IsDirty(true);
    return stack;
}

// Returns false and changes nothing when the stack is missing or too small. Only the second case
// is logged, with `what` as the start of the message.
template <class S>
bool DeductFrom(GamePlayer* player, const Ref<GamePlayer::RecordMap<S>>& map, uint32_t id, int32_t count,
                const char* what)
{
    Ref<String> key = objrt::fmt::ToString(id);
    Ref<S> stack = nullptr;
    if (!map || !map->TryGetValue(key, stack))
        return false;
    if (stack->amount < count)
    {
        VantaEngine::Debug::Log(String::NewUtf8(std::string(what) + std::to_string(id) +
                                                ", total_unit available = " + std::to_string(stack->amount)));
        return false;
    }
    // From a stack of 5, taking 2 leaves 3, and taking those 3 goes to the other branch and
    // removes the stack. No stack is left at zero, so a missing entry is how an empty one reads.
    if (count < stack->amount)
        stack->amount -= count;
    else
    {
        const int32_t before = map->Object()->_version;
        map->Remove(key);
        if (InventoryIdIndex* index = InventoryIndexOf(player, map))
            index->Follow(map->Object(), before, id);
    }
    player->set_IsDirty(true);
    return true;
}
}

InventoryIdIndex* GamePlayer::NewIndex(Ref<InventoryIdIndex>& index)
{
    index = objrt::New<InventoryIdIndex>();
    return index.Get();
}

// Each slot is a pair of integers, the id and then its map entry, and a negative entry marks the
// slot free. Putting an id already present replaces its entry without raising m_used. The table
// must have a free slot, or the probe for a new id would not end.
void InventoryIdIndex::Put(uint32_t id, int32_t entry)
{
    int32_t* pairs = m_slots->Data();
    const uint32_t mask = static_cast<uint32_t>(m_slots->Length() / 2 - 1);
    // The product wraps at 32 bits and the shift keeps its top bits, which gives a slot within the
    // table. With 16 slots the shift is 28, so id 1 starts at slot 9 and id 2 at slot 3. A taken
    // slot sends the probe to the next one, and the mask wraps it from 15 to 0.
    uint32_t i = (id * 2654435769u) >> m_shift;
    while (pairs[2 * i + 1] >= 0 && static_cast<uint32_t>(pairs[2 * i]) != id)
        i = (i + 1) & mask;
    if (pairs[2 * i + 1] < 0)
        ++m_used;
    pairs[2 * i] = static_cast<int32_t>(id);
    pairs[2 * i + 1] = entry;
}

void InventoryIdIndex::Index(objrt::HashCore* table)
{
    // At least twice the stacks (and room for some to come), a power of two.
    int32_t bits = 3;
    // Three stacks ask for 2 * 3 + 8 = 14 slots and get 16; five ask for 18 and get 32.
    while ((1 << bits) < 2 * table->get_Count() + 8 && bits < 30)
        ++bits;
    m_slots = objrt::Array<int32_t>::New(2 << bits);
    int32_t* pairs = m_slots->Data();
    // Zeroed pairs would read as id 0 at entry 0, so each slot has to be marked free before the
    // first Put.
    for (int32_t i = 0; i < (1 << bits); ++i)
        pairs[2 * i + 1] = -1;
    m_shift = 32 - bits;
    m_used = 0;
    // Keys that are not a plain id are passed over and have no place in the index.
    for (int32_t i = table->NextUsed(0); i >= 0; i = table->NextUsed(i + 1))
        if (uint32_t id = 0; IdOfKey(static_cast<Ref<String>*>(table->KeyAt(i))->Get(), id))
            Put(id, i);
    m_table = Ref<System::Object>::FromRaw(table);
    m_version = table->_version;
}

// Carries the index over a single change of the table. An index of another table, one already out
// of step before the change, or one never built is left as it is, not repaired.
void InventoryIdIndex::Follow(objrt::HashCore* table, int32_t versionBefore, uint32_t id)
{
    if (m_table.Raw() != table || m_version != versionBefore || !m_slots)
        return;
    char16_t text[24];
    const int32_t entry = objrt::FindStringKey(table, objrt::DecimalText(id, text));
    // A removal, or an index past half full, is indexed anew.
    if (entry < 0 || 2 * (m_used + 1) > m_slots->Length() / 2)
    {
        // With 16 slots this happens once 8 are used. Building anew sizes the table from the
        // current count, so 9 stacks get 32 slots.
        Index(table);
        return;
    }
    Put(id, entry);
    m_version = table->_version;
}

Ref<Item> GamePlayer::AddItem(uint32_t itemId, int32_t count) { return AddTo(this, item_inventory, itemId, count); }

Ref<Equipment> GamePlayer::AddEquipment(uint32_t equipmentId, int32_t count)
{
    return AddTo(this, equipment_inventory, equipmentId, count);
}

Ref<EvolutionItem> GamePlayer::AddEvolutionItem(uint32_t itemId, int32_t count)
{
    return AddTo(this, evolve_item_inventory, itemId, count);
}

bool GamePlayer::DeductItem(uint32_t itemId, int32_t count)
{
    return DeductFrom(this, item_inventory, itemId, count,
                      "The required items are not available in intentory for item ");
}

bool GamePlayer::DeductEquipment(uint32_t equipmentId, int32_t count)
{
    return DeductFrom(this, equipment_inventory, equipmentId, count,
                      "The required units are not available in intentory for equipment ");
}

bool GamePlayer::DeductEvolutionItem(uint32_t itemId, int32_t count)
{
    return DeductFrom(this, evolve_item_inventory, itemId, count,
                      "The required units are not available in intentory for item ");
}

Ref<EvolutionItem> GamePlayer::GetEvolutionItemFromInventory(uint32_t itemId)
{
    Ref<EvolutionItem> stack = nullptr;
    if (evolve_item_inventory)
        evolve_item_inventory->TryGetValue(objrt::fmt::ToString(itemId), stack);
    return stack;
}

// The list holds the player's own stacks, so a change made through it shows in the inventory.
// Without any items it is empty, not null.
Ref<System::Collections::Generic::List<Ref<Item>>> GamePlayer::GetItemsFromInventory(inventory::ItemType itemType)
{
    auto items = objrt::New<System::Collections::Generic::List<Ref<Item>>>();
    if (!item_inventory)
        return items;
    for (auto entry : *item_inventory)
    {
        Ref<MItemMaterial> meta = entry.value->getMetaItem();
        if (meta && meta->get_Type() == static_cast<int32_t>(itemType))
            items->Add(entry.value);
    }
    return items;
}

// Compares the id inside each stack, so neither the key nor a master record matters here.
bool GamePlayer::IsMaterialItemExist(uint32_t metaItemId)
{
    if (item_inventory)
        for (auto entry : *item_inventory)
            if (entry.value->itemId == metaItemId)
                return true;
    return false;
}

bool GamePlayer::IsEquipmentExist(uint32_t metaEquipmentId)
{
    if (equipment_inventory)
        for (auto entry : *equipment_inventory)
            if (entry.value->equipmentId == metaEquipmentId)
                return true;
    return false;
}

Ref<MItemEquipment> GamePlayer::GetCraftedEquipmentByRecipeID(int32_t recipeItemID)
{
    return records::LookUp(recipeItemID, "equipment_data").As<MItemEquipment>();
}

Ref<Equipment> GamePlayer::CreateEquipmentFromRecipeID(uint32_t recipe_id)
{
    return CreateEquipmentFromRecipe(records::LookUp(recipe_id, "recipe_list_data").As<MItemRecipe>());
}

// Works in two passes so that a failure halfway cannot cost materials: the first only compares,
// the second spends. Null means that nothing was taken.
Ref<Equipment> GamePlayer::CreateEquipmentFromRecipe(Ref<MItemRecipe> recipe)
{
    if (!recipe || !recipe->materialRequest)
        return nullptr;
    for (auto entry : *recipe->materialRequest)
    {
        Ref<MMaterialRequestData> request = entry.value;
        Ref<Item> item = GetItemFromInventory(request->get_MaterialId());
        Ref<Equipment> equipment = GetEquipmentFromInventory(request->get_MaterialId());
        // An item stack goes before an equipment stack of the same id: with 1 item and 9 pieces
        // under one id, 1 is counted. The -1 stands for neither, so a request for 0 units still
        // fails when nothing is held.
        int32_t held = item ? item->amount : equipment ? equipment->amount : -1;
        if (held < 0 || held < request->get_RequestValue())
            return nullptr;
    }
    // The gold is checked with the materials: a player short of gold gets the
    // conversion offer and keeps the materials.
    if (recipe->get_Cost() > 0 && GetGold() < static_cast<uint32_t>(recipe->get_Cost()))
    {
        // This call is expected to fail: the failing branch of DeductGold is what shows the
        // conversion popup.
        DeductGold(static_cast<uint32_t>(recipe->get_Cost()));
        return nullptr;
    }
    using namespace UlviBase::Analytics;
    Ref<AnalyticsManager::Ints> used = objrt::New<AnalyticsManager::Ints>(recipe->materialRequest->get_Count());
    for (auto entry : *recipe->materialRequest)
    {
        Ref<MMaterialRequestData> request = entry.value;
        // The order of the two tests must match the first pass, so that the stack that was counted
        // is the one that pays.
        if (GetItemFromInventory(request->get_MaterialId()))
            DeductItem(request->get_MaterialId(), request->get_RequestValue());
        else if (GetEquipmentFromInventory(request->get_MaterialId()))
            DeductEquipment(request->get_MaterialId(), request->get_RequestValue());
        used->Add(static_cast<int32_t>(request->get_MaterialId()));
        AnalyticsManager::trackItems(request->get_MaterialId(), 0, ITEM_TYPE::MATERIAL, AREA::CRAFT,
                                     -request->get_RequestValue());
    }
    DeductGold(static_cast<uint32_t>(recipe->get_Cost()));
    AnalyticsManager::trackCrafting(used, recipe->get_ItemId());
    AnalyticsManager::trackResourceSpending(SPEND_EVENT::CRAFT, RESOURCE_TYPE::GOLD, recipe->get_Cost());
    return AddEquipment(static_cast<uint32_t>(recipe->get_ItemId()), 1);
}

bool GamePlayer::AddPass(uint32_t amount)
{
    AddItem(GameConstant::ITEM_MORVA_PASS_ID, static_cast<int32_t>(amount));
    return true;
}

bool GamePlayer::DeductPass(uint32_t amount)
{
    return DeductItem(GameConstant::ITEM_MORVA_PASS_ID, static_cast<int32_t>(amount));
}

// A missing stack reads as 0 because deducting the last ticket removes it.
uint32_t GamePlayer::GetPass()
{
    Ref<Item> pass = GetItemFromInventory(GameConstant::ITEM_MORVA_PASS_ID);
    return pass ? static_cast<uint32_t>(pass->amount) : 0;
}
}

OBJRT_REGISTER(game::InventoryIdIndex, "", "InventoryIdIndex")
{
    using T = game::InventoryIdIndex;
    c.Field("m_table", &T::m_table, objrt::attrs::Private);
    c.Field("m_version", &T::m_version, objrt::attrs::Private);
    c.Field("m_slots", &T::m_slots, objrt::attrs::Private);
    c.Field("m_shift", &T::m_shift, objrt::attrs::Private);
    c.Field("m_used", &T::m_used, objrt::attrs::Private);
    c.Ctor(&T::ctor);
}
