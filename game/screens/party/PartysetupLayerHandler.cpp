/*
 * Drives the party setup layer: it puts the selected ally into the current squad, shows the squad
 * and its unit details, and fills the battle item slots. InitPartySetup is the entry; it places
 * the ally, starts the coroutine that loads thumbnails and fills the squad list, then fills the
 * items. Later changes arrive through static events of the item and squad widgets, which Wire
 * attaches and detaches. Edits go into m_squadData, are saved to the player, and only then is the
 * squad display loaded again, because loading begins by refreshing m_squadData.
 */
#include "game/base/Alive.h"
#include "game/screens/party/SquadSetupSteps.h"
#include "game/screens/party/PartysetupLayerHandler.h"

#include "game/base/CompositeTasks.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/base/Task.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/data/Squad.h"
#include "game/content/UnitAssetService.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/SocialData.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/ItemRecords.h"
#include "game/screens/battle/BattleConfirmSquadUnitItem.h"
#include "game/screens/battle/BattleSetupSquadListHandler.h"
#include "game/screens/battle/ManageItemEquipSlot.h"
#include "game/screens/battle/ManageItemHandler.h"
#include "game/screens/party/UnitDetailsLayerHandler.h"
#include "game/screens/party/UnitSelectPopupHandler.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/ui/lists/ItemSlot.h"
#include "objrt/box.h"

#include <algorithm>
#include <string>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
Ref<String> Text(const char* s)
{
    return String::NewUtf8(s);
}
void Error(const char* line)
{
    D::Error(String::NewUtf8(line), false);
}
}

void PartysetupLayerHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    // Other methods ask this list for its count without a null test, so it has to exist from
    // construction on.
    m_itemSlotlist = objrt::New<ItemSlots>();
}

// Attaches all six handlers when add is true and detaches them when it is false. Both directions
// must cover the same events, since static events outlive this layer and would go on calling a
// handler left attached.
void PartysetupLayerHandler::Wire(bool add)
{
    using Self = PartysetupLayerHandler;
    Ref<Self> self(this);
    // The delegates are made once and kept, so detaching passes the very objects that were
    // attached. Testing the first one is enough because all six are created together.
    if (!m_onInitManageItem)
    {
        m_onInitManageItem = objrt::NewDelegate<UlviAction>(self, &Self::OnInitManageItem);
        m_onItemSlotRemove = objrt::NewDelegate<UlviAction>(self, &Self::OnItemSlotRemoveClicked);
        m_onUnitSelectPopupClose = objrt::NewDelegate<UlviAction>(self, &Self::OnUnitSelectPopupClose);
        m_onShowDetails = objrt::NewDelegate<UlviAction>(self, &Self::OnPartyUnitShowDetails);
        m_onShowPopup = objrt::NewDelegate<UlviAction>(self, &Self::OnPartyUnitShowPopup);
        m_onSetLeader = objrt::NewDelegate<UlviAction>(self, &Self::OnPartySetLeader);
    }
    objrt::SetHandler(add, ManageItemHandler::S().OnManageItemLayerUpdated, m_onInitManageItem);
    objrt::SetHandler(add, ManageItemEquipSlot::S().OnManageItemSlotRemoveClicked, m_onItemSlotRemove);
    objrt::SetHandler(add, UnitSelectPopupHandler::S().OnUnitSelectPopupCloseEvent, m_onUnitSelectPopupClose);
    objrt::SetHandler(add, BattleConfirmSquadUnitItem::S().OnPartyUnitShowDetailsEvent, m_onShowDetails);
    objrt::SetHandler(add, BattleConfirmSquadUnitItem::S().OnPartyUnitShowPopupEvent, m_onShowPopup);
    objrt::SetHandler(add, BattleConfirmSquadUnitItem::S().OnPartySetLeaderEvent, m_onSetLeader);
}

// The ally is placed first so that the squad load already includes it. InitSquadUnitUI only starts
// a coroutine, so the item slots may be filled while unit thumbnails are still loading.
void PartysetupLayerHandler::InitPartySetup()
{
    AddFriendToSquad();
    InitSquadUnitUI();
    AutoFillAllSlotItem();
}

