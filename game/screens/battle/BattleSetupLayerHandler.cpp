/*
 * Runs the screen on which the player readies a squad, an ally and battle items before a fight,
 * and starts that fight. InitBattleSetup fills the item slots and starts a coroutine that reads
 * the squads, loads the unit thumbnails and then fills the squad list. Static events from the
 * popups and list items come back to handlers that change the squad or the inventory, and squad
 * changes run that coroutine again. The chosen ally is shared through the player's other data
 * under KEY_SELECTED_ALLY. Confirming checks ally, leader and energy in turn, then EnterBattle
 * saves what was picked and switches the scene.
 */
#include "game/screens/battle/BattleSetupLayerHandler.h"

#include "game/screens/battle/ManageItemHandler.h"
#include "game/screens/party/SquadSetupSteps.h"

#include "game/base/CompositeTasks.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/base/Task.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/data/UnitAssetCollection.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/SqlText.h"
#include "game/content/UnitAssetService.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/SocialData.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/DungeonRecords.h"
#include "game/data/records/EventRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/screens/battle/BattleConfirmSquadUnitItem.h"
#include "game/screens/battle/BattleSetupSquadListHandler.h"
#include "game/screens/battle/ManageItemEquipSlot.h"
#include "game/screens/battle/PartyFriendLayerHandler.h"
#include "game/screens/home/StaminaBarLayerHandler.h"
#include "game/screens/party/SquadSelectionHandler.h"
#include "game/widgets/UIDraggablePanel.h"
#include "game/widgets/UIGrid.h"
#include "game/screens/party/UnitSelectPopupHandler.h"
#include "game/screens/popups/ShopPopupHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "game/ui/lists/ItemSlot.h"
#include "game/widgets/UILabel.h"
#include "objrt/box.h"
#include "objrt/delegate.h"

#include <algorithm>
#include <string>
#include <vector>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
Ref<String> Text(const std::string& text) { return String::NewUtf8(text); }
Ref<GamePlayer> Player() { return GameUtility::GetGamePlayer(); }
// Null both when there is no player and when the player has no battle data, so callers test the
// result once for the two cases.
Ref<BattleData> Battle()
{
    Ref<GamePlayer> player = Player();
    return player ? player->battleData : nullptr;
}
void Error(const char* message) { D::Error(Text(message), false); }
// Shows the message to the player in a popup, where Error above only reports it through D.
void ErrorPopup(const char* message)
{
    Popups()->ShowGeneralInfoPopup(Text("Error"), Text(message), String::Empty(), false, nullptr, false);
}
}

// The base constructor runs first. The slot list is created empty here, which lets the slot
// methods ask for its count without a null test.
void BattleSetupLayerHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    m_itemSlotlist = objrt::New<ItemSlots>();
}

