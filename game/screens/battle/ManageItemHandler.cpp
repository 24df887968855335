/*
 * Lets the player pick a potion for one battle slot and puts it into the battle inventory.
 * InitPopupwithData stores the slot, and PopulateData collects the potions and hands the list an
 * array of potion table and slot number, which a row unpacks in SetData. Rows fill themselves by
 * index as they are created or updated. A tap on an enabled row raises the static onItemIsSelected
 * event; OnItemSelected answers it, works out the amount, passes it through AddItemToSlot to
 * AddItemAndDisplayAnimation and ends in OnCancelClicked, which tells listeners and closes the
 * layer.
 */
#include "game/screens/battle/ManageItemHandler.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/ui/lists/ItemSlot.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "game/widgets/UITweener.h"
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
// The record type that PopulateData lets into the list; items of other types are left out.
constexpr int32_t kPotionType = 1;

Ref<String> Txt(const char* text)
{
    return String::NewUtf8(text);
}

void Keyed(const Ref<UILabel>& label, const char* key)
{
    if (Alive(label))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, Txt(key), true, nullptr);
}

void ShowRemoveFailed()
{
    UlviBase::Service::Get<PopupService>()->ShowGeneralInfoPopup(
        Txt("Remove Fail"), Txt("Unable to remove from battle inventory"), Txt(""), false, nullptr, false);
}
}

// ---- the list ----

void ManageItemListHandler::ctor()
{
    UIObjectList::ctor();
    m_displaySizeHeight = 90;
    m_gapSizeHeight = 50;
}

// Needs SetData to have run: without data no list is built. Each row takes its height plus the
// gap, which with the constructor's values is 90 + 50 = 140. A missing potion table gives a list
// of 0 rows.
void ManageItemListHandler::Init()
{
    if (!m_data || m_data->Length() < 1)
        return;
    Ref<ManageItemListItem::PotionTable> table = (*m_data)[0].As<ManageItemListItem::PotionTable>();
    CreateList(m_displayCount, table ? table->get_Count() : 0, m_displaySizeHeight + m_gapSizeHeight, ListType::Vertical,
               false);
}

void ManageItemListItem::ctor()
{
    UIObjectListItem::ctor();
    m_selectIdx = -1;
}

void ManageItemListItem::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                                  int32_t itemSize, ListType listType, bool loop)
{
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    m_dataIndex = index;
    populateDataToItem(index);
}

// Rows are addressed by position but the table is keyed by ID, so its values are copied to a list
// in enumeration order. Fewer than two elements leave the old data in place. The row's widgets do
// not change until InitItem or UpdateItem fills them.
void ManageItemListItem::SetData(Ref<ListRecycling::Data> data)
{
    if (!data || data->Length() < 2)
        return;
    m_potionItemTable = (*data)[0].As<PotionTable>();
    m_currentSelectedSlot = objrt::Unbox<int32_t>((*data)[1]);
    m_potionItemList = objrt::New<PotionList>();
    if (m_potionItemTable)
        for (auto entry : *m_potionItemTable)
            m_potionItemList->Add(entry.value);
}

void ManageItemListItem::UpdateItem(int32_t index)
{
    m_dataIndex = index;
    populateDataToItem(index);
    UIObjectListItem::UpdateItem(index);
}