// Gives the object of the first item slot, or null when the list is empty or that slot no longer
// exists.
PartysetupLayerHandler::GO PartysetupLayerHandler::get_getManageItemBtnObj()
{
    if (m_itemSlotlist->get_Count() == 0)
        return nullptr;
    Ref<ManageItemEquipSlot> slot = m_itemSlotlist->get_Item(0);
    return Alive(slot) ? slot->get_gameObject() : nullptr;
}

void PartysetupLayerHandler::InitSquadUnitUI()
{
    VantaExtensions::CoroutineExtensions::StartTask(this, LoadSquadData());
}

// Updates the squad list before selecting the player's formation, so the selection is made in the
// fresh list. Without a player the list is still updated but the current squad is not chosen
// again.
void PartysetupLayerHandler::RefreshSquads()
{
    if (!Alive(m_squadData))
        return;
    m_squadData->UpdateSquadList(MorvaUtility::get_getSquadList());
    if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
        m_squadData->setCurrentPlayerSquad(player->curr_formation_id);
}

// The refresh comes first so that the squad being changed is the one for the player's current
// formation. Nothing is saved unless both a slot and a selected ally are found.
void PartysetupLayerHandler::AddFriendToSquad()
{
    RefreshSquads();
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player || !Alive(m_squadData))
        return;
    const int32_t formation = player->curr_formation_id;
    int32_t slot = player->GetAllyLocation(formation);
    // -1 means the formation has no ally position yet. The next empty slot is then taken and
    // recorded, so if that is slot 3, the next call finds 3 directly and the ally does not move. A
    // second -1 means the formation is full and the ally is left out.
    if (slot == -1)
    {
        slot = player->GetNextEmptySlotIndexForFormation(formation);
        if (slot == -1)
        {
            Error("[PartySetupLayerHandler] No available slot for friend!");
            return;
        }
        player->ChangeAllyLocation(formation, slot);
    }
    // The ally is looked up in the player's keyed data. If none is stored there, the squad is left
    // as it is, though a slot recorded just above remains recorded.
    m_selectedSocialPlayer = player->GetOtherData(Text(GameConstant::KEY_SELECTED_ALLY)).As<SocialPlayer>();
    if (!m_selectedSocialPlayer)
        return;
    m_squadData->ChangeFriendUnitInCurrentSquad(m_selectedSocialPlayer->get_leader(), slot);
    m_squadData->SaveSquadChangesToGamePlayer(m_isPvp, formation);
}

objrt::Coro PartysetupLayerHandler::LoadSquadData()
{
    if (!GameUtility::GetGamePlayer())
    {
        Error("Game player is null!!");
        co_yield nullptr;
    }
    RefreshSquads();
    // Waits for the thumbnails before the list is filled, so the unit items are not built ahead of
    // their images.
    co_yield VantaExtensions::CoroutineExtensions::StartTask(this, LoadUnitPrefabData())->get_UntilDone();
    // Checked after the wait, since the list handler may have been destroyed while loading ran.
    if (Alive(m_battleSetupSquadListHandler))
    {
        m_battleSetupSquadListHandler->SetPlayerSquadData(m_squadData);
        m_battleSetupSquadListHandler->PopulateCurrentSquadData();
    }
    // The details panel opens on the first unit found; with an empty squad it is hidden so that it
    // does not keep showing an earlier unit.
    Ref<Unit> first = Alive(m_squadData) ? m_squadData->GetFirstUnitInSquad(false) : nullptr;
    if (first)
    {
        Error("First Unit in squad is not null!");
        ShowDetails(first);
    }
    else if (Alive(m_unitDetailsHandler))
        m_unitDetailsHandler->get_gameObject()->SetActive(false);
}

// Without the asset service this ends at once, and LoadSquadData goes on to fill the list without
// preloaded thumbnails.
objrt::Coro PartysetupLayerHandler::LoadUnitPrefabData()
{
    Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>();
    if (!assets)
        co_return;
    Ref<Tasks> tasks = squad_setup::UnitThumbLoadTasks(assets, m_squadData);
    co_yield VantaExtensions::CoroutineExtensions::StartTask(this, LoadParallelTask(tasks))->get_UntilDone();
}