void BattleSetupLayerHandler::OnEnable()
{
    using Self = BattleSetupLayerHandler;
    // The delegates are built on the first enable and kept for later ones, so OnDisable removes
    // the same objects that were added. Testing one field stands for all eight, which means a new
    // delegate has to be created inside this block with the others.
    if (!m_onFriendSelected)
    {
        m_onFriendSelected = objrt::NewDelegate<UlviAction>(this, &Self::OnFriendSelected);
        m_onItemSlotRemove = objrt::NewDelegate<UlviAction>(this, &Self::OnItemSlotRemoveClicked);
        m_onLeaderSet = objrt::NewDelegate<UlviAction>(this, &Self::OnLeaderSet);
        m_onShowUnitSelect = objrt::NewDelegate<UlviAction>(this, &Self::OnShowUnitSelectPopup);
        m_onEnterBattle = objrt::NewDelegate<UlviAction>(this, &Self::OnEnterBattle);
        m_onUnitSelectClose = objrt::NewDelegate<UlviAction>(this, &Self::OnUnitSelectPopupClose);
        m_onSquadMenuClosed = objrt::NewDelegate<UlviAction>(this, &Self::OnSquadMenuClosed);
        m_onInitManageItem = objrt::NewDelegate<UlviAction>(this, &Self::OnInitManageItem);
    }
    // These events are static and outlive the screen. Each handler added here needs its matching
    // removal in OnDisable, otherwise a disabled screen would go on reacting, and enabling it
    // again would register the handler a second time.
    objrt::AddHandler(UnitSelectPopupHandler::S().OnUnitSelectPopupCloseEvent, m_onUnitSelectClose);
    objrt::AddHandler(PartyFriendMenuItemHandler::S().OnItemIsSelected, m_onFriendSelected);
    objrt::AddHandler(ManageItemEquipSlot::S().OnManageItemSlotRemoveClicked, m_onItemSlotRemove);
    objrt::AddHandler(BattleConfirmSquadUnitItem::S().OnSetLeaderUnitClickedEvent, m_onLeaderSet);
    objrt::AddHandler(BattleConfirmSquadUnitItem::S().OnUnitClickedEvent, m_onShowUnitSelect);
    objrt::AddHandler(StaminaBarLayerHandler::S().OnBattleDeductStaminaSuccess, m_onEnterBattle);
    objrt::AddHandler(SquadSelectionHandler::S().OnSquadMenuClosed, m_onSquadMenuClosed);
    objrt::AddHandler(ManageItemHandler::S().OnManageItemLayerUpdated, m_onInitManageItem);
}

void BattleSetupLayerHandler::OnDisable()
{
    objrt::RemoveHandler(UnitSelectPopupHandler::S().OnUnitSelectPopupCloseEvent, m_onUnitSelectClose);
    objrt::RemoveHandler(PartyFriendMenuItemHandler::S().OnItemIsSelected, m_onFriendSelected);
    objrt::RemoveHandler(ManageItemEquipSlot::S().OnManageItemSlotRemoveClicked, m_onItemSlotRemove);
    objrt::RemoveHandler(BattleConfirmSquadUnitItem::S().OnSetLeaderUnitClickedEvent, m_onLeaderSet);
    objrt::RemoveHandler(BattleConfirmSquadUnitItem::S().OnUnitClickedEvent, m_onShowUnitSelect);
    objrt::RemoveHandler(StaminaBarLayerHandler::S().OnBattleDeductStaminaSuccess, m_onEnterBattle);
    objrt::RemoveHandler(SquadSelectionHandler::S().OnSquadMenuClosed, m_onSquadMenuClosed);
    objrt::RemoveHandler(ManageItemHandler::S().OnManageItemLayerUpdated, m_onInitManageItem);
}

// Prepares the screen when it opens. The header is hidden only if its layer exists, and
// OnBackButtonClicked shows it again. The back button is handled in the same branch: it is hidden
// for an event battle and shown for a quest or when there is no battle data.
void BattleSetupLayerHandler::InitBattleSetup()
{
    Ref<PopupService> popups = Popups();
    if (Alive(popups->GetHeaderLayerObj()))
    {
        popups->HideHeaderLayer();
        Ref<BattleData> battle = Battle();
        if (Alive(m_backBtnObj))
            m_backBtnObj->SetActive(!(battle && battle->get_GetEventData()));
    }
    AutoFillAllSlotItem();
    InitSquadUnitUI();
}

// Starts the load and returns at once, so the squad list is not yet up to date when this returns.
// A load already running is not stopped.
void BattleSetupLayerHandler::InitSquadUnitUI()
{
    VantaExtensions::CoroutineExtensions::StartTask(this, LoadSquadData());
}

// Rereads the squad list first and then selects the player's current formation in it, since the
// selection has to apply to the new list. Without a player the list is still updated, but no
// formation is selected.
void BattleSetupLayerHandler::RefreshSquads()
{
    if (!Alive(m_squadData))
        return;
    m_squadData->UpdateSquadList(MorvaUtility::get_getSquadList());
    if (Ref<GamePlayer> player = Player())
        m_squadData->setCurrentPlayerSquad(player->curr_formation_id);
}

