/*
 * Shows one slot of the storehouse grid, either an item stack or an equipment stack, and reacts to
 * taps and holds on it. The grid hands over the entry list through SetData, then InitItem or
 * UpdateItem passes an index to PopulateData, which picks the kind and ends in ShowStack.
 * ShowStack remembers the id and amount last drawn so that a refill with the same stack does
 * little work. Taps and tooltips go back to the list through m_currentIndex. Tooltip events are
 * static and reach every enabled cell, so each handler first compares the pressed object with its
 * own.
 */
#include "game/screens/village/ItemScrollListItem.h"

#include "game/screens/village/ItemHouseLayerHandler.h"

#include "api/Physics.h"
#include "game/base/Alive.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/ui/MorvaPopupTooltip.h"
#include "game/ui/PopupService.h"
#include "game/ui/TooltipPopupHandler.h"
#include "game/ui/UIEquipTooltipHandler.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// Lets callers pass widgets that are unset or already destroyed; those are skipped.
template <class C> void Show(const Ref<C>& component, bool shown)
{
    if (Alive(component))
        component->get_gameObject()->SetActive(shown);
}
} // namespace

void ItemScrollListItem::SetData(Ref<ListRecycling::Data> data)
{
    // Null data, an empty array or a null first element all clear the list, and the next
    // PopulateData then hides the cell.
    m_dataList = data && data->Length() > 0 && (*data)[0] ? (*data)[0].As<Entries>() : nullptr;
}

// SetData has to come first, as the content is read from the list at the end of this call.
void ItemScrollListItem::InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow,
                                  int32_t dataCount, int32_t widthGap, int32_t heightGap, ListType listType, bool loop)
{
    get_gameObject()->set_name(ListRecycling::IndexName(index));
    MultiDimensionListItem::InitItem(startPos, index, poolRows, itemsPerRow, dataCount, widthGap, heightGap, listType,
                                     loop);
    PopulateData(index);
}

void ItemScrollListItem::UpdateItem(int32_t index)
{
    MultiDimensionListItem::UpdateItem(index);
    PopulateData(index);
}

void ItemScrollListItem::PopulateData(int32_t index)
{
    if (!m_dataList || index < 0 || index >= m_dataList->get_Count())
    {
        // Indexes past the end occur when a row has more cells than there are entries left. The
        // cell is hidden and its collider switched off, and m_currentIndex is not changed.
        SetActiveItem(false);
        return;
    }
    // ShowStack shows what the stack needs (the title stays hidden): showing every
    // part first would switch the title on and off again at every refill.
    Ref<ItemHouseInventItemData> entry = m_dataList->get_Item(index);
    // A null entry takes the equipment branch too, where the missing stack hides the cell.
    if (entry && entry->isItem)
        PopulateItemData(index);
    else
        PopulateEquipmentData(index);
    m_currentIndex = index;
}

// Hiding does not reset m_shownIconId or m_shownAmount. The texts and the icon stay on the hidden
// widgets, so if the same stack comes back ShowStack can switch them on without redrawing.
void ItemScrollListItem::SetActiveItem(bool active)
{
    Show(m_itemTitleLabel, active);
    Show(m_itemQtyLabel, active);
    Show(m_ImageObj, active);
    if (Ref<VE::BoxCollider> box = GetComponent<VE::BoxCollider>(); Alive(box))
        box->set_enabled(active);
}