// Not a coroutine itself: it returns the one made by the shared helper, and the work starts when
// the caller runs it.
objrt::Coro PartysetupLayerHandler::LoadParallelTask(Ref<Tasks> loadingTaskList)
{
    return squad_setup::RunParallel(Ref<VantaEngine::RiziBehaviour>(this), loadingTaskList);
}

void PartysetupLayerHandler::ShowDetails(Ref<Unit> unit)
{
    if (!Alive(m_unitDetailsHandler))
        return;
    // The panel may have been hidden by LoadSquadData for an empty squad, so it is switched on
    // before it gets its unit.
    m_unitDetailsHandler->get_gameObject()->SetActive(true);
    m_unitDetailsHandler->InitData(unit);
}

void PartysetupLayerHandler::OnBackButtonClicked()
{
    Ref<PopupService> popups = Popups();
    if (!popups)
        return;
    // The close runs as a coroutine on this layer and is not waited for; the navigation call
    // follows immediately.
    VantaExtensions::CoroutineExtensions::StartTask(this, popups->CloseTopestPopupCoroutine(true, false));
    popups->ShowNavigationLayer(false);
}

void PartysetupLayerHandler::OnComboClicked()
{
    Ref<Squad> squad = Alive(m_squadData) ? m_squadData->get_currentPlayerSquad() : nullptr;
    if (!squad)
    {
        Error("Current squad is null!");
        return;
    }
    auto units = objrt::New<System::Collections::Generic::List<Ref<Unit>>>();
    // The null test sits in the loop condition, so a squad without a unit array gives an empty
    // list. Entries are copied as they are, null ones included.
    for (int32_t i = 0; squad->get_units() && i < squad->get_units()->Length(); ++i)
        units->Add((*squad->get_units())[i]);
    if (Ref<PopupService> popups = Popups())
        popups->ShowComboListPopup(GameUtility::GetAllPossibleCombos(units));
}

// Only shows the arrows. The leader changes later, in OnPartySetLeader, when a unit item raises
// its event.
void PartysetupLayerHandler::OnSetLeaderClicked()
{
    if (Alive(m_battleSetupSquadListHandler))
        m_battleSetupSquadListHandler->ShowSetLeaderArrowIcon();
}

void PartysetupLayerHandler::OnManageItemClicked(GO itemObject)
{
    Ref<ManageItemEquipSlot> slot = Alive(itemObject) ? itemObject->GetComponent<ManageItemEquipSlot>() : nullptr;
    if (Alive(slot))
        if (Ref<PopupService> popups = Popups())
            popups->ShowManageItemLayer(slot->slotIndex);
}

// Expects the boxed slot index in element 0 and the ItemSlot in element 1. Shorter arrays and a
// null index are dropped before unboxing.
void PartysetupLayerHandler::OnItemSlotRemoveClicked(Args param)
{
    if (!param || param->Length() < 2 || !(*param)[0])
        return;
    const int32_t index = objrt::Unbox<int32_t>((*param)[0]);
    if (Ref<ItemSlot> slot = (*param)[1].As<ItemSlot>())
        RemoveItemFromSlot(index, slot->get_getItemID());
}

// The closed popup may have changed the squad, so the ally is placed again and the units are
// reloaded. The item slots are not touched.
void PartysetupLayerHandler::OnUnitSelectPopupClose(Args)
{
    AddFriendToSquad();
    InitSquadUnitUI();
}

void PartysetupLayerHandler::OnPartyUnitShowDetails(Args param)
{
    if (Ref<Unit> unit = param && param->Length() > 0 ? (*param)[0].As<Unit>() : nullptr)
        ShowDetails(unit);
}

void PartysetupLayerHandler::OnPartyUnitShowPopup(Args)
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowUnitSelectPopup(false);
}