objrt::Coro BattleSetupLayerHandler::LoadSquadData()
{
    if (!Player())
    {
        Error("Game player is null!!");
        // Yielding null waits for a frame and does not end the coroutine; the steps below still
        // run afterwards.
        co_yield nullptr;
    }
    RefreshSquads();
    // Waits for the thumbnails before the list is populated, so the squad's items are built once
    // their assets have been requested and the tasks are done. RefreshSquads has to come earlier
    // still, because the load tasks are made from m_squadData.
    co_yield VantaExtensions::CoroutineExtensions::StartTask(this, LoadUnitPrefabData())->get_UntilDone();
    if (Alive(m_battleSetupSquadListHandler))
    {
        // The handler gets its data before being told to populate from it.
        m_battleSetupSquadListHandler->SetPlayerSquadData(m_squadData);
        m_battleSetupSquadListHandler->PopulateCurrentSquadData();
    }
}

objrt::Coro BattleSetupLayerHandler::LoadUnitPrefabData()
{
    Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>();
    Ref<Tasks> tasks = squad_setup::UnitThumbLoadTasks(assets, m_squadData);
    co_yield VantaExtensions::CoroutineExtensions::StartTask(this, LoadParallelTask(tasks))->get_UntilDone();
}

// Not a coroutine itself: it has no co_yield and passes on the one RunParallel returns, which
// LoadUnitPrefabData then starts and waits for.
objrt::Coro BattleSetupLayerHandler::LoadParallelTask(Ref<Tasks> tasks)
{
    return squad_setup::RunParallel(Ref<VantaEngine::RiziBehaviour>(this), tasks);
}

// Puts the ally stored under KEY_SELECTED_ALLY into the current formation and saves the squad. The
// ally is read from the player's data and not from a parameter, so a caller with a new choice has
// to store it first, as OnFriendSelected does.
void BattleSetupLayerHandler::AddFriendToSquad()
{
    RefreshSquads();
    Ref<GamePlayer> player = Player();
    Ref<SocialPlayer> ally =
        player ? player->GetOtherData(Text(GameConstant::KEY_SELECTED_ALLY)).As<SocialPlayer>() : nullptr;
    if (!ally)
    {
        Error("Social player is null!");
        return;
    }
    m_selectedSocialPlayer = ally;
    const int32_t formation = player->curr_formation_id;
    // Until the tutorial is completed the ally always goes to slot 2. Afterwards a new ally takes
    // the place of the one already in the formation, and only without one does it go to the next
    // empty slot. With an ally in slot 3 the result is 3; with none and slot 1 free it is 1; when
    // both lookups give -1 the squad stays unchanged.
    int32_t slot = 2;
    if (TutorialService::isTutorialCompleted())
    {
        slot = player->GetAllyLocation(formation);
        if (slot == -1)
            slot = player->GetNextEmptySlotIndexForFormation(formation);
        if (slot == -1)
        {
            Error("[BattleSetupLayerHandler] No available slot for friend!");
            return;
        }
    }
    m_squadData->ChangeFriendUnitInCurrentSquad(ally->leaderCard, slot);
    // Saved right away, because the callers go on to InitSquadUnitUI, which reads the squad list
    // afresh.
    m_squadData->SaveSquadChangesToGamePlayer(m_isPvp, formation);
}

void BattleSetupLayerHandler::OnFriendSelected(Args param)
{
    // The friend is the second argument, so at least two are needed. An argument of another type
    // becomes null and ends in the error below.
    Ref<SocialPlayer> friendPlayer =
        param && param->Length() > 1 ? (*param)[1].As<SocialPlayer>() : nullptr;
    if (!friendPlayer)
    {
        Error("Social player is null!");
        return;
    }
    m_selectedSocialPlayer = friendPlayer;
    // Must come before AddFriendToSquad, which reads the ally back from this key.
    Player()->SetOtherData(Text(GameConstant::KEY_SELECTED_ALLY), friendPlayer);
    AddFriendToSquad();
    InitSquadUnitUI();
}

