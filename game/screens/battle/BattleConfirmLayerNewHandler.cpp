/*
 * Drives the screen shown before a battle: choosing a squad and a helper, checking the battle
 * items, paying stamina and entering the battle scene. Init shows the header and stamina layers
 * and starts a chain of coroutines that refreshes the squads, loads their unit assets and only
 * then fills the screen. After that, control arrives through button calls and through events
 * subscribed while the component is enabled. The squad index lives both in the list view and in
 * m_squadData, and the paging methods write both. The chosen helper travels through the player's
 * other data, from SetSelectedFriend to OnEnterBattle. Confirming only asks for the stamina; the
 * battle is entered from the stamina bar's success event.
 */
#include "game/screens/battle/BattleConfirmLayerNewHandler.h"

#include "api/GameObject.h"
#include "game/base/CompositeTasks.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/base/Task.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/data/UnitAssetCollection.h"
#include "game/content/MorvaExtensions.h"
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
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/battle/ManageItemEquipSlot.h"
#include "game/screens/battle/ManageItemHandler.h"
#include "game/screens/battle/PartyFriendLayerHandler.h"
#include "game/screens/battle/SquadListDragHandler.h"
#include "game/screens/home/StaminaBarLayerHandler.h"
#include "game/screens/party/SquadSelectionHandler.h"
#include "game/screens/party/SquadTabListHandler.h"
#include "game/screens/social/FriendSelectionLayerHandler.h"
#include "game/ui/Extensions.h"
#include "game/ui/GUIMenuSlide.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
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
Ref<String> Txt(const char* text)
{
    return String::NewUtf8(text);
}


// Null when there is no player as well as when the player has no battle data, so callers need one
// check. It is looked up afresh on each call, so a replaced player or battle is picked up.
Ref<BattleData> Battle()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    return player ? player->battleData : nullptr;
}
}

void BattleConfirmLayerNewHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    // Empty lists rather than null, so a count taken before anything is filled in is 0.
    m_itemSlotlist = objrt::New<ItemSlots>();
    m_preloadedUnitIds = objrt::New<UnitIds>();
}

void BattleConfirmLayerNewHandler::Awake()
{
    if (!Alive(m_battleConfirmSquadListHandler))
        return;
    // The drag panel sits on the same object as the squad list. If the list is missing,
    // m_dragPanel stays unset, and OnEnable, OnDisable and OnDragEnded skip their work with it.
    m_dragPanel = m_battleConfirmSquadListHandler->GetComponent<MXDraggablePanel>();
    // The list handler gets the same label object that PopulateUI writes the squad number to, so
    // both act on one text.
    m_battleConfirmSquadListHandler->m_squadLabel = m_squadLabel;
}

