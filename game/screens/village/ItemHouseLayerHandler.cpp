/*
 * Builds the storehouse grid from the player's inventory. ItemHouseLayerHandler splits the stacks
 * into slots in ascending record id, filters them by the chosen tab and passes the ordered lists
 * to ItemHouseInvenItemListHandler, which writes them into cell entries and restarts the scrolling
 * list. Awake, tab taps and inventory events end in the layer's Init, so a refresh is a full
 * rebuild under the current filter. Slots, entries and work vectors are kept and overwritten by
 * the next refill, so a slot or entry must not be held across one. The last class fills a popup
 * with one item's texts and icon.
 */
#include "game/screens/village/ItemHouseLayerHandler.h"

#include "api/Resources.h"
#include "api/Textures.h"
#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/screens/battle/ManageItemHandler.h"
#include "game/screens/village/ItemSellPopupLayerHandler.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
Ref<String> Str(const std::string& text)
{
    return String::NewUtf8(text);
}

// Orders runs (id << 32 | a position, made in ascending position) by id, runs of one id
// keeping their order: the same order as sorting the whole keys. A player's ids
// lie close together: within a span of a few times the runs' count, one counting pass
// over the span; else a stable radix sort over the bytes of the id that differ.
void SortRunsById(std::vector<uint64_t>& runs)
{
    // Kept per thread so that repeated sorts reuse the memory. A swap leaves the caller's former
    // buffer in `scratch`, so its contents mean nothing between calls.
    thread_local std::vector<uint64_t> scratch;
    thread_local std::vector<uint32_t> count;
    // Each start value gives way to the first id: all ones for `&`, zero for `|`, and the opposite
    // extremes for the smallest and largest id.
    uint32_t all = ~0u, any = 0, low = ~0u, high = 0;
    for (uint64_t run : runs)
    {
        const uint32_t id = static_cast<uint32_t>(run >> 32);
        all &= id;
        any |= id;
        low = std::min(low, id);
        high = std::max(high, id);
    }
    scratch.resize(runs.size());
    // With no runs, `low` is still the largest value and `high` is 0, so no span can be taken from
    // them.
    if (runs.empty())
        return;
    // Computed in 64 bits because ids 0 and 0xffffffff span 2^32 values, which would wrap to 0 in
    // 32 bits.
    const uint64_t span = uint64_t{high} - low + 1;
    // The counting pass costs a step for each id in the span, used or not, so the limit grows with
    // the number of runs: 300 runs accept a span of up to 3424.
    if (span <= 8 * uint64_t{runs.size()} + 1024)
    {
        // Counts are stored one place up, so that the running sum turns count[b] into the first
        // output place of id low + b. Ids 5, 3, 5 give low 3 and counts 0, 1, 0, 2, which sum to
        // 0, 1, 1, 3: id 3 goes to place 0 and the two 5s to places 1 and 2.
        count.assign(static_cast<std::size_t>(span) + 1, 0);
        for (uint64_t run : runs)
            ++count[static_cast<std::size_t>((run >> 32) - low) + 1];
        for (std::size_t b = 1; b < count.size(); ++b)
            count[b] += count[b - 1];
        // Walking the runs in their given order and moving each id's place on by one keeps runs of
        // equal id in order.
        for (uint64_t run : runs)
            scratch[count[static_cast<std::size_t>((run >> 32) - low)]++] = run;
        // Both vectors have the same length after the resize above, so the swap hands back a
        // complete result without copying.
        runs.swap(scratch);
        return;
    }
    // Sets the bits on which at least two ids disagree. Ids 0x10001 and 0x10002 have 0x10000 in
    // common and 0x10003 in union, which leaves 0x3, so only the lowest byte needs a pass.
    const uint32_t differ = all ^ any;
    // The id sits in the upper half of the key, hence shifts 32 to 56. Bytes go from lowest to
    // highest: each pass is stable, so the order made by lower bytes survives wherever the higher
    // bytes are equal.
    for (int shift = 32; shift < 64; shift += 8)
    {
        // A byte that is equal in all ids would only copy the runs across unchanged.
        if (((differ >> (shift - 32)) & 0xffu) == 0)
            continue;
        // The extra element again holds counts one place up, so the sums below become the start of
        // each byte value's block.
        std::size_t bucket[257] = {};
        for (uint64_t run : runs)
            ++bucket[((run >> shift) & 0xffu) + 1];
        for (int b = 0; b < 256; ++b)
            bucket[b + 1] += bucket[b];
        for (uint64_t run : runs)
            scratch[bucket[(run >> shift) & 0xffu]++] = run;
        runs.swap(scratch);
    }
}