// Editing units may have changed the squads, so the ally is placed again before the display is
// rebuilt. If no ally was chosen yet, AddFriendToSquad reports that and returns, and the rebuild
// still happens.
void BattleSetupLayerHandler::OnUnitSelectPopupClose(Args)
{
    AddFriendToSquad();
    InitSquadUnitUI();
}

void BattleSetupLayerHandler::OnEditSquadClicked()
{
    Popups()->ShowUnitSelectPopup(false);
}

// The display is rebuilt only when SetCurrentSquadLeader reports success. With no arguments, or a
// first argument that is not a Unit, it is called with a null unit.
void BattleSetupLayerHandler::OnLeaderSet(Args param)
{
    Ref<Unit> unit = param && param->Length() > 0 ? (*param)[0].As<Unit>() : nullptr;
    if (Alive(m_squadData) && m_squadData->SetCurrentSquadLeader(unit, m_isPvp))
        InitSquadUnitUI();
}

void BattleSetupLayerHandler::OnSetLeaderClicked()
{
    if (Alive(m_battleSetupSquadListHandler))
        m_battleSetupSquadListHandler->ShowSetLeaderArrowIcon();
}

void BattleSetupLayerHandler::OnTeamInfoClicked()
{
    Popups()->ShowBattleTeamInfoPopup();
}

void BattleSetupLayerHandler::OnComboClicked()
{
    Ref<Squad> squad = Alive(m_squadData) ? m_squadData->get_currentPlayerSquad() : nullptr;
    if (!squad)
    {
        Error("Current squad is null!");
        return;
    }
    // Empty places in the squad are null and are left out, so positions in this list do not match
    // squad slots. Units in slots 0 and 2 end up at 0 and 1.
    auto units = objrt::New<System::Collections::Generic::List<Ref<Unit>>>();
    for (int32_t i = 0; squad->get_units() && i < squad->get_units()->Length(); ++i)
        if (Ref<Unit> unit = (*squad->get_units())[i])
            units->Add(unit);
    Popups()->ShowComboListPopup(GameUtility::GetAllPossibleCombos(units));
}

// Undoes the hiding done by InitBattleSetup, then closes the top popup through a coroutine. The
// stamina layer is shown again as well, except in the vortex scene.
void BattleSetupLayerHandler::OnBackButtonClicked()
{
    Ref<PopupService> popups = Popups();
    if (Alive(popups->GetHeaderLayerObj()))
    {
        popups->GetHeaderLayerObj()->SetActive(true);
        if (!UlviBase::Service::Get<SceneService>()->IsVortexScene() && Alive(popups->get_GetStaminaLayerObj()))
            popups->get_GetStaminaLayerObj()->SetActive(true);
    }
    VantaExtensions::CoroutineExtensions::StartTask(this, popups->CloseTopestPopupCoroutine(true, false));
}

// Checks run in order and stop at the first that fails: an ally in the formation, a leader unit,
// then enough energy. Only the last one leads to the refill popup; the first two show an error.
void BattleSetupLayerHandler::OnBattleConfirmClicked()
{
    Ref<GamePlayer> player = Player();
    if (!player)
        return;
    const int32_t formation = player->curr_formation_id;
    if (!player->IsAllyExistInSquad(formation))
    {
        ErrorPopup("SELECT_AN_ALLY_TEXT");
        return;
    }
    if (!player->GetCurrentLeaderUnit())
    {
        ErrorPopup("ASSIGN_LEADER_UNIT_TEXT");
        return;
    }
    Ref<BattleData> battle = Battle();
    Ref<MDungeonData> dungeon = battle ? battle->GetDungeonData() : nullptr;
    // Without dungeon data the cost is 0. The comparison below includes equality: with a cost of
    // 10, energy of 10 is enough and 9 opens the refill popup.
    const int32_t cost = dungeon ? static_cast<int32_t>(dungeon->get_Stamina()) : 0;
    if (player->GetCurrentEnergy() >= cost)
    {
        // The energy is paid before the battle starts, and if the deduction fails nothing more
        // happens.
        if (player->DeductEnergy(cost))
            EnterBattle();
        return;
    }
    Ref<String> title = SqlText::LoadSqlText(Text(LocalizationConstant::REFILL_STAMINA_TEXT), get_gameObject());
    Ref<String> message = SqlText::LoadSqlText(Text(LocalizationConstant::REFILL_STAMINA_BATTLE_TEXT), get_gameObject());
    Popups()->ShowShopConfirmPopup(ShopPopupType::Energy, title, message, Text("50"), Text("OnYesClicked"), nullptr,
                                   Text("OnNoClicked"), nullptr, 0, 0);
}