void BattleConfirmLayerNewHandler::OnEnable()
{
    // The delegates are built once and kept, so OnDisable can pass RemoveHandler the very ones
    // that were added. They are created together, so testing one stands for all; a new delegate
    // belongs inside this block, or it will be null when added below.
    if (!m_onEnterBattle)
    {
        m_onSquadMenuClosed = objrt::NewDelegate<UlviAction>(this, &BattleConfirmLayerNewHandler::OnSquadMenuClosed);
        m_onManageItemUpdated = objrt::NewDelegate<UlviAction>(this, &BattleConfirmLayerNewHandler::OnInitManageItem);
        m_onEnterBattle = objrt::NewDelegate<UlviAction>(this, &BattleConfirmLayerNewHandler::OnEnterBattle);
        m_onItemSlotRemove = objrt::NewDelegate<UlviAction>(this, &BattleConfirmLayerNewHandler::OnItemSlotRemoveClicked);
        m_onFriendSelected = objrt::NewDelegate<UlviAction>(this, &BattleConfirmLayerNewHandler::OnFriendSelected);
        m_onDragEnded = objrt::NewDelegate<MXDraggablePanelOnDragFinished>(this, &BattleConfirmLayerNewHandler::OnDragEnded);
        m_onSquadTab = objrt::NewDelegate<UlviAction>(this, &BattleConfirmLayerNewHandler::onSquadTabClicked);
        m_onSquadDataUpdate =
            objrt::NewDelegate<System::Action<>>(this, &BattleConfirmLayerNewHandler::OnSquadDataUpdate);
    }
    // Leaving the squad selection menu rebuilds the screen with the squads as edited.
    objrt::AddHandler(SquadSelectionHandler::S().OnSquadMenuClosed, m_onSquadMenuClosed);
    objrt::AddHandler(ManageItemHandler::S().OnManageItemLayerUpdated, m_onManageItemUpdated);
    // This is the second half of OnBattleConfirmClicked: the battle is entered only when the
    // stamina bar reports a successful deduction.
    objrt::AddHandler(StaminaBarLayerHandler::S().OnBattleDeductStaminaSuccess, m_onEnterBattle);
    objrt::AddHandler(ManageItemEquipSlot::S().OnManageItemSlotRemoveClicked, m_onItemSlotRemove);
    objrt::AddHandler(PlayerSquadData::S().onSquadDataUpdate, m_onSquadDataUpdate);
    objrt::AddHandler(SquadTabListItem::S().OnItemIsSelected, m_onSquadTab);
    // The friend list and the helper list both send [row index, player] when one is chosen.
    objrt::AddHandler(FriendMenuItemHandler::S().OnItemIsSelected, m_onFriendSelected);
    objrt::AddHandler(PartyFriendMenuItemHandler::S().OnItemIsSelected, m_onFriendSelected);
    // Unlike the events above, this one belongs to a panel instance, so the panel must exist.
    // Awake has to have found it first.
    if (Alive(m_dragPanel))
        objrt::AddHandler(m_dragPanel->onDragFinished, m_onDragEnded.As<MXDraggablePanelOnDragFinished>());
}

// Mirrors OnEnable line for line. The static events outlive this component, so a handler left
// behind would still be called after the screen is gone, and a handler added twice would run
// twice. Each subscription added above needs its removal here.
void BattleConfirmLayerNewHandler::OnDisable()
{
    objrt::RemoveHandler(SquadSelectionHandler::S().OnSquadMenuClosed, m_onSquadMenuClosed);
    objrt::RemoveHandler(ManageItemHandler::S().OnManageItemLayerUpdated, m_onManageItemUpdated);
    objrt::RemoveHandler(StaminaBarLayerHandler::S().OnBattleDeductStaminaSuccess, m_onEnterBattle);
    objrt::RemoveHandler(ManageItemEquipSlot::S().OnManageItemSlotRemoveClicked, m_onItemSlotRemove);
    objrt::RemoveHandler(PlayerSquadData::S().onSquadDataUpdate, m_onSquadDataUpdate);
    objrt::RemoveHandler(SquadTabListItem::S().OnItemIsSelected, m_onSquadTab);
    objrt::RemoveHandler(FriendMenuItemHandler::S().OnItemIsSelected, m_onFriendSelected);
    objrt::RemoveHandler(PartyFriendMenuItemHandler::S().OnItemIsSelected, m_onFriendSelected);
    // The panel may be destroyed before this component is disabled, and then there is no event
    // left to detach from.
    if (Alive(m_dragPanel))
        objrt::RemoveHandler(m_dragPanel->onDragFinished, m_onDragEnded.As<MXDraggablePanelOnDragFinished>());
}

// Stamina price of the current battle's dungeon, or 0 when there is no battle or no dungeon data.
// Init shows this number and OnBattleConfirmClicked charges it, so the price shown and the price
// paid come from one place.
int32_t BattleConfirmLayerNewHandler::BattleCost()
{
    Ref<BattleData> battle = Battle();
    Ref<MDungeonData> dungeon = battle ? battle->GetDungeonData() : nullptr;
    return dungeon ? dungeon->get_Stamina() : 0;
}