// Draws a stack of either kind, comparing it with what the cell drew last. If id 7 with amount 3
// is followed by id 7 with amount 5, only the quantity text is rewritten; if id 8 follows, title,
// icon and quantity are all redone. The parts SetActiveItem may have hidden are switched on again
// in every case, apart from the title.
void ItemScrollListItem::ShowStack(uint32_t id, int32_t amount, int32_t rarity, bool hasRecord)
{
    // A refill mostly shows a cell its stack again: the texts and the icon it already
    // shows are left as they are.
    const bool sameStack = id != 0 && id == m_shownIconId && Alive(m_ImageObj);
    // Id 0 never counts as the same stack, because 0 in m_shownIconId means that no icon is set.
    if (Ref<VE::BoxCollider> box = GetComponent<VE::BoxCollider>(); Alive(box))
        box->set_enabled(true);
    if (Alive(m_itemTitleLabel))
    {
        if (!sameStack)
        {
            m_itemTitleLabel->set_text(String::NewUtf8(std::to_string(id)));
            VantaExtensions::GeneralExtensions::ConstraintSize(m_itemTitleLabel, 0, 0);
        }
        // The title holds the numeric id and is kept hidden, even after its text is written.
        m_itemTitleLabel->get_gameObject()->SetActive(false);
    }
    Show(m_ImageObj, true);
    // Without a record the stars stay as they are, which lets the amount setters below pass a
    // rarity of 0 without wiping them.
    if (hasRecord && Alive(m_itemStarControl))
        m_itemStarControl->SetRarity(rarity, true);
    // The id is remembered only if the icon was set. After a failure 0 is stored, so the next
    // refill tries again.
    if (!sameStack)
        m_shownIconId = MorvaCommon::SetItemIconTexture(m_ImageObj, id, false) ? id : 0;
    if (!Alive(m_itemQtyLabel))
        return;
    // An amount of 0 or less hides the label but leaves m_shownAmount matching the text still on
    // it. For one stack going 3, 0, 3 the last step just shows the label again, and its text
    // already reads 3.
    if (amount > 0)
    {
        m_itemQtyLabel->get_gameObject()->SetActive(true);
        if (!sameStack || amount != m_shownAmount)
        {
            m_itemQtyLabel->set_text(String::NewUtf8(std::to_string(amount)));
            VantaExtensions::GeneralExtensions::ConstraintSize(m_itemQtyLabel, 0, 0);
        }
        m_shownAmount = amount;
    }
    else
        m_itemQtyLabel->get_gameObject()->SetActive(false);
}

// A missing stack hides the cell, but a stack without a record is still shown with its icon and
// amount; only the stars are left untouched.
void ItemScrollListItem::PopulateItemData(int32_t index)
{
    Ref<ItemHouseInventItemData> entry = m_dataList->get_Item(index);
    Ref<Item> stack = entry ? entry->itemData : nullptr;
    if (!stack)
    {
        SetActiveItem(false);
        return;
    }
    Ref<MItemMaterial> record = stack->getMetaItem();
    ShowStack(stack->itemId, stack->amount, record ? record->get_Rarity() : 0, record != nullptr);
}

void ItemScrollListItem::PopulateEquipmentData(int32_t index)
{
    Ref<ItemHouseInventItemData> entry = m_dataList->get_Item(index);
    Ref<Equipment> stack = entry ? entry->equipData : nullptr;
    if (!stack)
    {
        SetActiveItem(false);
        return;
    }
    // Equipment has its own record type and id field; from here on it is drawn exactly like an
    // item.
    Ref<MItemEquipment> record = stack->GetMetaEquipment();
    ShowStack(stack->equipmentId, stack->amount, record ? record->get_Rarity() : 0, record != nullptr);
}

// Goes through the whole of ShowStack, so passing an item with another id changes the icon as well
// as the amount. The entry in the list is not touched.
void ItemScrollListItem::SetItemAmount(Ref<Item> item)
{
    if (Alive(m_itemQtyLabel) && item)
        ShowStack(item->itemId, item->amount, 0, false);
}

void ItemScrollListItem::SetEquipmentAmount(Ref<Equipment> equipment)
{
    if (Alive(m_itemQtyLabel) && equipment)
        ShowStack(equipment->equipmentId, equipment->amount, 0, false);
}

void ItemScrollListItem::onItemisClicked()
{
    // The index is checked again at tap time, since SetData may have put in a shorter list after
    // the cell was last filled.
    if (!m_dataList || m_currentIndex < 0 || m_currentIndex >= m_dataList->get_Count())
        return;
    Ref<ItemHouseInventItemData> entry = m_dataList->get_Item(m_currentIndex);
    if (!entry)
        return;
    // The grid's slots are rewritten by the next refill: the popups get a copy.
    if (entry->isItem)
    {
        Ref<Item> slot = entry->itemData ? entry->itemData->Clone() : nullptr;
        // The amount is written onto the copy explicitly, so it is right whether or not Clone
        // carries it over.
        if (slot)
            slot->amount = entry->itemData->amount;
        // If the entry has no item data the event is still raised, with null in slot 0, so
        // handlers have to check it.
        auto args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = slot;
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnItemHouseItemClicked, args);
    }
    else if (Ref<PopupService> popups = Popups())
    {
        Ref<Equipment> slot = entry->equipData ? entry->equipData->Clone() : nullptr;
        if (slot)
            slot->amount = entry->equipData->amount;
        // Equipment raises no event; its copy goes straight to the sell popup, and it may be null
        // when the entry has no equipment data.
        popups->ShowSellEquipPopup(slot);
    }
}