// The positions of a list's slots in ascending record id, into `order`; slots of one id
// keep their order. Neighbouring slots of one id (a stack's slots) are ordered as one run.
template <class T, class Id>
void OrderById(const Ref<System::Collections::Generic::List<Ref<T>>>& list, Id id, std::vector<int32_t>& order)
{
    thread_local std::vector<uint64_t> runs;     // id << 32 | the run's first position
    thread_local std::vector<int32_t> runLength; // by run, in the order made
    order.clear();
    runs.clear();
    runLength.clear();
    // A null list counts as an empty one, and the caller gets an empty `order`.
    const int32_t n = list ? list->get_Count() : 0;
    if (n == 0)
        return;
    // The raw pointer is read throughout the walk, so the list must not grow or shrink meanwhile.
    const Ref<T>* slots = list->Data();
    for (int32_t i = 0; i < n;)
    {
        const uint32_t key = id(slots[i]);
        int32_t end = i + 1;
        // Only neighbours are joined. The same id further along starts a run of its own, and the
        // stable sort later places it after the earlier one.
        while (end < n && id(slots[end]) == key)
            ++end;
        // The run's index in the low half: its length is found again after the sort.
        runs.push_back(uint64_t{key} << 32 | static_cast<uint32_t>(runLength.size()));
        runLength.push_back(end - i);
        i = end;
    }
    order.resize(static_cast<std::size_t>(n));
    int32_t* out = order.data();
    // The low halves rise with every run, so comparing whole keys succeeds exactly when the ids
    // never descend. The list is then in order already and the positions are simply 0 to n - 1.
    if (std::is_sorted(runs.begin(), runs.end()))
    {
        for (int32_t i = 0; i < n; ++i)
            out[i] = i;
        return;
    }
    // First positions by run, in the order made (the runs are the list's in order).
    thread_local std::vector<int32_t> runFirst;
    runFirst.resize(runLength.size());
    // Sums the run lengths into start positions. Ids 7, 7, 3, 7 make runs of length 2, 1, 1
    // starting at 0, 2, 3. Sorted by id they are taken as the second, first and third run, so
    // `order` becomes 2, 0, 1, 3.
    for (std::size_t r = 0, at = 0; r < runLength.size(); at += static_cast<std::size_t>(runLength[r]), ++r)
        runFirst[r] = static_cast<int32_t>(at);
    SortRunsById(runs);
    for (uint64_t run : runs)
    {
        // The low half is the run's index from before the sort, which still matches runFirst and
        // runLength because those two were not reordered.
        const std::size_t r = static_cast<std::size_t>(run & 0xffffffffu);
        for (int32_t i = 0, first = runFirst[r]; i < runLength[r]; ++i)
            *out++ = first + i;
    }
}


// A slot's record id: slots are only made for stacks with a record, found by this id.
uint32_t ItemRecordId(const Ref<Item>& item)
{
    // A null slot gets id 0 and so sorts ahead of every nonzero id.
    return item ? item->itemId : 0;
}

uint32_t EquipmentRecordId(const Ref<Equipment>& equipment)
{
    return equipment ? equipment->equipmentId : 0;
}
} // namespace

// ---------------------------------------------------------------- the grid