void BattleConfirmLayerNewHandler::Init()
{
    Ref<String> title = SqlText::LoadSqlText(Txt("BATTLE_CONFIRM_TEXT"), get_gameObject());
    Popups()->ShowHeaderLayer(title, true, true);
    // OnBattleConfirmClicked later looks this layer up to find the stamina bar, and stops with an
    // error if it isn't there.
    Popups()->ShowStaminaLayer();
    // Without a battle the label keeps its text. With a battle but no dungeon data it shows 0.
    if (Battle() && Alive(m_attackStaminaLabel))
        m_attackStaminaLabel->set_text(objrt::fmt::ToString(BattleCost()));
    // The squad list fills in later, once the coroutine chain is through; Init returns before
    // that, so callers can't count on the squads being on screen yet.
    VantaExtensions::CoroutineExtensions::StartTask(this, Ref<System::Collections::IEnumerator>(LoadSquadData()));
    InitLocalizedText();
}

void BattleConfirmLayerNewHandler::InitLocalizedText()
{
    if (Alive(m_labelAtkBtn))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_labelAtkBtn, Txt("BATTLE_TEXT"), true, nullptr);
}

// First link of the loading chain: squads, then unit assets, then the UI. Each step yields until
// the next coroutine is done, which keeps PopulateUI from building pages before the loading has
// finished.
objrt::Coro BattleConfirmLayerNewHandler::LoadSquadData()
{
    if (!GameUtility::GetGamePlayer())
    {
        D::Error(Txt("Game player is null!!"), false);
        // Pauses once and carries on rather than giving up. The player is looked up again below
        // because it may have appeared in the meantime.
        co_yield nullptr;
    }
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (Alive(m_squadData))
    {
        // The list is replaced before the index is set, so the index is applied to the fresh
        // squads and not to the old ones.
        m_squadData->UpdateSquadList(MorvaUtility::get_getSquadList());
        if (player)
            m_squadData->setCurrentPlayerSquad(player->curr_formation_id);
    }
    // Waiting on the started coroutine, rather than just starting it, is what holds PopulateUI
    // back.
    co_yield VantaExtensions::CoroutineExtensions::StartTask(this, Ref<System::Collections::IEnumerator>(LoadUnitPrefabData()))
        ->get_UntilDone();
    PopulateUI();
}

// Collects the unit ids of all squads, not only the current one, so that paging to another squad
// finds its units loaded. Null squads, squads without units and empty positions are skipped.
objrt::Coro BattleConfirmLayerNewHandler::LoadUnitPrefabData()
{
    Ref<UnitIds> ids = objrt::New<UnitIds>();
    if (Alive(m_squadData) && m_squadData->get_playerSquadList())
        for (const Ref<Squad>& squad : *m_squadData->get_playerSquadList())
        {
            Ref<Squad::Units> units = squad ? squad->get_units() : nullptr;
            // An id is added once however many squads use it: squads holding 10, 11 and 11, 12
            // give the list 10, 11, 12.
            for (int32_t i = 0; units && i < units->Length(); ++i)
                if (Ref<Unit> unit = (*units)[i]; unit && !ids->Contains(unit->unit_id))
                    ids->Add(unit->unit_id);
        }
    m_preloadedUnitIds = ids;
    // The asset types are bit flags, so OR-ing them asks for both kinds in one request.
    constexpr int32_t kPrefabAndThumb =
        static_cast<int32_t>(UNIT_ASSET_TYPE::PREFAB) | static_cast<int32_t>(UNIT_ASSET_TYPE::THUMB);
    Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>();
    // Without the asset service the task list is null. LoadParallelTask accepts that and runs with
    // nothing to load, so the chain still reaches PopulateUI.
    Ref<Tasks> tasks = assets ? assets->generateListLoadTask(ids, kPrefabAndThumb, false) : nullptr;
    co_yield VantaExtensions::CoroutineExtensions::StartTask(this, Ref<System::Collections::IEnumerator>(LoadParallelTask(tasks)))
        ->get_UntilDone();
}

// Starts all the tasks together and yields until the group is done. The list is taken by value so
// the coroutine keeps its own reference across the yield; a plain reference could dangle by then.
objrt::Coro BattleConfirmLayerNewHandler::LoadParallelTask(Ref<Tasks> loadingTaskList)
{
    Ref<UlviBase::ParallelTasks> parallel = objrt::New<UlviBase::ParallelTasks>(UlviBase::Task::Host(this));
    for (int32_t i = 0; loadingTaskList && i < loadingTaskList->get_Count(); ++i)
        parallel->addTask(loadingTaskList->get_Item(i));
    // Started only after the loop has added the tasks, so the group is complete when it begins.
    parallel->Start();
    co_yield parallel->get_UntilDone();
}