void ItemScrollListItem::OnShowItemTooltip(Args param)
{
    // Set before the pressed object is compared, so any press raises the flag in every enabled
    // cell. On its own it does not mean that this cell's tooltip is open, which is why the release
    // and drag handlers compare the object too.
    isToolTipShown = true;
    Ref<VE::GameObject> pressed = param && param->Length() > 0 ? (*param)[0].As<VE::GameObject>() : nullptr;
    if (pressed != get_gameObject() || !m_dataList || m_currentIndex < 0 || m_currentIndex >= m_dataList->get_Count())
        return;
    Ref<ItemHouseInventItemData> entry = m_dataList->get_Item(m_currentIndex);
    Ref<PopupService> popups = Popups();
    if (!entry || !popups)
        return;
    // The tooltip reads the live entry instead of a copy. An entry marked as an item but lacking
    // item data falls through to the equipment check.
    if (entry->isItem && entry->itemData)
    {
        if (Ref<TooltipPopupHandler> tooltip = popups->get_TooltipPopup(); Alive(tooltip))
            tooltip->ShowToolTip(entry->itemData->itemId, entry->itemData->amount, 40.0f);
    }
    else if (entry->equipData)
    {
        if (Ref<UIEquipTooltipHandler> tooltip = popups->get_UIEquipTooltipPopup(); Alive(tooltip))
            tooltip->ShowTooltip(entry->equipData);
    }
}

void ItemScrollListItem::OnHideItemTooltip(Args param)
{
    Ref<VE::GameObject> pressed = param && param->Length() > 0 ? (*param)[0].As<VE::GameObject>() : nullptr;
    // Only the pressed cell gets past this line and clears its flag; the others keep theirs
    // raised.
    if (!isToolTipShown || pressed != get_gameObject())
        return;
    if (Ref<PopupService> popups = Popups())
    {
        // Both tooltip kinds are looked up and destroyed, so it does not matter which one the
        // press opened.
        if (Ref<VE::GameObject> tip = popups->get_TooltipPopupObject(); Alive(tip))
            VE::Object::Destroy(tip);
        if (Ref<VE::GameObject> tip = popups->get_UIEquipTooltipObject(); Alive(tip))
            VE::Object::Destroy(tip);
    }
    isToolTipShown = false;
}

void ItemScrollListItem::OnItemHoldReleased(Args param)
{
    // A hold released on this row opens the item's description while the row still knows its
    // tooltip was shown; then the tooltip goes as after a drag.
    Ref<VE::GameObject> pressed = param && param->Length() > 0 ? (*param)[0].As<VE::GameObject>() : nullptr;
    if (isToolTipShown && pressed == get_gameObject())
        OpenItemDescription();
    OnHideItemTooltip(param);
}

void ItemScrollListItem::OpenItemDescription()
{
    if (!m_dataList || m_currentIndex < 0 || m_currentIndex >= m_dataList->get_Count())
        return;
    Ref<ItemHouseInventItemData> entry = m_dataList->get_Item(m_currentIndex);
    Ref<PopupService> popups = Popups();
    // Equipment has no description popup. These checks come before CreateUiLayer so that no empty
    // layer is opened for an entry that cannot be shown.
    if (!entry || !entry->isItem || !entry->itemData || !popups)
        return;
    Ref<VE::GameObject> layer = popups->CreateUiLayer(String::NewUtf8("ItemDescPopupLayer"), false);
    Ref<ItemDescPopupLayerHandler> popup =
        Alive(layer) ? layer->GetComponentInChildren<ItemDescPopupLayerHandler>() : Ref<ItemDescPopupLayerHandler>(nullptr);
    // The layer may be missing or have no handler among its children; then there is nothing to
    // fill.
    if (!Alive(popup))
        return;
    // The popup keeps its own copy: the grid's slots are rewritten by the next refill.
    Ref<Item> slot = entry->itemData->Clone();
    slot->amount = entry->itemData->amount;
    // The storehouse screen is searched for among the cell's parents and handed over with the
    // copy.
    popup->initPopupWithData(slot, GetComponentInParent<ItemHouseLayerHandler>());
}