// Choosing the unit that already leads returns early, which avoids a needless save and reload.
void PartysetupLayerHandler::OnPartySetLeader(Args param)
{
    Ref<Unit> unit = param && param->Length() > 0 ? (*param)[0].As<Unit>() : nullptr;
    Ref<Squad> squad = Alive(m_squadData) ? m_squadData->get_currentPlayerSquad() : nullptr;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!unit || !squad || !player || squad->get_leaderId() == static_cast<int32_t>(unit->get_ID()))
        return;
    // The order matters: the squad is changed, put back into m_squadData, saved to the player, and
    // reloaded last. Reloading refreshes the squad list, so an unsaved leader could be lost.
    squad->set_leaderId(static_cast<int32_t>(unit->get_ID()));
    m_squadData->updateCurrentSquad(squad);
    m_squadData->SaveSquadChangesToGamePlayer(m_isPvp, player->curr_formation_id);
    InitSquadUnitUI();
}

// Slot i shows entry i of the battle inventory. An index without an entry is blanked, so a slot
// does not keep an item that has since been removed.
void PartysetupLayerHandler::AutoFillAllSlotItem()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    for (int32_t i = 0; player && i < m_itemSlotlist->get_Count(); ++i)
    {
        Ref<Item> entry = player->GetItemFromBattleInventoryAtIndex(i);
        if (!entry)
        {
            EmptyItemFromSlot(i);
            continue;
        }
        Ref<MItemMaterial> record = entry->getMetaItem();
        // The amount shown is limited to one stack: with a stack count of 10, an amount of 14
        // shows 10 and an amount of 4 shows 4. The max keeps the upper bound from going below 0,
        // which std::clamp requires. An entry without a record gets 0 here, and LoadItemToSlot
        // then returns without changing the slot.
        const int32_t stack = record ? std::max(0, static_cast<int32_t>(record->get_StackCount())) : 0;
        LoadItemToSlot(i, record, std::clamp(entry->amount, 0, stack));
    }
}

void PartysetupLayerHandler::LoadItemToSlot(int32_t slotIndex, Ref<MItemMaterial> itemData, int32_t itemAmount)
{
    if (!itemData || slotIndex < 0 || slotIndex >= m_itemSlotlist->get_Count())
        return;
    Ref<ManageItemEquipSlot> slot = m_itemSlotlist->get_Item(slotIndex);
    if (!Alive(slot) || !slot->m_itemSlot)
        return;
    // The numeric ID becomes its decimal text, so 205 is passed as "205", and the same text serves
    // for both string arguments.
    Ref<String> id = String::NewUtf8(std::to_string(itemData->get_ID()));
    slot->m_itemSlot->setItemSlot(id, id, itemAmount, true);
}

void PartysetupLayerHandler::EmptyItemFromSlot(int32_t slotIndex)
{
    if (slotIndex < 0 || slotIndex >= m_itemSlotlist->get_Count())
        return;
    Ref<ManageItemEquipSlot> slot = m_itemSlotlist->get_Item(slotIndex);
    if (!Alive(slot) || !slot->m_itemSlot)
        return;
    // The slot's data is cleared first and its objects are switched off after that.
    slot->m_itemSlot->setItemSlot(String::Empty(), String::Empty(), 0, false);
    slot->m_itemSlot->SetAllObjectEnable(false);
}

// The item ID only has to be non-empty for the removal to go ahead; what is moved, and how much,
// comes from the inventory entry at slotIndex. The whole amount goes back to the main inventory.
void PartysetupLayerHandler::RemoveItemFromSlot(int32_t slotIndex, Ref<String> slotItemID)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player || !slotItemID || slotItemID->Length() == 0)
        return;
    Ref<Item> entry = player->GetItemFromBattleInventoryAtIndex(slotIndex);
    if (!entry)
        return;
    if (player->MoveFromBattleIventoryToMainInventory(entry->itemId, entry->amount))
    {
        // The move has already succeeded, so an index outside the list or a destroyed slot only
        // skips the redraw.
        if (slotIndex >= 0 && slotIndex < m_itemSlotlist->get_Count())
            if (Ref<ManageItemEquipSlot> slot = m_itemSlotlist->get_Item(slotIndex); Alive(slot) && slot->m_itemSlot)
                slot->m_itemSlot->SetEmptySlot();
        return;
    }
    // Reached only when the player refuses the move; the slot keeps its item.
    if (Ref<PopupService> popups = Popups())
        popups->ShowGeneralInfoPopup(Text("Remove Fail"), Text("Unable to remove from battle inventory"),
                                     String::Empty(), false, nullptr, false);
}
}