// Builds the squad pages, then the level stats and item slots. The squad part needs the list, the
// squad data and the player; the rest runs even when one of them is missing.
void BattleConfirmLayerNewHandler::PopulateUI()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (Alive(m_battleConfirmSquadListHandler) && Alive(m_squadData) && player)
    {
        Ref<objrt::Array<Ref<System::Object>>> data = objrt::Array<Ref<System::Object>>::New(1);
        (*data)[0] = m_squadData;
        // The order matters: the data goes in first, then the pages are created, then one of them
        // is selected. Selecting a page before CreateList would have no page to act on.
        m_battleConfirmSquadListHandler->SetData(data);
        // A missing squad list counts as 0, so the list is created with no pages.
        const int32_t count = m_squadData->get_playerSquadList() ? m_squadData->get_playerSquadList()->get_Count() : 0;
        m_battleConfirmSquadListHandler->CreateList(count, count, ListType::Horizontal, false);
        m_battleConfirmSquadListHandler->ChangeSquadUI(player->curr_formation_id, true, false);
        if (Alive(m_squadLabel))
        {
            Ref<String> word = SqlText::LoadSqlText(Txt("SQUAD_TEXT_NO"), get_gameObject());
            // Squad indices start at 0 but are shown from 1, so index 2 is displayed as 3. If the
            // localized word can't be loaded, an empty string takes its place and the number is
            // still shown.
            m_squadLabel->set_text(String::NewUtf8((word ? objrt::ToUtf8(word) : std::string()) + " " +
                                                   std::to_string(m_squadData->get_currentPlayerSquadIdx() + 1)));
            // Has to follow set_text, since the size is fitted to the text that is there now.
            VantaExtensions::GeneralExtensions::ConstraintSize(m_squadLabel, 0, 0);
        }
    }
    if (Ref<BattleData> battle = Battle())
        m_currLevelStats = battle->GetLevelStats();
    AutoFillAllSlotItem();
}

// The object of the first item slot, or null when there are no slots or the first has been
// destroyed.
Ref<VE::GameObject> BattleConfirmLayerNewHandler::get_getManageItemBtnObj()
{
    if (!m_itemSlotlist || m_itemSlotlist->get_Count() == 0 || !Alive(m_itemSlotlist->get_Item(0)))
        return nullptr;
    return m_itemSlotlist->get_Item(0)->get_gameObject();
}

// Steps one squad back and wraps from the first to the last: with 5 squads, index 3 goes to 2 and
// index 0 goes to 4. The start point is the index of the list view, not that of m_squadData.
void BattleConfirmLayerNewHandler::OnPrevSquadClicked(bool doSpringEffect)
{
    if (!Alive(m_battleConfirmSquadListHandler))
    {
        D::Error(Txt("Battle Confirm Squad List is null"), false);
        return;
    }
    const int32_t current = m_battleConfirmSquadListHandler->get_GetCurrentSquadIndex();
    const int32_t count = Alive(m_squadData) && m_squadData->get_playerSquadList() ? m_squadData->get_playerSquadList()->get_Count() : 0;
    const int32_t target = current < 1 ? count - 1 : current - 1;
    m_battleConfirmSquadListHandler->ChangeSquadUI(target, doSpringEffect, false);
    // The view has already moved; the model must follow, or the two would disagree about the
    // current squad.
    if (Alive(m_squadData))
        m_squadData->setCurrentPlayerSquad(target);
}