// Records the chosen level and ally, then loads the battle scene. It charges no energy itself, so
// whoever calls it must already have dealt with the cost.
void BattleSetupLayerHandler::EnterBattle()
{
    Ref<GamePlayer> player = Player();
    Ref<BattleData> battle = Battle();
    if (!player || !battle)
        return;
    // Comes from this screen's own field, which AddFriendToSquad sets to the ally in the player's
    // data. It stays null if no ally was placed while this screen existed, and the record then
    // holds a null ally key.
    Ref<String> allyKey = m_selectedSocialPlayer ? m_selectedSocialPlayer->playerKey : nullptr;
    Ref<UlviBase::Dict> record = objrt::New<UlviBase::Dict>();
    Ref<String> subKey;
    // Event data decides the form of the record. An event battle stores its type and mission as
    // text, so type 2 and mission 7 become "2" and "7"; a quest stores its id as a boxed value.
    // The sub-key differs too, which keeps the two kinds of record apart, and a reader has to
    // expect the matching value types.
    if (Ref<MEventStartData> event = battle->get_GetEventData())
    {
        record->set_Item(Text(GameConstant::KEY_EVENT_TYPE), Text(std::to_string(event->event_type)));
        record->set_Item(Text(GameConstant::KEY_EVENT_MISSION_ID), Text(std::to_string(event->event_mission_id)));
        subKey = Text(GameConstant::KEY_EVENT_BATTLE_TEMP_DATA);
    }
    else
    {
        record->set_Item(Text(GameConstant::KEY_QUEST_ID), objrt::Box(battle->qid));
        subKey = Text(GameConstant::KEY_QUEST_BATTLE_TEMP_DATA);
    }
    record->set_Item(Text(GameConstant::KEY_SELECTED_ALLY), allyKey);
    // Saved before the scene change at the end, so the record is in place when the battle scene is
    // entered.
    player->SaveExtraInfo(Text(GameConstant::KEY_CURRENT_SELECTED_LEVEL), subKey, record);
    Ref<PopupService> popups = Popups();
    if (Alive(popups->GetBackgroundLayerObj()))
        VE::Object::Destroy(popups->GetBackgroundLayerObj());
    if (Ref<SocialPlayer> ally = player->GetOtherData(Text(GameConstant::KEY_SELECTED_ALLY)).As<SocialPlayer>())
        ally->FriendSelectedForBattle();
    UlviBase::Service::Get<SceneService>()->EnterBattleScene(true);
}

// Shows the battle inventory in the item slots, with inventory index i going to slot i. Inventory
// entries beyond the number of slots are not shown, and without a player the slots keep what they
// had.
void BattleSetupLayerHandler::AutoFillAllSlotItem()
{
    Ref<GamePlayer> player = Player();
    for (int32_t i = 0; player && i < m_itemSlotlist->get_Count(); ++i)
    {
        Ref<Item> entry = player->GetItemFromBattleInventoryAtIndex(i);
        if (!entry)
        {
            EmptyItemFromSlot(i);
            continue;
        }
        Ref<MItemMaterial> record = entry->getMetaItem();
        // The lower bound of 0 also keeps the clamp valid, since std::clamp needs its low limit to
        // be no greater than its high one. With a stack of 10, an amount of 12 shows as 10 and a
        // negative one as 0. If the item has no record, LoadItemToSlot returns early and the slot
        // is left as it was.
        const int32_t stack = record ? std::max(0, static_cast<int32_t>(record->get_StackCount())) : 0;
        LoadItemToSlot(i, record, std::clamp(entry->amount, 0, stack));
    }
}