// Press shows the tooltip, drag only hides it, and release goes through OnItemHoldReleased, which
// may open the description before hiding. New delegates are made on each enable, so every enable
// must be paired with OnDisable before the fields are overwritten.
void ItemScrollListItem::OnEnable()
{
    Ref<ItemScrollListItem> self(this);
    m_onShowTooltip = objrt::NewDelegate<UlviAction>(self, &ItemScrollListItem::OnShowItemTooltip);
    m_onHideTooltip = objrt::NewDelegate<UlviAction>(self, &ItemScrollListItem::OnHideItemTooltip);
    m_onHoldReleased = objrt::NewDelegate<UlviAction>(self, &ItemScrollListItem::OnItemHoldReleased);
    objrt::AddHandler(MorvaPopupTooltip::S().OnTooltipPressEvent, m_onShowTooltip);
    objrt::AddHandler(MorvaPopupTooltip::S().OnTooltipReleaseEvent, m_onHoldReleased);
    objrt::AddHandler(MorvaPopupTooltip::S().OnTooltipDragEvent, m_onHideTooltip);
    MultiDimensionListItem::OnEnable();
}

// The events are static and outlive the cell: without this a hidden cell would go on answering
// presses. The fields must still hold the delegates that OnEnable added.
void ItemScrollListItem::OnDisable()
{
    objrt::RemoveHandler(MorvaPopupTooltip::S().OnTooltipPressEvent, m_onShowTooltip);
    objrt::RemoveHandler(MorvaPopupTooltip::S().OnTooltipReleaseEvent, m_onHoldReleased);
    objrt::RemoveHandler(MorvaPopupTooltip::S().OnTooltipDragEvent, m_onHideTooltip);
    MultiDimensionListItem::OnDisable();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::ItemHouseInventItemData, "", "ItemHouseInventItemData")
{
    using T = game::ItemHouseInventItemData;
    c.Field("isItem", &T::isItem, Public);
    c.Field("itemData", &T::itemData, Public);
    c.Field("equipData", &T::equipData, Public);
    // The constructor is overloaded, so each cast picks the overload whose address is registered.
    c.Ctor(static_cast<void (T::*)()>(&T::ctor));
    c.Ctor(static_cast<void (T::*)(bool, objrt::Ref<game::Item>, objrt::Ref<game::Equipment>)>(&T::ctor));
}

OBJRT_REGISTER(game::ItemScrollListItem, "", "ItemScrollListItem")
{
    using T = game::ItemScrollListItem;
    c.StaticField("OnItemHouseItemClicked", &T::Statics::OnItemHouseItemClicked, Public);
    c.Field("m_itemTitleLabel", &T::m_itemTitleLabel, Public);
    c.Field("m_itemQtyLabel", &T::m_itemQtyLabel, Public);
    c.Field("m_ImageObj", &T::m_ImageObj, Public);
    c.Field("m_spriteBg", &T::m_spriteBg, Public);
    c.Field("m_itemStarControl", &T::m_itemStarControl, Public);
    c.Field("m_dataList", &T::m_dataList, Private | NotSerialized);
    c.Field("isToolTipShown", &T::isToolTipShown, Private | NotSerialized);
    // The remembered id and amount describe what the widgets show at run time, so they are kept
    // out of serialization together with the delegates.
    c.Field("m_shownIconId", &T::m_shownIconId, Private | NotSerialized);
    c.Field("m_shownAmount", &T::m_shownAmount, Private | NotSerialized);
    c.Field("m_onShowTooltip", &T::m_onShowTooltip, Private | NotSerialized);
    c.Field("m_onHideTooltip", &T::m_onHideTooltip, Private | NotSerialized);
    c.Field("m_onHoldReleased", &T::m_onHoldReleased, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("PopulateData", &T::PopulateData, Public);
    c.Method("SetActiveItem", &T::SetActiveItem, Public);
    c.Method("onItemisClicked", &T::onItemisClicked, Public);
    c.Method("OnShowItemTooltip", &T::OnShowItemTooltip, Public);
    c.Method("OnHideItemTooltip", &T::OnHideItemTooltip, Public);
    c.Method("OnItemHoldReleased", &T::OnItemHoldReleased, Public);
    c.Method("OnEnable", &T::OnEnable, Family);
    c.Method("OnDisable", &T::OnDisable, Family);
}