// The forward twin of OnPrevSquadClicked, wrapping from the last to the first: with 5 squads,
// index 3 goes to 4, and at index 4 the sum 5 reaches the count, so the target is 0.
void BattleConfirmLayerNewHandler::OnNextSquadClicked(bool doSpringEffect)
{
    if (!Alive(m_battleConfirmSquadListHandler))
    {
        D::Error(Txt("Battle Confirm Squad List is null"), false);
        return;
    }
    const int32_t current = m_battleConfirmSquadListHandler->get_GetCurrentSquadIndex();
    const int32_t count = Alive(m_squadData) && m_squadData->get_playerSquadList() ? m_squadData->get_playerSquadList()->get_Count() : 0;
    const int32_t target = current + 1 >= count ? 0 : current + 1;
    m_battleConfirmSquadListHandler->ChangeSquadUI(target, doSpringEffect, false);
    if (Alive(m_squadData))
        m_squadData->setCurrentPlayerSquad(target);
}

void BattleConfirmLayerNewHandler::OnDragEnded()
{
    if (!Alive(m_dragPanel) || !Alive(m_battleConfirmSquadListHandler))
        return;
    // Recentering comes first so that the centred object read next is the page the drag settled
    // on.
    m_dragPanel->Recenter();
    Ref<VE::GameObject> centred = m_dragPanel->get_centeredObject();
    Ref<SquadItemHandler> page = Alive(centred) ? centred->GetComponent<SquadItemHandler>() : nullptr;
    // A drag that settles on the same page changes nothing: starting at squad 2 and ending at 2
    // returns here, while ending at 3 goes on. This also covers a centred object that isn't a
    // squad page.
    if (!Alive(page) || page->m_currentSquadIndex == m_battleConfirmSquadListHandler->get_GetCurrentSquadIndex())
        return;
    // The spring effect is off because the drag and the recentering have already moved the panel.
    m_battleConfirmSquadListHandler->ChangeSquadUI(page->m_currentSquadIndex, false, false);
    if (Alive(m_squadData))
        m_squadData->setCurrentPlayerSquad(page->m_currentSquadIndex);
}

void BattleConfirmLayerNewHandler::onSquadTabClicked(Args param)
{
    if (!param || param->Length() < 1 || !Alive(m_squadData))
        return;
    // The first argument is the tab's index as a boxed int32, so the sender must box that same
    // type. Selecting the current squad again is ignored, which avoids a needless update.
    const int32_t index = objrt::Unbox<int32_t>((*param)[0]);
    if (index != m_squadData->get_currentPlayerSquadIdx())
        m_squadData->setCurrentPlayerSquad(index);
}

void BattleConfirmLayerNewHandler::OnTeamInfoClicked()
{
    Popups()->ShowBattleTeamInfoPopup();
}

void BattleConfirmLayerNewHandler::OnManageItemClicked(GO itemObject)
{
    // The slot number is read from the clicked object's own component, so one handler serves all
    // the slots. An object without that component is ignored.
    Ref<ManageItemEquipSlot> slot = Alive(itemObject) ? itemObject->GetComponent<ManageItemEquipSlot>() : nullptr;
    if (Alive(slot))
        Popups()->ShowManageItemLayer(slot->slotIndex);
}

void BattleConfirmLayerNewHandler::OnFriendSelected(Args param)
{
    // The player is the second element, so a null or shorter payload is passed on as null, which
    // SetSelectedFriend logs and drops without changing the previous choice.
    SetSelectedFriend(param && param->Length() > 1 ? (*param)[1].As<SocialPlayer>() : nullptr);
}

void BattleConfirmLayerNewHandler::SetSelectedFriend(Ref<SocialPlayer> socialPlayer)
{
    if (!socialPlayer)
    {
        D::Error(Txt("Social player is null!"), false);
        return;
    }
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player || !Alive(m_battleConfirmSquadListHandler))
        return;
    const int32_t index = m_battleConfirmSquadListHandler->get_GetCurrentSquadIndex();
    // OnEnterBattle reads the ally back under this same key, so both places must use
    // KEY_SELECTED_ALLY.
    player->SetOtherData(Txt(GameConstant::KEY_SELECTED_ALLY), socialPlayer);
    // Sets the ally's location in this squad to the value it already has: choosing another friend
    // changes who helps, not where they stand.
    player->ChangeAllyLocation(index, player->GetAllyLocation(index));
    // The squads are fetched again only after the ally has been stored and placed, and the visible
    // page is refreshed last, so it is drawn from the updated data.
    if (Alive(m_squadData))
        m_squadData->UpdateSquadList(MorvaUtility::get_getSquadList());
    m_battleConfirmSquadListHandler->RefreshListContent(index);
}

