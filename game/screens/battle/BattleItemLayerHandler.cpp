/*
 * Shows the player's battle items as a row of slots and describes the one picked. Each slot loads
 * its item from the battle inventory by slot index, and a tap raises a static event with that
 * index and the item id. Two listeners take it: the row moves the arrow, while the layer moves the
 * selection marker and writes the name and description. Both subscribe in OnEnable and leave in
 * OnDisable. The layer's Init builds the row first, because it then searches the created slots for
 * one to preselect. Until the tutorial is completed, only the tutorial item can be picked.
 */
#include "game/screens/battle/BattleItemLayerHandler.h"

#include "api/GameObject.h"
#include "game/base/Service.h"
#include "game/content/LocalizationService.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/ui/lists/ItemSlot.h"
#include "game/widgets/UILabel.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "objrt/fmt.h"

#include <algorithm>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// Gives an empty string for a missing slot or id, which the callers take as a slot with nothing to
// select.
std::string IdOf(const Ref<ItemSlot>& slot)
{
    return slot && slot->m_itemId ? objrt::ToUtf8(slot->m_itemId) : std::string();
}

void Show(const Ref<VE::GameObject>& object, bool shown)
{
    if (Alive(object))
        object->SetActive(shown);
}
}

// ---- one slot ----

void BattleItemSlotListItem::ctor()
{
    MXListItem::ctor();
    // The ItemSlot is created here rather than loaded, as its field is registered as not
    // serialized; the methods below still check it for null.
    m_itemSlot = objrt::New<ItemSlot>();
}

void BattleItemSlotListItem::InitItem(VE::Vector3 startPos, int32_t index, int32_t totalCreatedItem,
                                      int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    // PopulateData looks up the inventory by m_slotInt, so the index must be stored before it
    // runs, here and in UpdateItem.
    m_slotInt = index;
    MXListItem::InitItem(startPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    PopulateData();
}

void BattleItemSlotListItem::UpdateItem(int32_t index)
{
    m_slotInt = index;
    PopulateData();
    MXListItem::UpdateItem(index);
}

void BattleItemSlotListItem::PopulateData()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // With no player the item is null as well, so the slot is shown empty.
    Ref<Item> item = player ? player->GetItemFromBattleInventoryAtIndex(m_slotInt) : nullptr;
    if (!item)
    {
        EmptyItemFromSlot();
        return;
    }
    Ref<MItemMaterial> record = item->getMetaItem();
    // A negative stack size is raised to 0, because std::clamp below needs its upper bound to be
    // no lower than its lower one.
    const int32_t stack = record ? std::max(record->get_StackCount(), 0) : 0;
    // The shown count is limited to one stack: with a stack size of 5, an amount of 12 shows 5 and
    // an amount of 3 shows 3. A result of 0 makes LoadItemToSlot empty the slot.
    LoadItemToSlot(record, std::clamp(item->amount, 0, stack));
}

void BattleItemSlotListItem::LoadItemToSlot(Ref<MItemMaterial> itemData, int32_t itemCount)
{
    if (!itemData || !m_itemSlot)
        return;
    if (itemCount <= 0)
    {
        EmptyItemFromSlot();
        return;
    }
    Ref<String> id = objrt::fmt::ToString(itemData->get_ID());
    // The same string is passed for both of the first two arguments; m_itemId is later read back
    // from the slot to tell which item a tap means.
    m_itemSlot->setItemSlot(id, id, itemCount, true);
    // After the tutorial the arrow starts on slot 0. Before that it points at the item with id
    // 10008, whichever slot holds it. Once the player taps, SetSelected moves it.
    const bool arrow = TutorialService::isTutorialCompleted() ? m_slotInt == 0 : itemData->get_ID() == 10008u;
    if (arrow)
        m_itemSlot->ShowArrowIndicator();
    else
        m_itemSlot->HideArrowIndicator();
}

void BattleItemSlotListItem::EmptyItemFromSlot()
{
    if (!m_itemSlot)
        return;
    m_itemSlot->setItemSlot(String::NewUtf8(""), String::NewUtf8(""), 0, false);
    // Runs after setItemSlot, so the slot's objects end up disabled whatever that call did to
    // them.
    m_itemSlot->SetAllObjectEnable(false);
}