// The index is not checked here, so it has to lie within m_itemSlotlist, as it does in the loop of
// AutoFillAllSlotItem.
void BattleSetupLayerHandler::LoadItemToSlot(int32_t slotIndex, Ref<MItemMaterial> item, int32_t amount)
{
    Ref<ManageItemEquipSlot> slot = m_itemSlotlist->get_Item(slotIndex);
    if (!item || !Alive(slot) || !slot->m_itemSlot)
        return;
    Ref<String> id = Text(std::to_string(item->get_ID()));
    slot->m_itemSlot->setItemSlot(id, id, amount, true);
}

void BattleSetupLayerHandler::EmptyItemFromSlot(int32_t slotIndex)
{
    Ref<ManageItemEquipSlot> slot = m_itemSlotlist->get_Item(slotIndex);
    if (!Alive(slot) || !slot->m_itemSlot)
        return;
    // The contents are cleared before the slot's objects are switched off, so no old item id or
    // amount remains in the slot while it is hidden.
    slot->m_itemSlot->setItemSlot(String::Empty(), String::Empty(), 0, false);
    slot->m_itemSlot->SetAllObjectEnable(false);
}

void BattleSetupLayerHandler::OnManageItemClicked(GO slotObject)
{
    Ref<ManageItemEquipSlot> slot = Alive(slotObject) ? slotObject->GetComponent<ManageItemEquipSlot>() : nullptr;
    if (Alive(slot))
        Popups()->ShowManageItemLayer(slot->slotIndex);
}

// Expects the slot index as a boxed int32_t and then the ItemSlot. The first argument is tested
// for null before it is unboxed.
void BattleSetupLayerHandler::OnItemSlotRemoveClicked(Args param)
{
    if (!param || param->Length() < 2 || !(*param)[0])
        return;
    const int32_t index = objrt::Unbox<int32_t>((*param)[0]);
    Ref<ItemSlot> slot = (*param)[1].As<ItemSlot>();
    if (slot)
        RemoveItemFromSlot(index, slot->get_getItemID());
}

// Moves whatever the battle inventory holds at slotIndex back to the main inventory, in its full
// amount: a slot with 5 items gives back all 5. The itemId argument only has to be non-empty; the
// id that is moved comes from the inventory entry. An index with no entry does nothing.
void BattleSetupLayerHandler::RemoveItemFromSlot(int32_t slotIndex, Ref<String> itemId)
{
    Ref<GamePlayer> player = Player();
    if (!player || !itemId || itemId->Length() == 0)
        return;
    Ref<Item> entry = player->GetItemFromBattleInventoryAtIndex(slotIndex);
    if (!entry)
        return;
    if (player->MoveFromBattleIventoryToMainInventory(entry->itemId, entry->amount))
    {
        // The slot is emptied only after the move succeeded, so a failed move leaves the item
        // visible and shows the popup below. The range test matters because the index arrives from
        // an event and not from a loop over the list.
        if (slotIndex >= 0 && slotIndex < m_itemSlotlist->get_Count())
            if (Ref<ManageItemEquipSlot> slot = m_itemSlotlist->get_Item(slotIndex); Alive(slot) && slot->m_itemSlot)
                slot->m_itemSlot->SetEmptySlot();
        return;
    }
    Popups()->ShowGeneralInfoPopup(Text("Remove Fail"), Text("Unable to remove from battle inventory"), String::Empty(),
                                   false, nullptr, false);
}

// Gives the object of the first item slot, or null when there are no slots or that slot is no
// longer alive.
BattleSetupLayerHandler::GO BattleSetupLayerHandler::getManageItemBtnObj()
{
    if (m_itemSlotlist->get_Count() == 0)
        return nullptr;
    Ref<ManageItemEquipSlot> slot = m_itemSlotlist->get_Item(0);
    return Alive(slot) ? slot->get_gameObject() : nullptr;
}
}