// Fills the row from one potion record and decides whether it can be tapped. A bad index or
// missing data returns before anything changes, so the row keeps its former texts and disabled
// state.
void ManageItemListItem::populateDataToItem(int32_t index)
{
    if (!m_potionItemTable || !m_potionItemList || index < 0 || index >= m_potionItemList->get_Count())
        return;
    Ref<MItemMaterial> record = m_potionItemList->get_Item(index);
    if (!record)
        return;
    const uint32_t id = record->get_ID();
    if (Ref<LocalizationService> names = UlviBase::Service::Get<LocalizationService>())
    {
        if (Alive(m_labelName))
            names->SetLocalizedItemName(m_labelName, id, true);
        if (Alive(m_labelDesc))
            names->SetLocalizedItemDescription(m_labelDesc, id, true);
    }
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    int32_t owned = 0;
    if (player && player->item_inventory && player->item_inventory->get_Count() > 0)
        if (Ref<Item> held = player->GetItemFromInventory(id))
            owned = held->amount;
    if (Alive(m_valueCount))
    {
        m_valueCount->set_text(objrt::fmt::ToString(owned));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_valueCount, 0, 0);
    }
    if (Alive(m_ImageObj))
        MorvaCommon::SetItemIconTexture(m_ImageObj, id, false);
    if (Alive(m_selectedBgObj))
    {
        // This background marks alternate rows, not a selection: rows 1, 3 and 5 show it, rows 0,
        // 2 and 4 do not. The index cannot be negative here, so the remainder is 0 or 1.
        const bool odd = index % 2 == 1;
        m_selectedBgObj->SetActive(odd);
        if (odd)
            if (Ref<UISprite> sprite = m_selectedBgObj->GetComponent<UISprite>())
                VantaExtensions::GeneralExtensions::SetSprite(sprite, Txt("list_divider"), true, 0);
    }
    // A potion already in the battle inventory can only be topped up in the slot that holds it.
    // With slot 2 being filled and a stack size of 10, a potion in slot 2 with 6 stays enabled,
    // with 10 it is disabled, and in slot 0 it is disabled whatever its amount.
    bool disabled = false;
    if (player)
        if (Ref<String> key = player->GetItemIndexFromBattleInventory(id))
        {
            if (objrt::ToUtf8(key) == std::to_string(m_currentSelectedSlot))
            {
                Ref<Item> inSlot = player->GetItemFromBattleInventoryAtIndex(m_currentSelectedSlot);
                disabled = inSlot && inSlot->amount >= record->get_StackCount();
            }
            else
                disabled = true;
        }
    m_isDisabled = disabled;
    if (Alive(m_disabledOverlay))
        m_disabledOverlay->SetActive(disabled);
    SetItemOpacity(disabled);
}

// The alpha is set for enabled rows too, because a reused row may have been dimmed for its former
// entry and has to return to full opacity. The zero duration makes the tween a jump, not a fade.
void ManageItemListItem::SetItemOpacity(bool isDisabled)
{
    const float alpha = isDisabled ? 0.3f : 1.0f;
    auto fade = [alpha](const Ref<VE::Component>& widget) {
        if (Alive(widget))
            TweenAlpha::Begin(widget->get_gameObject(), 0.0f, alpha);
    };
    fade(m_valueCount);
    fade(m_labelName);
    fade(m_labelDesc);
    fade(m_ImageObj);
}

void ManageItemListItem::OnThisItemSelected()
{
    if (m_isDisabled)
        return;
    // With no potions the event carries one argument, which OnItemSelected ignores because it asks
    // for two.
    if (!m_potionItemList || m_potionItemList->get_Count() == 0)
    {
        Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = objrt::Box(m_dataIndex);
        VantaExtensions::DelegateExtensions::InvokeEvent(S().onItemIsSelected, args);
        return;
    }
    if (m_dataIndex < 0 || m_dataIndex >= m_potionItemList->get_Count())
        return;
    Ref<MItemMaterial> record = m_potionItemList->get_Item(m_dataIndex);
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<Item> item = nullptr;
    // Looked up again at the tap, under the ID written as text. If the item is no longer in the
    // main inventory, no event is raised.
    if (record && player && player->item_inventory)
        player->item_inventory->TryGetValue(objrt::fmt::ToString(record->get_ID()), item);
    if (!item)
        return;
    Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(2);
    (*args)[0] = objrt::Box(m_dataIndex);
    (*args)[1] = item;
    VantaExtensions::DelegateExtensions::InvokeEvent(S().onItemIsSelected, args);
}

// ---- the picker ----

void ManageItemHandler::OnEnable()
{
    // The delegate is made once and kept, so that OnDisable removes the same one that was added.
    if (!m_itemSelectedHandler)
        m_itemSelectedHandler = objrt::NewDelegate<UlviAction>(this, &ManageItemHandler::OnItemSelected);
    objrt::AddHandler(ManageItemListItem::S().onItemIsSelected, m_itemSelectedHandler);
}

// The event is static and outlives the picker; without this a disabled picker would still react to
// taps.
void ManageItemHandler::OnDisable()
{
    objrt::RemoveHandler(ManageItemListItem::S().onItemIsSelected, m_itemSelectedHandler);
}