// Reports the tap and leaves the visible changes to the event's subscribers. An empty slot sends
// nothing, and during the tutorial neither does an item other than the tutorial one.
void BattleItemSlotListItem::onEquipSlotClicked()
{
    const std::string id = IdOf(m_itemSlot);
    if (id.empty())
        return;
    if (!TutorialService::isTutorialCompleted() && id != BattleItemLayerHandler::kTutorialItem)
        return;
    // The arguments are {slot index, item id}. The row needs only the first, while the layer
    // refuses an array shorter than two, so the order and the length must stay as they are.
    Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(2);
    (*args)[0] = objrt::Box(m_slotInt);
    (*args)[1] = String::NewUtf8(id);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnBattleItemSlotSelected, args);
    // The event has returned by now, so the layer has already updated the flags of the slots it
    // knows; this keeps the tapped slot marked even with no layer listening.
    m_selected = true;
}

// Moves the arrow alone. The m_selected flag and the indicator object are set by the layer.
void BattleItemSlotListItem::SetSelected(bool selected)
{
    if (!m_itemSlot)
        return;
    if (selected)
        m_itemSlot->ShowArrowIndicator();
    else
        m_itemSlot->HideArrowIndicator();
}

// ---- the slot row ----

void BattleItemSlotListHandler::Init()
{
    // Both counts are the same, so the list creates as many items as it has slots. The item size
    // includes the gap: a width of 90 and a gap of 10 give 100.
    CreateList(m_numberOfItemSlot, m_numberOfItemSlot, m_widthSize + m_gap, static_cast<ListType>(0), false);
}

void BattleItemSlotListHandler::RefreshListContent(int32_t index)
{
    // Ignores an index outside the created items: with 4 items, 0 to 3 are refreshed, while -1 and
    // 4 do nothing.
    if (!m_createdItems || index < 0 || index >= m_createdItems->get_Count())
        return;
    MXList::RefreshListContent(index);
}

void BattleItemSlotListHandler::OnEnable()
{
    // The delegate is made once and kept, so that OnDisable removes the very one that was added
    // and repeated enabling does not build new ones.
    if (!m_selectedHandler)
        m_selectedHandler = objrt::NewDelegate<UlviAction>(this, &BattleItemSlotListHandler::OnItemSelected);
    objrt::AddHandler(BattleItemSlotListItem::S().OnBattleItemSlotSelected, m_selectedHandler);
}

void BattleItemSlotListHandler::OnDisable()
{
    // The event is static and outlives this object, so a handler left on it would still be called
    // after the row is disabled.
    objrt::RemoveHandler(BattleItemSlotListItem::S().OnBattleItemSlotSelected, m_selectedHandler);
}

void BattleItemSlotListHandler::OnItemSelected(Args param)
{
    if (!param || param->Length() < 1 || !m_createdItems)
        return;
    const int32_t index = objrt::Unbox<int32_t>((*param)[0]);
    // Visits all the created items, not just the tapped one, because the arrow must also be hidden
    // on the slot that had it before.
    for (int32_t i = 0; i < m_createdItems->get_Count(); ++i)
        if (Ref<VE::GameObject> object = m_createdItems->get_Item(i); Alive(object))
            if (Ref<BattleItemSlotListItem> slot = object->GetComponent<BattleItemSlotListItem>())
                slot->SetSelected(i == index);
}

// ---- the layer ----

void BattleItemLayerHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    m_selectedItemMetaID = String::NewUtf8("");
}

void BattleItemLayerHandler::OnEnable()
{
    if (!m_clickedHandler)
        m_clickedHandler = objrt::NewDelegate<UlviAction>(this, &BattleItemLayerHandler::onBattleItemClicked);
    // This is the same event the row listens to. The two handlers touch different things, so
    // neither depends on the other having run first.
    objrt::AddHandler(BattleItemSlotListItem::S().OnBattleItemSlotSelected, m_clickedHandler);
}