Ref<ItemHouseInvenItemListHandler::Entries> ItemHouseInvenItemListHandler::Fill(const Ref<Items>& items,
                                                                              const Ref<Equipments>& equipment,
                                                                              bool ordered)
{
    // Reused between calls. Both branches below replace the contents completely, leaving a vector
    // empty when its list is null or empty.
    thread_local std::vector<int32_t> itemOrder, equipmentOrder;
    // Stands in for the sort when the caller's lists are ordered already: position i simply maps
    // to i.
    auto inOrder = [](int32_t count, std::vector<int32_t>& order) {
        order.resize(static_cast<std::size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            order[static_cast<std::size_t>(i)] = i;
    };
    if (ordered)
    {
        inOrder(items ? items->get_Count() : 0, itemOrder);
        inOrder(equipment ? equipment->get_Count() : 0, equipmentOrder);
    }
    else
    {
        OrderById(items, ItemRecordId, itemOrder);
        OrderById(equipment, EquipmentRecordId, equipmentOrder);
    }
    const int32_t n = static_cast<int32_t>(itemOrder.size() + equipmentOrder.size());
    // The pool only grows. After a large inventory, a smaller one uses its first n entries and the
    // rest wait for a later refill.
    while (m_entryPool->get_Count() < n)
        m_entryPool->Add(objrt::New<ItemHouseInventItemData>());
    // The entries are the pool's first n, in its order: a list already holding a prefix
    // of the pool is cut or extended rather than rebuilt.
    const int32_t had = m_entries->get_Count();
    bool prefix = had <= m_entryPool->get_Count();
    // Compares object identity, not content: the entries are about to be overwritten, so it only
    // matters that they are the pool's own objects in the pool's order.
    for (int32_t k = 0; prefix && k < had; ++k)
        prefix = m_entries->Data()[k] == m_entryPool->Data()[k];
    if (!prefix)
        m_entries->Clear();
    if (m_entries->get_Count() > n)
        m_entries->RemoveRange(n, m_entries->get_Count() - n);
    // Adds just the missing tail. With 40 entries present and 55 needed, pool entries 40 to 54 are
    // appended.
    for (int32_t k = m_entries->get_Count(); k < n; ++k)
        m_entries->Add(m_entryPool->Data()[k]);
    if (n == 0)
        return m_entries;
    const Ref<ItemHouseInventItemData>* entries = m_entryPool->Data();
    int32_t k = 0;
    // A non-empty order also proves that the list it came from is not null, so its data can be
    // read without another test.
    if (!itemOrder.empty())
    {
        const Ref<Item>* slots = items->Data();
        for (int32_t at : itemOrder)
        {
            ItemHouseInventItemData* entry = entries[k++].Get();
            // Entries are recycled between items and equipment, so the flag and both references
            // are written each time. Otherwise a cell that showed equipment before would keep that
            // reference beside its new item.
            entry->isItem = true;
            entry->itemData = slots[at];
            entry->equipData = nullptr;
        }
    }
    if (!equipmentOrder.empty())
    {
        const Ref<Equipment>* slots = equipment->Data();
        // `k` runs on from the item loop, which places the equipment directly behind the last item
        // slot.
        for (int32_t at : equipmentOrder)
        {
            ItemHouseInventItemData* entry = entries[k++].Get();
            entry->isItem = false;
            entry->itemData = nullptr;
            entry->equipData = slots[at];
        }
    }
    return m_entries;
}

void ItemHouseInvenItemListHandler::InitList(Ref<Items> m_itemList, Ref<Equipments> m_equipmentList)
{
    Refill(m_itemList, m_equipmentList, false);
}

void ItemHouseInvenItemListHandler::InitOrderedList(Ref<Items> items, Ref<Equipments> equipment)
{
    Refill(items, equipment, true);
}

void ItemHouseInvenItemListHandler::Refill(const Ref<Items>& items, const Ref<Equipments>& equipment, bool ordered)
{
    // Without a player the grid keeps what it showed before, since nothing has been touched yet.
    if (!GameUtility::GetGamePlayer())
        return;
    // This is the same list object on each refill, with its contents rewritten, so anyone still
    // holding it from earlier sees the new entries.
    Ref<Entries> entries = Fill(items, equipment, ordered);
    m_currentInventoryCount = entries->get_Count();
    SetDefaultValues();
    ResetPosition();
    // Momentum left from a fling would go on scrolling the new content away from the position just
    // reset.
    if (Ref<MXDraggablePanel> panel = GetComponent<MXDraggablePanel>(); Alive(panel))
        panel->set_currentMomentum(VE::Vector3(0, 0, 0));
    (*m_listData)[0] = entries;
    SetData(m_listData);
    // The first argument is the number of cells in the visible rows and the second the number of
    // entries behind them, so both must follow the entry count taken above.
    CreateList(m_visibleRow * m_numItemPerRow, m_currentInventoryCount, m_numItemPerRow, m_widthGap, m_heightGap,
               ListType::Vertical, false);
}

void ItemHouseInvenItemListHandler::RefreshListContent(int32_t index)
{
    MultiDimensionList::RefreshListContent(index);
}

void ItemHouseInvenItemListHandler::OpenItemDescPopup(Args param)
{
    // A null or empty argument array, or a first element that yields no item, ends in the error
    // below and opens no popup.
    Ref<Item> item = param && param->Length() > 0 ? (*param)[0].As<Item>() : nullptr;
    if (!item)
    {
        ::D::Error(Str("selected item has no matching item meta data"), false);
        return;
    }
    if (Ref<PopupService> popups = Popups())
        popups->ShowSellItemPopup(item);
}

void ItemHouseInvenItemListHandler::OnEnable()
{
    // The delegate is kept in a field because OnDisable has to remove the same one. The event is
    // static and outlives this list, so a handler left on it would still be called after the list
    // is disabled.
    m_onItemClicked = objrt::NewDelegate<UlviAction>(Ref<ItemHouseInvenItemListHandler>(this),
                                                     &ItemHouseInvenItemListHandler::OpenItemDescPopup);
    objrt::AddHandler(ItemScrollListItem::S().OnItemHouseItemClicked, m_onItemClicked);
    MultiDimensionList::OnEnable();
}

void ItemHouseInvenItemListHandler::OnDisable()
{
    objrt::RemoveHandler(ItemScrollListItem::S().OnItemHouseItemClicked, m_onItemClicked);
    MultiDimensionList::OnDisable();
}

void ItemHouseInvenItemListHandler::SortListOrder(int32_t)
{
    InitializeList(m_numItemPerRow * m_visibleRow, m_numItemPerRow);
    ResetPosition();
}

// ---------------------------------------------------------------- the layer

void ItemHouseLayerHandler::OnEnable()
{
    Ref<ItemHouseLayerHandler> self(this);
    // One delegate serves all three inventory events. It leads to Init with the stored filter, so
    // a sale or a change elsewhere rebuilds the grid without leaving the current tab.
    m_onRefresh = objrt::NewDelegate<UlviAction>(self, &ItemHouseLayerHandler::RefreshInventory);
    m_onBackKey = objrt::NewDelegate<System::Action<>>(self, &ItemHouseLayerHandler::OnCloseClicked);
    objrt::AddHandler(PXUtilServiceManager::S().onAndroidBackClicked, m_onBackKey);
    objrt::AddHandler(S().OnRefreshInventory, m_onRefresh);
    objrt::AddHandler(ItemSellPopupLayerHandler::S().OnSellItemSuccess, m_onRefresh);
    objrt::AddHandler(ManageItemHandler::S().OnManageItemLayerUpdated, m_onRefresh);
    if (Alive(m_itemCategoryLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_itemCategoryLabel, Str("ITEM_SORTBY_ALL_TEXT"), true,
                                                              nullptr);
}

void ItemHouseLayerHandler::OnDisable()
{
    // Mirrors OnEnable line by line. A handler added there needs its removal here, as all four
    // events belong to statics that outlive this screen.
    objrt::RemoveHandler(PXUtilServiceManager::S().onAndroidBackClicked, m_onBackKey);
    objrt::RemoveHandler(S().OnRefreshInventory, m_onRefresh);
    objrt::RemoveHandler(ItemSellPopupLayerHandler::S().OnSellItemSuccess, m_onRefresh);
    objrt::RemoveHandler(ManageItemHandler::S().OnManageItemLayerUpdated, m_onRefresh);
}

void ItemHouseLayerHandler::InitLocalizedText()
{
    if (Alive(m_itemhouseTitleLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_itemhouseTitleLabel, Str("VILLAGE_STOREHOUSE_TEXT"),
                                                              true, nullptr);
}

namespace
{
// Splits every stack of an inventory into `out` as DivideInSlots splits it, the stacks
// taken in ascending record id (stacks of one id in the inventory's order), so that the
// slots come out in the grid's order; the slot objects are the pool's from the start.
template <class S, class Inventory, class Id>
void SplitInIdOrder(const Ref<Inventory>& inventory, Id id, const Ref<System::Collections::Generic::List<Ref<S>>>& pool,
                    const Ref<System::Collections::Generic::List<Ref<S>>>& out)
{
    // Plain pointers for the walk: the inventory holds every stack throughout.
    thread_local std::vector<S*> stacks;
    // The same key layout as in OrderById, but the low half points to a stack rather than to a
    // run, so SortRunsById can serve both.
    thread_local std::vector<uint64_t> keys; // id << 32 | the stack's place in `stacks`
    stacks.clear();
    keys.clear();
    // A null inventory gives no slots, and null stacks are left out before their id is asked for.
    if (inventory)
        for (auto entry : *inventory)
            if (Ref<S> stack = entry.value)
            {
                // The key is made before the stack is pushed, so the vector's current size is the
                // place the stack is about to take.
                keys.push_back(uint64_t{id(stack)} << 32 | static_cast<uint32_t>(stacks.size()));
                stacks.push_back(stack.Get());
            }
    if (!std::is_sorted(keys.begin(), keys.end()))
        SortRunsById(keys);
    // One counter goes through every call, so the stacks draw on the pool one after another
    // instead of each beginning again at its first slot.
    int32_t used = 0;
    for (uint64_t key : keys)
        stacks[static_cast<std::size_t>(key & 0xffffffffu)]->DivideInSlots(pool, used, out);
    // Drops the plain pointers, which would otherwise stay in the per-thread vector after the
    // inventory may have let go of its stacks.
    stacks.clear();
}
} // namespace

void ItemHouseLayerHandler::PopulateInventoryListData()
{
    // Cleared before the player is looked up, so without a player both lists end up empty rather
    // than showing old slots.
    m_itemInventoryList->Clear();
    m_equipmentInventoryList->Clear();
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player)
        return;
    // Each stack split as DivideInSlots splits it, into slot objects kept from the last
    // refill (a refill of a few hundred stacks makes no garbage), in the grid's order.
    SplitInIdOrder(player->item_inventory, ItemRecordId, m_itemSlotPool, m_itemInventoryList);
    // Items and equipment have separate pools because the slot objects differ in type. Refilling
    // rewrites those objects, so slots taken from the lists earlier change their content.
    SplitInIdOrder(player->equipment_inventory, EquipmentRecordId, m_equipmentSlotPool, m_equipmentInventoryList);
}

void ItemHouseLayerHandler::Init(STORAGE_FILTER filter)
{
    if (!GameUtility::GetGamePlayer())
        return;
    // Remembered for RefreshInventory, which passes it back in. Without a player the method has
    // already returned and the previous filter stands.
    m_currentFilter = filter;
    InitLocalizedText();
    PopulateInventoryListData();
    // These are local references to the two reusable lists. A tab fills one of them and leaves the
    // other empty, so the grid shows only items or only equipment.
    Ref<Items> items = m_filteredItems;
    Ref<Equipments> equipment = m_filteredEquipment;
    items->Clear();
    equipment->Clear();
    // Walks the slots in order and keeps those whose record exists and which `take` accepts.
    // Nothing is reordered, which is what allows InitOrderedList to be used at the end.
    auto itemsWhere = [&](auto take) {
        for (int32_t i = 0; i < m_itemInventoryList->get_Count(); ++i)
            if (Ref<Item> slot = m_itemInventoryList->get_Item(i))
                if (Ref<MItemMaterial> record = slot->getMetaItem(); record && take(slot, record))
                    items->Add(slot);
    };
    auto equipmentOfType = [&](int32_t type) {
        for (int32_t i = 0; i < m_equipmentInventoryList->get_Count(); ++i)
            if (Ref<Equipment> slot = m_equipmentInventoryList->get_Item(i))
                if (Ref<MItemEquipment> record = slot->GetMetaEquipment(); record && record->get_Type() == type)
                    equipment->Add(slot);
    };
    switch (filter)
    {
    case STORAGE_FILTER::WEAPON:
        equipmentOfType(1);
        break;
    case STORAGE_FILTER::ARMOUR:
        equipmentOfType(2);
        break;
    case STORAGE_FILTER::ACESSORY:
        equipmentOfType(3);
        break;
    // Splits the items with MATERIAL below: each slot that has a record goes to one of the two,
    // depending on isConsumable.
    case STORAGE_FILTER::CONSUMABLE:
        itemsWhere([](const Ref<Item>& slot, const Ref<MItemMaterial>&) { return slot->isConsumable(); });
        break;
    // Tests the record's type instead of isConsumable, so a slot shown here also appears under
    // either CONSUMABLE or MATERIAL.
    case STORAGE_FILTER::SHARD:
        itemsWhere([](const Ref<Item>&, const Ref<MItemMaterial>& record) { return record->get_Type() == 0; });
        break;
    case STORAGE_FILTER::MATERIAL:
        itemsWhere([](const Ref<Item>& slot, const Ref<MItemMaterial>&) { return !slot->isConsumable(); });
        break;
    // ALL shows the full lists directly. Only the local references are pointed elsewhere, so
    // nothing is copied and the filtered lists stay empty.
    default:
        items = m_itemInventoryList;
        equipment = m_equipmentInventoryList;
        break;
    }
    // The slots come in record-id order, and every tab keeps a part of them in order.
    if (Alive(m_itemHouseInvenItemListHandler))
        m_itemHouseInvenItemListHandler->InitOrderedList(items, equipment);
}

void ItemHouseLayerHandler::OnTab(const GO& tab, const char* key, STORAGE_FILTER filter)
{
    // The reset has to come first: it gives every tab its plain sprite and would undo the
    // highlight of the tapped one.
    ResetAlltabs();
    SetTabActive(tab);
    if (Alive(m_itemCategoryLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_itemCategoryLabel, Str(key), true, nullptr);
    Init(filter);
}

void ItemHouseLayerHandler::ResetAlltabs()
{
    // These are the plain sprite names. SetTabActive derives the highlighted name by adding
    // "_active", so each entry needs a sprite under both names.
    const std::pair<GO, const char*> tabs[] = {
        {m_allButton, "btn_tab_all"},         {m_weaponButton, "btn_tab_weapon"},
        {m_armourButton, "btn_tab_armour"},   {m_acessoryButton, "btn_tab_accessories"},
        {m_consumableButton, "btn_consumable"}, {m_shardButton, "btn_soul_shard"},
        {m_materialButton, "btn_material"}};
    for (const auto& [tab, sprite] : tabs)
        if (Alive(tab))
            if (Ref<UISlicedSprite> below = tab->GetComponentInChildren<UISlicedSprite>(); Alive(below))
                VantaExtensions::GeneralExtensions::SetSprite(below, Str(sprite), true, 0);
}

void ItemHouseLayerHandler::SetTabActive(GO tab)
{
    if (!Alive(tab))
        return;
    Ref<UISlicedSprite> below = tab->GetComponentInChildren<UISlicedSprite>();
    if (!Alive(below) || !below->get_spriteName())
        return;
    // The highlighted name is built from whatever sprite is shown now, so "btn_tab_all" becomes
    // "btn_tab_all_active".
    const std::string name = objrt::ToUtf8(below->get_spriteName());
    // The suffix has seven characters. The length test comes first because a shorter name would
    // make the start position wrap round, and the comparison would throw. A tab that is already
    // highlighted is left alone, so the suffix is not added twice.
    if (name.size() < 7 || name.compare(name.size() - 7, 7, "_active") != 0)
        VantaExtensions::GeneralExtensions::SetSprite(below, Str(name + "_active"), true, 0);
}

void ItemHouseLayerHandler::OnCloseClicked()
{
    Ref<PopupService> popups = Popups();
    if (!popups)
        return;
    // Serves Android's back key as well as the close button. It closes whichever popup is on top
    // and then shows the status layer again if that still exists.
    popups->CloseTopestAnimatedPopup(true, false);
    if (Ref<VE::GameObject> status = popups->GetShowStatusLayerObj(); Alive(status))
        status->SetActive(true);
}

void ItemDescPopupLayerHandler::initPopupWithData(Ref<Item> item, Ref<ItemHouseLayerHandler> itemHouseHandler)
{
    // Stored before the record is checked, so the handler is set even when the item is null or has
    // no record and the labels and icon stay as they were.
    m_itemInventoryHandler = itemHouseHandler;
    Ref<MItemMaterial> record = item ? item->getMetaItem() : nullptr;
    if (!record)
        return;
    if (Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>())
    {
        texts->SetLocalizedItemName(m_labelName, record->get_ID(), true);
        texts->SetLocalizedItemDescription(m_labelShortDesc, record->get_ID(), true);
        texts->SetLocalizedItemDescription(m_labelLongDesc, record->get_ID(), true);
    }
    Ref<VE::Texture> icon = VE::Resources::Load<VE::Texture>(Str("ItemIcons/" + std::to_string(record->get_ID())));
    // With no icon under the item's own id, a fixed one is loaded instead. If that is missing too,
    // the texture keeps its present picture.
    if (!Alive(icon))
    {
        ::D::Warn(Str("you have try to load unvalid unit object!!! system force it to load unit object 10014"), false);
        icon = VE::Resources::Load<VE::Texture>(Str("ItemIcons/10014"));
    }
    if (Alive(m_textureIcon) && Alive(icon))
        VantaExtensions::GeneralExtensions::SetTexture(m_textureIcon, icon, true);
}

void ItemDescPopupLayerHandler::OnCloseBtnClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestPopup(true);
}
}

using namespace objrt::attrs;

// Each string is a name of its own beside the member pointer, so renaming a C++ member does not
// change the registered name. Fill, Refill and InitOrderedList are not registered and are reached
// from C++ only.
OBJRT_REGISTER(game::ItemHouseInvenItemListHandler, "", "ItemHouseInvenItemListHandler")
{
    using T = game::ItemHouseInvenItemListHandler;
    c.Field("m_currentInventoryCount", &T::m_currentInventoryCount, Private | NotSerialized);
    c.Field("m_onItemClicked", &T::m_onItemClicked, Private | NotSerialized);
    c.Field("m_entries", &T::m_entries, Private | NotSerialized);
    c.Field("m_entryPool", &T::m_entryPool, Private | NotSerialized);
    c.Field("m_listData", &T::m_listData, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitList", &T::InitList, Public);
    c.Method("RefreshListContent", &T::RefreshListContent, Public | Virtual);
    c.Method("OpenItemDescPopup", &T::OpenItemDescPopup, Public);
    c.Method("OnEnable", &T::OnEnable, Public);
    c.Method("OnDisable", &T::OnDisable, Public);
    c.Method("SortListOrder", &T::SortListOrder, Public);
    c.Method("CalculateConstrain", &T::CalculateConstrain, Public);
    c.Property("lastChoice", &T::get_lastChoice, &T::set_lastChoice, Public);
}

OBJRT_REGISTER(game::ItemHouseLayerHandler, "", "ItemHouseLayerHandler")
{
    using T = game::ItemHouseLayerHandler;
    c.StaticField("OnRefreshInventory", &T::Statics::OnRefreshInventory, Public);
    // Nothing in the class assigns the widget and button fields from here to m_materialButton.
    // They are set from outside, which is why the code tests them with Alive before use.
    c.Field("m_itemHouseInvenItemListHandler", &T::m_itemHouseInvenItemListHandler, Public);
    c.Field("m_itemhouseTitleLabel", &T::m_itemhouseTitleLabel, Public);
    c.Field("m_itemCategoryLabel", &T::m_itemCategoryLabel, Public);
    c.Field("m_allButton", &T::m_allButton, Public);
    c.Field("m_weaponButton", &T::m_weaponButton, Public);
    c.Field("m_armourButton", &T::m_armourButton, Public);
    c.Field("m_acessoryButton", &T::m_acessoryButton, Public);
    c.Field("m_consumableButton", &T::m_consumableButton, Public);
    c.Field("m_shardButton", &T::m_shardButton, Public);
    c.Field("m_materialButton", &T::m_materialButton, Public);
    // The fields marked NotSerialized are working state: the lists are created in ctor, the
    // delegates in OnEnable and the filter is set by Init.
    c.Field("m_itemInventoryList", &T::m_itemInventoryList, Private | NotSerialized);
    c.Field("m_equipmentInventoryList", &T::m_equipmentInventoryList, Private | NotSerialized);
    c.Field("m_itemSlotPool", &T::m_itemSlotPool, Private | NotSerialized);
    c.Field("m_equipmentSlotPool", &T::m_equipmentSlotPool, Private | NotSerialized);
    c.Field("m_filteredItems", &T::m_filteredItems, Private | NotSerialized);
    c.Field("m_filteredEquipment", &T::m_filteredEquipment, Private | NotSerialized);
    c.Field("m_currentFilter", &T::m_currentFilter, Private | NotSerialized);
    c.Field("m_onRefresh", &T::m_onRefresh, Private | NotSerialized);
    c.Field("m_onBackKey", &T::m_onBackKey, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("PopulateInventoryListData", &T::PopulateInventoryListData, Public);
    c.Method("RefreshInventory", &T::RefreshInventory, Public);
    c.Method("OnAllButtonClicked", &T::OnAllButtonClicked, Public);
    c.Method("OnWeaponButtonClicked", &T::OnWeaponButtonClicked, Public);
    c.Method("OnArmourButtonClicked", &T::OnArmourButtonClicked, Public);
    c.Method("OnAccessoryButtonClicked", &T::OnAccessoryButtonClicked, Public);
    c.Method("OnConsumableButtonClicked", &T::OnConsumableButtonClicked, Public);
    c.Method("OnShardButtonClicked", &T::OnShardButtonClicked, Public);
    c.Method("OnMaterialButtonClicked", &T::OnMaterialButtonClicked, Public);
    c.Method("ResetAlltabs", &T::ResetAlltabs, Public);
    c.Method("SetTabActive", &T::SetTabActive, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
}

OBJRT_REGISTER(game::ItemDescPopupLayerHandler, "", "ItemDescPopupLayerHandler")
{
    using T = game::ItemDescPopupLayerHandler;
    c.Field("m_labelName", &T::m_labelName, Public);
    c.Field("m_labelShortDesc", &T::m_labelShortDesc, Public);
    c.Field("m_labelLongDesc", &T::m_labelLongDesc, Public);
    c.Field("m_textureIcon", &T::m_textureIcon, Public);
    c.Field("m_itemInventoryHandler", &T::m_itemInventoryHandler, Public);
    c.Ctor(&T::ctor);
    c.Method("initPopupWithData", &T::initPopupWithData, Public);
    c.Method("OnCloseBtnClicked", &T::OnCloseBtnClicked, Public);
    c.Method("OnSellBtnClicked", &T::OnSellBtnClicked, Public);
}

// Repeats the names and numbers of the C++ enum by hand, including the spelling ACESSORY, so a
// change to one has to be made in the other.
OBJRT_REGISTER(game::STORAGE_FILTER, "", "STORAGE_FILTER")
{
    c.Enum({{"ALL", 0},
            {"WEAPON", 1},
            {"ARMOUR", 2},
            {"ACESSORY", 3},
            {"CONSUMABLE", 4},
            {"SHARD", 5},
            {"MATERIAL", 6}});
}