void ManageItemHandler::InitLocalizedText()
{
    Keyed(m_titleLabel, "VILLAGE_MANAGE_ITEM_BATTLE_TEXT");
    Keyed(m_removeAllLabel, "VILLAGE_REMOVEALL_TEXT");
    Keyed(m_refillAllLabel, "VILLAGE_REFILLALL_TEXT");
}

void ManageItemHandler::InitPopupwithData(int32_t selectedSlotIndex)
{
    m_selectedSlotIndex = selectedSlotIndex;
    PopulateData();
}

void ManageItemHandler::PopulateData()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player)
        return;
    Ref<PotionTable> potions = objrt::New<PotionTable>();
    m_potionTable = objrt::New<PotionTable>();
    m_battleInvSlotMap = objrt::New<SlotMap>();
    // The ID as key gives one row per record, even if two inventory entries lead to the same one.
    // With nothing to show the table stays empty, and the list is still set up with 0 rows.
    if (player->item_inventory && player->item_inventory->get_Count() > 0)
        for (auto entry : *player->item_inventory)
            if (entry.value)
                if (Ref<MItemMaterial> record = entry.value->getMetaItem(); record && record->get_Type() == kPotionType)
                    potions->set_Item(objrt::fmt::ToString(record->get_ID()), record);
    m_potionTable = potions;
    if (!Alive(m_manageItemlisthandler))
        return;
    Ref<ListRecycling::Data> data = ListRecycling::Data::New(2);
    (*data)[0] = m_potionTable;
    (*data)[1] = objrt::Box(m_selectedSlotIndex);
    // SetData comes before Init, which reads the row count from that data.
    m_manageItemlisthandler->SetData(data);
    m_manageItemlisthandler->Init();
}

void ManageItemHandler::OnItemSelected(Args param)
{
    if (!param || param->Length() < 2)
        return;
    m_selectedItem = (*param)[1].As<Item>();
    if (m_selectedSlotIndex < 0 || !m_selectedItem)
    {
        OnCancelClicked();
        return;
    }
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<MItemMaterial> record = m_selectedItem->getMetaItem();
    if (!player || !record)
    {
        // No record for the id: AddItemToSlot logs it and the picker closes unchanged.
        AddItemToSlot(m_selectedSlotIndex, objrt::fmt::ToString(m_selectedItem->itemId), 0, true);
        OnCancelClicked();
        return;
    }
    const int32_t stack = record->get_StackCount();
    const int32_t owned = m_selectedItem->amount;
    Ref<Item> inSlot = player->GetItemFromBattleInventoryAtIndex(m_selectedSlotIndex);
    // The amount fills the slot at most to the stack size. With a stack of 10 and 7 owned, a slot
    // that holds 6 of the same potion gets min(7, 10 - 6) = 4; an empty slot or one with another
    // item gets 7, or 10 if 15 are owned. The inner max keeps the upper bound from falling below
    // 0, which std::clamp does not allow.
    int32_t amount;
    if (inSlot && inSlot->itemId == record->get_ID())
        amount = std::min(owned, stack - inSlot->amount);
    else
        amount = std::clamp(owned, 0, std::max(stack, 0));
    AddItemToSlot(m_selectedSlotIndex, objrt::fmt::ToString(record->get_ID()), amount, true);
    OnCancelClicked();
}

// Also the normal end of a selection, so listeners are told of an update even when nothing
// changed. The event is raised before the layer is asked to close.
void ManageItemHandler::OnCancelClicked()
{
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnManageItemLayerUpdated, objrt::Array<Ref<System::Object>>::New(0));
    UlviBase::Service::Get<PopupService>()->CloseLayer(Txt("ManageItemLayerNew"));
}

// The ID only has to be non-empty: the item moved back, with its whole amount, is the one found in
// the slot. That is why AddItemAndDisplayAnimation can pass the ID of the incoming item.
void ManageItemHandler::RemoveItemFromSlot(int32_t slotIndex, Ref<String> slotItemID)
{
    if (!slotItemID || slotItemID->Length() == 0)
        return;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<Item> inSlot = player ? player->GetItemFromBattleInventoryAtIndex(slotIndex) : nullptr;
    if (!inSlot)
        return;
    if (!player->MoveFromBattleIventoryToMainInventory(inSlot->itemId, inSlot->amount))
        ShowRemoveFailed();
}