void BattleItemLayerHandler::OnDisable()
{
    objrt::RemoveHandler(BattleItemSlotListItem::S().OnBattleItemSlotSelected, m_clickedHandler);
}

// Builds the row, clears the labels and preselects a slot. If nothing qualifies, the labels keep
// this cleared text.
void BattleItemLayerHandler::Init()
{
    // Must come before the search below, which walks the items this call creates.
    if (Alive(m_battleItemSlotListHandler))
        m_battleItemSlotListHandler->Init();
    if (Alive(m_labelItemName))
        m_labelItemName->set_text(String::NewUtf8(""));
    if (Alive(m_labelItemDesc))
        m_labelItemDesc->set_text(String::NewUtf8(""));
    if (!Alive(m_battleItemSlotListHandler) || !m_battleItemSlotListHandler->m_createdItems)
        return;
    const bool tutorial = !TutorialService::isTutorialCompleted();
    for (const Ref<VE::GameObject>& object : *m_battleItemSlotListHandler->m_createdItems)
    {
        Ref<BattleItemSlotListItem> slot = Alive(object) ? object->GetComponent<BattleItemSlotListItem>() : nullptr;
        if (!slot)
            continue;
        const std::string id = IdOf(slot->m_itemSlot);
        if (id.empty())
            continue;
        // After the tutorial the first slot with an item wins: if slot 0 is empty and slots 1 and
        // 2 are filled, slot 1 is taken. During the tutorial the search goes on until it meets the
        // tutorial item.
        if (!tutorial || id == kTutorialItem)
        {
            SetCurrentItemSelected(slot);
            break;
        }
    }
}

void BattleItemLayerHandler::onBattleItemClicked(Args param)
{
    // Both the index and the id are read below, so a shorter array is dropped before the current
    // selection changes.
    if (!param || param->Length() < 2)
        return;
    const int32_t index = objrt::Unbox<int32_t>((*param)[0]);
    m_selectedItemMetaID = (*param)[1].As<String>();
    if (Alive(m_battleItemSlotListHandler) && m_battleItemSlotListHandler->m_createdItems)
        for (const Ref<VE::GameObject>& object : *m_battleItemSlotListHandler->m_createdItems)
            if (Ref<BattleItemSlotListItem> slot = Alive(object) ? object->GetComponent<BattleItemSlotListItem>() : nullptr)
            {
                // One pass marks the tapped slot and unmarks the others, which leaves one slot
                // selected as long as the indexes are unique.
                const bool chosen = slot->GetIndex() == index;
                Show(slot->m_selectedIndicateObj, chosen);
                slot->m_selected = chosen;
            }
    setItemDesc();
}

// Marks the given slot without unmarking any other; onBattleItemClicked is the method that moves a
// selection. The id is stored before setItemDesc, which reads it from the field.
void BattleItemLayerHandler::SetCurrentItemSelected(Ref<BattleItemSlotListItem> slot)
{
    if (!slot)
        return;
    Show(slot->m_selectedIndicateObj, true);
    slot->m_selected = true;
    m_selectedItemMetaID = String::NewUtf8(IdOf(slot->m_itemSlot));
    setItemDesc();
}

void BattleItemLayerHandler::setItemDesc()
{
    // An absent id and one that ParseItemId does not accept both end as no value, and the labels
    // then keep the text they had.
    const std::optional<uint32_t> id =
        m_selectedItemMetaID ? ItemSlot::ParseItemId(objrt::ToUtf8(m_selectedItemMetaID)) : std::nullopt;
    if (!id)
        return;
    Ref<LocalizationService> names = UlviBase::Service::Get<LocalizationService>();
    if (!names)
        return;
    if (Alive(m_labelItemName))
        names->SetLocalizedItemName(m_labelItemName, *id, true);
    if (Alive(m_labelItemDesc))
        names->SetLocalizedItemDescription(m_labelItemDesc, *id, true);
}

void BattleItemLayerHandler::onCloseBtnClicked()
{
    // The popup is closed before the event is raised, so subscribers run after the close call.
    // They receive an empty array rather than null.
    UlviBase::Service::Get<PopupService>()->CloseTopestPopup(true);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnBattleItemLayerClosed, objrt::Array<Ref<System::Object>>::New(0));
}
}