using namespace objrt::attrs;

// Lists the members under the names the runtime knows them by. The texts are separate from the C++
// names, so renaming a member does not rename its entry, and anything that looks it up by text
// depends on the string.
OBJRT_REGISTER(game::BattleSetupLayerHandler, "", "BattleSetupLayerHandler")
{
    using T = game::BattleSetupLayerHandler;
    c.Ctor(&T::ctor);
    c.Field("m_squadData", &T::m_squadData, Public);
    c.Field("m_itemSlotlist", &T::m_itemSlotlist, Public);
    c.Field("m_battleSetupSquadListHandler", &T::m_battleSetupSquadListHandler, Public);
    c.Field("m_squadLabel", &T::m_squadLabel, Public);
    c.Field("m_battleButtonObj", &T::m_battleButtonObj, Public);
    c.Field("m_editBtnObj", &T::m_editBtnObj, Public);
    c.Field("m_backBtnObj", &T::m_backBtnObj, Public);
    c.Field("m_isPvp", &T::m_isPvp, Public);
    // From here on the fields are marked as not serialized and get their values while the game
    // runs. The delegates therefore start out null in a new instance, which the test in OnEnable
    // relies on.
    c.Field("m_selectedSocialPlayer", &T::m_selectedSocialPlayer, Private | NotSerialized);
    c.Field("m_onFriendSelected", &T::m_onFriendSelected, Private | NotSerialized);
    c.Field("m_onItemSlotRemove", &T::m_onItemSlotRemove, Private | NotSerialized);
    c.Field("m_onLeaderSet", &T::m_onLeaderSet, Private | NotSerialized);
    c.Field("m_onShowUnitSelect", &T::m_onShowUnitSelect, Private | NotSerialized);
    c.Field("m_onEnterBattle", &T::m_onEnterBattle, Private | NotSerialized);
    c.Field("m_onUnitSelectClose", &T::m_onUnitSelectClose, Private | NotSerialized);
    c.Field("m_onSquadMenuClosed", &T::m_onSquadMenuClosed, Private | NotSerialized);
    c.Field("m_onInitManageItem", &T::m_onInitManageItem, Private | NotSerialized);
    c.Field("m_potionTable", &T::m_potionTable, Private | NotSerialized);
    c.Field("m_currLevelStats", &T::m_currLevelStats, Private | NotSerialized);
    c.Field("m_dragPanel", &T::m_dragPanel, Private | NotSerialized);
    c.Field("m_isSwipeNext", &T::m_isSwipeNext, Private | NotSerialized);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnBattleConfirmClicked", &T::OnBattleConfirmClicked, Public);
    c.Method("OnEditSquadClicked", &T::OnEditSquadClicked, Public);
    c.Method("OnSetLeaderClicked", &T::OnSetLeaderClicked, Public);
    c.Method("OnComboClicked", &T::OnComboClicked, Public);
    c.Method("OnTeamInfoClicked", &T::OnTeamInfoClicked, Public);
    c.Method("OnBackButtonClicked", &T::OnBackButtonClicked, Public);
    c.Method("OnManageItemClicked", &T::OnManageItemClicked, Public);
    c.Method("OnFriendSelected", &T::OnFriendSelected, Public);
    c.Method("OnItemSlotRemoveClicked", &T::OnItemSlotRemoveClicked, Public);
    c.Method("OnLeaderSet", &T::OnLeaderSet, Public);
    c.Method("OnShowUnitSelectPopup", &T::OnShowUnitSelectPopup, Public);
    c.Method("OnUnitSelectPopupClose", &T::OnUnitSelectPopupClose, Public);
    c.Method("OnSquadMenuClosed", &T::OnSquadMenuClosed, Public);
    c.Method("OnEnterBattle", &T::OnEnterBattle, Public);
    c.Method("AddFriendToSquad", &T::AddFriendToSquad, Public);
    c.Method("EnterBattle", &T::EnterBattle, Public);
    c.Method("AutoFillAllSlotItem", &T::AutoFillAllSlotItem, Public);
}