void ManageItemHandler::AddItemToSlot(int32_t slotIndex, Ref<String> itemID, int32_t amountToAdd, bool replaceItem)
{
    const std::optional<uint32_t> id = itemID ? ItemSlot::ParseItemId(objrt::ToUtf8(itemID)) : std::nullopt;
    // GetItemData takes a signed number, so an ID above 0x7fffffff is refused here, as the cast
    // would turn it negative.
    Ref<MItemMaterial> record = id && *id <= 0x7fffffffu ? GameUtility::GetItemData(static_cast<int32_t>(*id)) : nullptr;
    if (!record)
    {
        D::Error(Txt("Item Data is  NULL !!"), false);
        return;
    }
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player)
        return;
    if (Ref<Item> inSlot = player->GetItemFromBattleInventoryAtIndex(slotIndex); inSlot && inSlot->itemId == record->get_ID())
    {
        // Summed in 64 bits so that two large amounts cannot overflow. With 6 in the slot and a
        // stack of 10, adding 4 gives 10 and goes on, while adding 5 gives 11 and changes nothing.
        // The check covers only the same item; for another one the caller has to bound the amount,
        // as OnItemSelected does.
        const int64_t total = static_cast<int64_t>(amountToAdd) + inSlot->amount;
        if (total <= 0 || total > record->get_StackCount())
            return;
        // A top-up must not send the amount already in the slot back to the main inventory first.
        replaceItem = false;
    }
    AddItemAndDisplayAnimation(record, slotIndex, amountToAdd, 0, replaceItem);
}

void ManageItemHandler::AddItemAndDisplayAnimation(Ref<MItemMaterial> itemData, int32_t slotIndex, int32_t topupAmount,
                                                   int32_t, bool shouldReplaceItem)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player || !itemData)
        return;
    // The present item goes back to the main inventory before the new one takes its slot.
    if (shouldReplaceItem && player->GetItemFromBattleInventoryAtIndex(slotIndex))
        RemoveItemFromSlot(slotIndex, objrt::fmt::ToString(itemData->get_ID()));
    player->AddItemInBattleInventory(itemData->get_ID(), slotIndex, topupAmount);
}

// Shows the amount with a plus sign on a copy of the given label. One duration fades it in, a
// second holds it, a third fades it out, and then the copy is destroyed; a duration of 0.5 makes
// 1.5 seconds in all.
objrt::Coro ManageItemHandler::DisplayTopupAnimation(Ref<VE::GameObject> topupLabelObj, float duration, int32_t amount)
{
    if (!Alive(topupLabelObj))
        co_return;
    if (Ref<UILabel> label = topupLabelObj->GetComponent<UILabel>())
        label->set_text(String::NewUtf8("+ " + std::to_string(amount)));
    Ref<VE::Transform> source = topupLabelObj->get_transform();
    Ref<VE::GameObject> copy =
        VE::Object::Instantiate(topupLabelObj, source->get_position(), source->get_rotation()).As<VE::GameObject>();
    copy->get_transform()->set_parent(source->get_parent());
    copy->get_transform()->set_localScale(source->get_localScale());
    copy->SetActive(true);
    TweenAlpha::Begin(copy, 0.0f, 0.0f);
    TweenAlpha::Begin(copy, duration, 1.0f);
    co_yield objrt::New<VE::WaitForSeconds>(duration);
    co_yield objrt::New<VE::WaitForSeconds>(duration);
    // The copy can be destroyed during a wait, so it is tested after waiting.
    if (Alive(copy))
    {
        TweenAlpha::Begin(copy, 0.0f, 1.0f);
        TweenAlpha::Begin(copy, duration, 0.0f);
    }
    co_yield objrt::New<VE::WaitForSeconds>(duration);
    if (Alive(copy))
        VE::Object::Destroy(copy);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::ManageItemListHandler, "", "ManageItemListHandler")
{
    using T = game::ManageItemListHandler;
    c.Field("m_displaySizeHeight", &T::m_displaySizeHeight, Public);
    c.Field("m_gapSizeHeight", &T::m_gapSizeHeight, Public);
    c.Field("m_displayCount", &T::m_displayCount, Public);
    c.Ctor(&T::ctor);
    c.Method("Init", &T::Init, Public);
}