using namespace objrt::attrs;

// The string names bind the members for lookup by name, so they must be kept when a C++ member is
// renamed.
OBJRT_REGISTER(game::BattleItemSlotListItem, "", "BattleItemSlotListItem")
{
    using T = game::BattleItemSlotListItem;
    c.StaticField("OnBattleItemSlotSelected", &T::Statics::OnBattleItemSlotSelected, Public);
    c.Field("m_battleItemBtnObj", &T::m_battleItemBtnObj, Public);
    c.Field("m_selectedIndicateObj", &T::m_selectedIndicateObj, Public);
    c.Field("m_itemSlot", &T::m_itemSlot, Public | NotSerialized);
    // The index and the flag are set again as the slot is initialized and tapped, so they are not
    // serialized.
    c.Field("m_slotInt", &T::m_slotInt, Private | NotSerialized);
    c.Field("m_selected", &T::m_selected, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitItem", &T::InitItem, Public);
    c.Method("UpdateItem", &T::UpdateItem, Public);
    c.Method("onEquipSlotClicked", &T::onEquipSlotClicked, Public);
    c.Method("SetSelected", &T::SetSelected, Public);
    c.Method("PopulateData", &T::PopulateData, Public);
    c.Method("LoadItemToSlot", &T::LoadItemToSlot, Public);
    c.Method("EmptyItemFromSlot", &T::EmptyItemFromSlot, Public);
    c.Property("battleItemButton", &T::get_battleItemButton, nullptr, Public);
    c.Property("getSelectedIndicator", &T::get_getSelectedIndicator, nullptr, Public);
    c.Property("ItemSlot", &T::get_ItemSlot, &T::set_ItemSlot, Public);
    c.Property("isSelected", &T::get_isSelected, &T::set_isSelected, Public);
}

OBJRT_REGISTER(game::BattleItemSlotListHandler, "", "BattleItemSlotListHandler")
{
    using T = game::BattleItemSlotListHandler;
    // These three public fields set the row's layout and are read when Init creates the list, so a
    // later change needs another Init to take effect.
    c.Field("m_numberOfItemSlot", &T::m_numberOfItemSlot, Public);
    c.Field("m_widthSize", &T::m_widthSize, Public);
    c.Field("m_gap", &T::m_gap, Public);
    c.Field("m_selectedHandler", &T::m_selectedHandler, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Init", &T::Init, Public);
    c.Method("Refresh", &T::Refresh, Public);
    c.Method("RefreshListContent", &T::RefreshListContent, Public);
    c.Method("OnItemSelected", &T::OnItemSelected, Public);
    c.Property("getCreatedItems", &T::get_getCreatedItems, nullptr, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
}

OBJRT_REGISTER(game::BattleItemLayerHandler, "", "BattleItemLayerHandler")
{
    using T = game::BattleItemLayerHandler;
    c.StaticField("OnBattleItemLayerClosed", &T::Statics::OnBattleItemLayerClosed, Public);
    c.Field("m_battleItemSlotListHandler", &T::m_battleItemSlotListHandler, Public);
    c.Field("m_labelItemDesc", &T::m_labelItemDesc, Public);
    c.Field("m_labelItemName", &T::m_labelItemName, Public);
    // Run-time state: the id follows the current selection, and the delegate is made on the first
    // OnEnable.
    c.Field("m_selectedItemMetaID", &T::m_selectedItemMetaID, Private | NotSerialized);
    c.Field("m_clickedHandler", &T::m_clickedHandler, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("onCloseBtnClicked", &T::onCloseBtnClicked, Public);
    c.Method("onBattleItemClicked", &T::onBattleItemClicked, Public);
    c.Method("SetCurrentItemSelected", &T::SetCurrentItemSelected, Public);
    c.Method("setItemDesc", &T::setItemDesc, Public);
    c.Property("GetItemSlotList", &T::get_GetItemSlotList, nullptr, Public);
}