// Asks the stamina bar for the battle's price and does nothing more. OnEnterBattle follows from
// the bar's success event, so without a successful deduction the player stays on this screen.
void BattleConfirmLayerNewHandler::OnBattleConfirmClicked()
{
    // Read again here because the battle's stats may have changed since PopulateUI stored them.
    if (Ref<BattleData> battle = Battle())
        m_currLevelStats = battle->GetLevelStats();
    Ref<VE::GameObject> stamina = Popups()->get_GetStaminaLayerObj();
    if (!Alive(stamina))
    {
        D::Error(Txt("Stamina Layer Object is null!"), false);
        return;
    }
    if (Ref<StaminaBarLayerHandler> bar = stamina->GetComponentInChildren<StaminaBarLayerHandler>())
        bar->DeductStaminaBy(BattleCost());
}

// Writes a record of what is about to be fought into the player's extra info, then switches scene.
// Without battle data it returns before saving or loading anything.
void BattleConfirmLayerNewHandler::OnEnterBattle(Args)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<BattleData> battle = player ? player->battleData : nullptr;
    if (!battle)
        return;
    Ref<MEventStartData> event = battle->get_GetEventData();
    Ref<SocialPlayer> ally = player->GetOtherData(Txt(GameConstant::KEY_SELECTED_ALLY)).As<SocialPlayer>();
    Ref<UlviBase::Dict> record = objrt::New<UlviBase::Dict>();
    Ref<String> subKey = nullptr;
    // The kind of battle decides both the contents of the record and the key it is saved under. An
    // event battle is described by event type and mission id, any other by its quest id, so a
    // reader must pick the matching key.
    if (event)
    {
        // The event numbers are stored as text, while the quest id below is a boxed number. Code
        // reading the record has to unpack each accordingly.
        record->set_Item(Txt(GameConstant::KEY_EVENT_TYPE), String::NewUtf8(std::to_string(event->event_type)));
        record->set_Item(Txt(GameConstant::KEY_EVENT_MISSION_ID), String::NewUtf8(std::to_string(event->event_mission_id)));
        subKey = Txt(GameConstant::KEY_EVENT_BATTLE_TEMP_DATA);
    }
    else
    {
        record->set_Item(Txt(GameConstant::KEY_QUEST_ID), objrt::Box(battle->qid));
        subKey = Txt(GameConstant::KEY_QUEST_BATTLE_TEMP_DATA);
    }
    // Without an ally the record carries none and the battle is still entered.
    record->set_Item(Txt(GameConstant::KEY_SELECTED_ALLY), ally ? Ref<System::Object>(ally->playerKey) : nullptr);
    // Only the ally's key goes into the record, not the player object. Saving comes before
    // EnterBattleScene so that the record is in place when the battle scene starts.
    player->SaveExtraInfo(Txt(GameConstant::KEY_CURRENT_SELECTED_LEVEL), subKey, record);
    if (Alive(Popups()->GetBackgroundLayerObj()))
        VE::Object::Destroy(Popups()->GetBackgroundLayerObj());
    if (ally)
        ally->FriendSelectedForBattle();
    UlviBase::Service::Get<SceneService>()->EnterBattleScene(true);
}

// Expects the slot index and the slot's view. A missing view yields a null id, and
// RemoveItemFromSlot then returns without moving anything.
void BattleConfirmLayerNewHandler::OnItemSlotRemoveClicked(Args param)
{
    if (!param || param->Length() < 2)
        return;
    const int32_t slot = objrt::Unbox<int32_t>((*param)[0]);
    Ref<ItemSlot> view = (*param)[1].As<ItemSlot>();
    RemoveItemFromSlot(slot, view ? view->get_getItemID() : nullptr);
}