OBJRT_REGISTER(game::ManageItemListItem, "", "ManageItemListItem")
{
    using T = game::ManageItemListItem;
    c.StaticField("onItemIsSelected", &T::Statics::onItemIsSelected, Public);
    c.Field("m_isSelected", &T::m_isSelected, Private | NotSerialized);
    c.Field("m_selectIdx", &T::m_selectIdx, Private | NotSerialized);
    c.Field("m_selectedBgObj", &T::m_selectedBgObj, Public);
    c.Field("m_labelDesc", &T::m_labelDesc, Public);
    c.Field("m_labelName", &T::m_labelName, Public);
    c.Field("m_valueCount", &T::m_valueCount, Public);
    c.Field("m_disabledOverlay", &T::m_disabledOverlay, Public);
    c.Field("m_ImageObj", &T::m_ImageObj, Public);
    c.Field("m_potionItemTable", &T::m_potionItemTable, Private | NotSerialized);
    c.Field("m_potionItemList", &T::m_potionItemList, Private | NotSerialized);
    c.Field("m_currentEquippedItemList", &T::m_currentEquippedItemList, Private | NotSerialized);
    c.Field("m_currentSelectedSlot", &T::m_currentSelectedSlot, Private | NotSerialized);
    c.Field("m_isDisabled", &T::m_isDisabled, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitItem", &T::InitItem, Public);
    c.Method("SetData", &T::SetData, Public);
    c.Method("UpdateItem", &T::UpdateItem, Public);
    c.Method("OnThisItemSelected", &T::OnThisItemSelected, Public);
    c.Method("SetItemOpacity", &T::SetItemOpacity, Public);
    c.Method("populateDataToItem", &T::populateDataToItem, Public);
    // Registered without a setter, so these three properties can be read but not assigned.
    c.Property("isSelected", &T::get_isSelected, nullptr, Public);
    c.Property("selectIdx", &T::get_selectIdx, nullptr, Public);
    c.Property("IsDisabled", &T::get_IsDisabled, nullptr, Public);
}

OBJRT_REGISTER(game::ManageItemHandler, "", "ManageItemHandler")
{
    using T = game::ManageItemHandler;
    c.StaticField("OnManageItemLayerUpdated", &T::Statics::OnManageItemLayerUpdated, Public);
    c.StaticField("OnManageItemMaxCountUpdated", &T::Statics::OnManageItemMaxCountUpdated, Public);
    c.Field("m_manageItemlisthandler", &T::m_manageItemlisthandler, Public);
    c.Field("m_closeBtn", &T::m_closeBtn, Public);
    c.Field("m_selectedItem", &T::m_selectedItem, Private | NotSerialized);
    c.Field("m_selectedSlotIndex", &T::m_selectedSlotIndex, Private | NotSerialized);
    c.Field("m_potionTable", &T::m_potionTable, Private | NotSerialized);
    c.Field("m_battleInvSlotMap", &T::m_battleInvSlotMap, Private | NotSerialized);
    c.Field("m_populateDataTask", &T::m_populateDataTask, Private | NotSerialized);
    c.Field("m_titleLabel", &T::m_titleLabel, Public);
    c.Field("m_removeAllLabel", &T::m_removeAllLabel, Public);
    c.Field("m_refillAllLabel", &T::m_refillAllLabel, Public);
    c.Field("m_itemSelectedHandler", &T::m_itemSelectedHandler, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("InitPopupwithData", &T::InitPopupwithData, Public);
    c.Method("OnCancelClicked", &T::OnCancelClicked, Public);
    c.Method("OnRemoveButton", &T::OnRemoveButton, Public);
    c.Method("OnRefillButton", &T::OnRefillButton, Public);
    c.Method("RemoveItemFromSlot", &T::RemoveItemFromSlot, Public);
    c.Method("AddItemToSlot", &T::AddItemToSlot, Public);
    c.Method("AddItemAndDisplayAnimation", &T::AddItemAndDisplayAnimation, Public);
    c.Method("PopulateData", &T::PopulateData, Public);
    c.Method("OnItemSelected", &T::OnItemSelected, Private);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Private);
    c.Method("DisplayTopupAnimation", &T::DisplayTopupAnimation, Public);
    c.Method("get_getCloseBtn", &T::get_getCloseBtn, Public);
}