using namespace objrt::attrs;

// Registers the members under the names the runtime uses. Wire, RefreshSquads and ShowDetails are
// not listed, so they can be called only from C++.
OBJRT_REGISTER(game::PartysetupLayerHandler, "", "PartysetupLayerHandler")
{
    using T = game::PartysetupLayerHandler;
    c.Field("m_squadData", &T::m_squadData, Public);
    c.Field("m_itemSlotlist", &T::m_itemSlotlist, Public);
    c.Field("m_battleSetupSquadListHandler", &T::m_battleSetupSquadListHandler, Public);
    c.Field("m_unitDetailsHandler", &T::m_unitDetailsHandler, Public);
    c.Field("m_isPvp", &T::m_isPvp, Public);
    // This field and the delegates below are filled while the layer runs, so they are left out of
    // serialization.
    c.Field("m_selectedSocialPlayer", &T::m_selectedSocialPlayer, Private | NotSerialized);
    c.Field("m_onInitManageItem", &T::m_onInitManageItem, Private | NotSerialized);
    c.Field("m_onItemSlotRemove", &T::m_onItemSlotRemove, Private | NotSerialized);
    c.Field("m_onUnitSelectPopupClose", &T::m_onUnitSelectPopupClose, Private | NotSerialized);
    c.Field("m_onShowDetails", &T::m_onShowDetails, Private | NotSerialized);
    c.Field("m_onShowPopup", &T::m_onShowPopup, Private | NotSerialized);
    c.Field("m_onSetLeader", &T::m_onSetLeader, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("InitPartySetup", &T::InitPartySetup, Public);
    // The null in the setter's place makes this property read-only.
    c.Property("getManageItemBtnObj", &T::get_getManageItemBtnObj, nullptr, Public);
    c.Method("OnBackButtonClicked", &T::OnBackButtonClicked, Public);
    c.Method("OnComboClicked", &T::OnComboClicked, Public);
    c.Method("OnSetLeaderClicked", &T::OnSetLeaderClicked, Public);
    c.Method("OnManageItemClicked", &T::OnManageItemClicked, Public);
    c.Method("OnInitManageItem", &T::OnInitManageItem, Private);
    c.Method("OnItemSlotRemoveClicked", &T::OnItemSlotRemoveClicked, Private);
    c.Method("OnUnitSelectPopupClose", &T::OnUnitSelectPopupClose, Private);
    c.Method("OnPartyUnitShowDetails", &T::OnPartyUnitShowDetails, Private);
    c.Method("OnPartyUnitShowPopup", &T::OnPartyUnitShowPopup, Private);
    c.Method("OnPartySetLeader", &T::OnPartySetLeader, Private);
    c.Method("AddFriendToSquad", &T::AddFriendToSquad, Public);
    c.Method("LoadSquadData", &T::LoadSquadData, Public);
    c.Method("LoadUnitPrefabData", &T::LoadUnitPrefabData, Public);
    c.Method("LoadParallelTask", &T::LoadParallelTask, Public);
    c.Method("InitSquadUnitUI", &T::InitSquadUnitUI, Public);
    c.Method("PopulateItemsUI", &T::PopulateItemsUI, Public);
    c.Method("AutoFillAllSlotItem", &T::AutoFillAllSlotItem, Public);
    c.Method("LoadItemToSlot", &T::LoadItemToSlot, Public);
    c.Method("EmptyItemFromSlot", &T::EmptyItemFromSlot, Public);
    c.Method("RemoveItemFromSlot", &T::RemoveItemFromSlot, Public);
}