// Redraws each item slot from the battle inventory entry at the same index; slot order and
// inventory order must therefore match. Nothing in the inventory is changed.
void BattleConfirmLayerNewHandler::AutoFillAllSlotItem()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    for (int32_t i = 0; player && m_itemSlotlist && i < m_itemSlotlist->get_Count(); ++i)
    {
        Ref<Item> entry = player->GetItemFromBattleInventoryAtIndex(i);
        if (!entry)
        {
            EmptyItemFromSlot(i);
            continue;
        }
        Ref<MItemMaterial> record = entry->getMetaItem();
        // An entry without an item record gets a limit of 0. Keeping the limit at 0 or above
        // matters because std::clamp needs its upper bound not to be below its lower one.
        const int32_t stack = record ? std::max(0, record->get_StackCount()) : 0;
        // The amount shown never exceeds one stack: 12 owned with a stack size of 5 shows 5, and 3
        // owned shows 3.
        LoadItemToSlot(i, record, std::clamp(entry->amount, 0, stack));
    }
}

// Expects an existing slot list and an index within it, as the loop in AutoFillAllSlotItem
// provides. With a null record the slot is left as it was.
void BattleConfirmLayerNewHandler::LoadItemToSlot(int32_t slotIndex, Ref<MItemMaterial> itemData, int32_t itemAmount)
{
    Ref<ManageItemEquipSlot> slot = m_itemSlotlist->get_Item(slotIndex);
    if (!itemData || !Alive(slot) || !slot->m_itemSlot)
        return;
    Ref<String> id = objrt::fmt::ToString(itemData->get_ID());
    slot->m_itemSlot->setItemSlot(id, id, itemAmount, true);
}

void BattleConfirmLayerNewHandler::EmptyItemFromSlot(int32_t slotIndex)
{
    Ref<ManageItemEquipSlot> slot = m_itemSlotlist->get_Item(slotIndex);
    if (!Alive(slot) || !slot->m_itemSlot)
        return;
    slot->m_itemSlot->setItemSlot(Txt(""), Txt(""), 0, false);
    // Runs after setItemSlot so that hiding the slot's objects has the last word on what is
    // visible.
    slot->m_itemSlot->SetAllObjectEnable(false);
}

// The id passed in only tells whether the slot was showing an item. What gets moved is taken from
// the battle inventory entry at that index, not from the id.
void BattleConfirmLayerNewHandler::RemoveItemFromSlot(int32_t slotIndex, Ref<String> slotItemID)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!slotItemID || slotItemID->Length() == 0 || !player)
        return;
    Ref<Item> inSlot = player->GetItemFromBattleInventoryAtIndex(slotIndex);
    if (!inSlot)
        return;
    // Moves the entry's full amount, not the capped number on display: an entry of 12 shown as 5
    // moves all 12. The slot is cleared only once the move has succeeded, so after a failure it
    // still shows the item that is still there.
    if (player->MoveFromBattleIventoryToMainInventory(inSlot->itemId, inSlot->amount))
    {
        if (Ref<ManageItemEquipSlot> slot = m_itemSlotlist->get_Item(slotIndex); Alive(slot) && slot->m_itemSlot)
            slot->m_itemSlot->SetEmptySlot();
    }
    else
        Popups()->ShowGeneralInfoPopup(Txt("Remove Fail"), Txt("Unable to remove from battle inventory"), Txt(""), false,
                                       nullptr, false);
}
}

using namespace objrt::attrs;

// Ties the names to the members at runtime, so renaming a member here and in the class has to go
// together with any use of the name string. BattleCost is called directly and isn't registered.
OBJRT_REGISTER(game::BattleConfirmLayerNewHandler, "", "BattleConfirmLayerNewHandler")
{
    using T = game::BattleConfirmLayerNewHandler;
    c.Field("m_squadData", &T::m_squadData, Public);
    c.Field("m_itemSlotlist", &T::m_itemSlotlist, Public);
    c.Field("m_battleConfirmSquadListHandler", &T::m_battleConfirmSquadListHandler, Public);
    c.Field("m_squadLabel", &T::m_squadLabel, Public);
    c.Field("m_atkBtnObj", &T::m_atkBtnObj, Public);
    c.Field("m_btnTeamInfo", &T::m_btnTeamInfo, Public);
    c.Field("m_rightWindowSlider", &T::m_rightWindowSlider, Public);
    c.Field("m_attackStaminaLabel", &T::m_attackStaminaLabel, Public);
    c.Field("m_labelAtkBtn", &T::m_labelAtkBtn, Public);
    c.Field("m_potionTable", &T::m_potionTable, Private | NotSerialized);
    // This and the other fields marked NotSerialized are rebuilt while the screen runs, by Awake,
    // OnEnable or the loading chain among others.
    c.Field("m_currLevelStats", &T::m_currLevelStats, Private | NotSerialized);
    c.Field("m_dragPanel", &T::m_dragPanel, Private | NotSerialized);
    c.Field("m_isSwipeNext", &T::m_isSwipeNext, Private | NotSerialized);
    c.Field("m_preloadedUnitIds", &T::m_preloadedUnitIds, Private | NotSerialized);
    c.Field("m_onSquadMenuClosed", &T::m_onSquadMenuClosed, Private | NotSerialized);
    c.Field("m_onManageItemUpdated", &T::m_onManageItemUpdated, Private | NotSerialized);
    c.Field("m_onEnterBattle", &T::m_onEnterBattle, Private | NotSerialized);
    c.Field("m_onItemSlotRemove", &T::m_onItemSlotRemove, Private | NotSerialized);
    c.Field("m_onFriendSelected", &T::m_onFriendSelected, Private | NotSerialized);
    c.Field("m_onSquadTab", &T::m_onSquadTab, Private | NotSerialized);
    c.Field("m_onSquadDataUpdate", &T::m_onSquadDataUpdate, Private | NotSerialized);
    c.Field("m_onDragEnded", &T::m_onDragEnded, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("onInit", &T::onInit, Public);
    c.Method("OnPrevSquadClicked", &T::OnPrevSquadClicked, Public);
    c.Method("OnNextSquadClicked", &T::OnNextSquadClicked, Public);
    c.Method("MovePrevSquad", &T::MovePrevSquad, Public);
    c.Method("MoveNextSquad", &T::MoveNextSquad, Public);
    c.Method("OnTeamInfoClicked", &T::OnTeamInfoClicked, Public);
    c.Method("OnManageItemClicked", &T::OnManageItemClicked, Public);
    c.Method("OnBattleConfirmClicked", &T::OnBattleConfirmClicked, Public);
    c.Method("OnFriendSelected", &T::OnFriendSelected, Public);
    c.Method("onSquadTabClicked", &T::onSquadTabClicked, Public);
    c.Method("get_GetTeamInfoBtn", &T::get_GetTeamInfoBtn, Public);
    c.Method("get_getAtkBtnObj", &T::get_getAtkBtnObj, Public);
    c.Method("get_getManageItemBtnObj", &T::get_getManageItemBtnObj, Public);
    c.Method("OnSquadMenuClosed", &T::OnSquadMenuClosed, Private);
    c.Method("OnInitManageItem", &T::OnInitManageItem, Private);
    c.Method("OnSwapUnitPosition", &T::OnSwapUnitPosition, Private);
    c.Method("OnEnterBattle", &T::OnEnterBattle, Private);
    c.Method("OnItemSlotRemoveClicked", &T::OnItemSlotRemoveClicked, Private);
    c.Method("OnDragEnded", &T::OnDragEnded, Private);
    c.Method("SetSelectedFriend", &T::SetSelectedFriend, Public);
    c.Method("LoadItemToSlot", &T::LoadItemToSlot, Public);
    c.Method("EmptyItemFromSlot", &T::EmptyItemFromSlot, Public);
    c.Method("AutoFillAllSlotItem", &T::AutoFillAllSlotItem, Public);
    c.Method("RemoveItemFromSlot", &T::RemoveItemFromSlot, Public);
    c.Method("PopulateUI", &T::PopulateUI, Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("LoadSquadData", &T::LoadSquadData, Public);
    c.Method("LoadUnitPrefabData", &T::LoadUnitPrefabData, Public);
    c.Method("LoadParallelTask", &T::LoadParallelTask, Public);
}
