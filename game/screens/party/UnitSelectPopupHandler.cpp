/*
 * Runs the popup in which the player edits a squad for a battle or the arena. Opening it picks the
 * squad data and squad list of the mode, and edits then go through that pair. Taps, drops and
 * swaps arrive as events with an argument array; a handler changes the current squad in the squad
 * data, then InitSquadUI rebuilds the squad list and redraws the grid, the squad pages and the
 * labels. The subscriptions last from OnEnable to OnDisable. Confirming checks and saves the
 * squad, closes the popup and, outside the arena, takes the energy and enters the battle scene.
 */
#include "game/screens/party/UnitSelectPopupHandler.h"

#include "api/Transform.h"
#include "api/services/Debug.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/base/server/ServerService.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/SocialData.h"
#include "game/data/records/AchievementRecords.h"
#include "game/data/records/DungeonRecords.h"
#include "game/data/records/EventRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/online/AnalyticsManager.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/screens/battle/SquadListDragHandler.h"
#include "game/screens/battle/BattleConfirmSquadUnitItem.h"
#include "game/screens/party/SortHandler.h"
#include "game/screens/party/UnitSelectListHandler.h"
#include "game/screens/popups/ShopPopupHandler.h"
#include "game/screens/units/UnitThumbnailPopupHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/Extensions.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "objrt/box.h"
#include "objrt/delegate.h"

#include <string>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
using VantaExtensions::GeneralExtensions;
using VantaExtensions::MorvaExtensions;
namespace VE = VantaEngine;

namespace
{
Ref<String> Text(const std::string& text) { return String::NewUtf8(text); }
Ref<GamePlayer> Player() { return GameUtility::GetGamePlayer(); }
void Caption(const Ref<UILabel>& label, const char* key) { MorvaExtensions::SetLocalizedSqlText(label, Text(key), true, nullptr); }
// A null value, such as an argument that was not sent, reads as false; anything else has to hold a
// boxed bool.
bool Flag(const Ref<System::Object>& value) { return value && objrt::Unbox<bool>(value); }
// Null reads as 0, so an event that carries no slot number is handled as slot 0.
int32_t Int(const Ref<System::Object>& value) { return value ? objrt::Unbox<int32_t>(value) : 0; }
// Lets the event handlers read arguments without checking the array first: a null array or an
// index past its end gives null. Negative indices are not tested, so pass only fixed positions.
Ref<System::Object> At(const UnitSelectPopupHandler::Args& args, int32_t i)
{
    return args && i < args->Length() ? (*args)[i] : nullptr;
}
// No rarity goes past this counter (rarities 1 to 7).
constexpr int32_t kRarityCounters = 7;
// Reported in place of an element number when no element occurs twice in the squad.
constexpr int32_t kAllElements = 99;
}

void UnitSelectPopupHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    m_currentSort = static_cast<int32_t>(SortType::Level);
    m_enabledElementList = objrt::New<Ints>();
    m_elementArrayList = objrt::New<Ints>();
}

// The grid and its drag panel are components of the same template object. Without that object both
// stay null, which is why the methods below test them with Alive before use.
void UnitSelectPopupHandler::Awake()
{
    if (Alive(m_templateList))
    {
        m_unitSelectListHandler = m_templateList->GetComponent<UnitSelectListHandler>();
        m_dragPanel = m_templateList->GetComponent<MXDraggablePanel>();
    }
    m_enabledElementList = objrt::New<Ints>();
    m_elementArrayList = objrt::New<Ints>();
}

// Adds or removes all handlers through one list of events, so both directions cover the same set.
// A new event belongs here once, not separately in OnEnable and OnDisable.
void UnitSelectPopupHandler::Subscribe(bool on)
{
    using Self = UnitSelectPopupHandler;
    // The delegates are made once and kept, so that removal passes the same objects that were
    // added. They are created together, so testing the first one is enough; a delegate added later
    // must be created inside this block too.
    if (!m_onUnitSelected)
    {
        m_onUnitSelected = objrt::NewDelegate<UlviAction>(this, &Self::OnUnitSelected);
        m_onUnitSelectedDrop = objrt::NewDelegate<UlviAction>(this, &Self::OnUnitSelectedDrop);
        m_onUnitSwapProcess = objrt::NewDelegate<UlviAction>(this, &Self::OnUnitSwapProcess);
        m_onUnitSelectedInSquad = objrt::NewDelegate<UlviAction>(this, &Self::OnUnitSelectedInSquad);
        m_onUnitClickedForSwap = objrt::NewDelegate<UlviAction>(this, &Self::OnUnitClickedForSwap);
        // The cast picks the overload that takes the argument array.
        m_onSortByParameters = objrt::NewDelegate<UlviAction>(
            this, static_cast<void (Self::*)(Args)>(&Self::SortByParameters));
        m_onGridDragStarted = objrt::NewDelegate<MXDraggablePanelOnDragStarted>(this, &Self::OnDragStarted);
        m_onGridDragEnded = objrt::NewDelegate<MXDraggablePanelOnDragFinished>(this, &Self::OnDragEnded);
        m_onSquadDragEnded = objrt::NewDelegate<MXDraggablePanelOnDragFinished>(this, &Self::OnSquadDragEnded);
    }
    // The event is taken by reference because adding or removing a handler has to change the
    // static field itself, not a local copy of it.
    auto both = [on](Ref<UlviAction>& event, const Ref<UlviAction>& handler) {
        if (on)
            objrt::AddHandler(event, handler);
        else
            objrt::RemoveHandler(event, handler);
    };
    // The panel events are instance fields, so the caller names the field by member pointer. A
    // panel that is not there is skipped, for instance when the scene sets up only one of the two
    // squad panels.
    auto panel = [on](const Ref<MXDraggablePanel>& target, auto field, const auto& handler) {
        if (!Alive(target))
            return;
        if (on)
            objrt::AddHandler((*target).*field, handler);
        else
            objrt::RemoveHandler((*target).*field, handler);
    };
    if (!m_backAction)
        m_backAction = objrt::NewDelegate<System::Action<>>(this, &UnitSelectPopupHandler::OnBackClicked);
    if (on)
        PXUtilServiceManager::add_onAndroidBackClicked(m_backAction);
    else
        PXUtilServiceManager::remove_onAndroidBackClicked(m_backAction);
    both(SortHandler::S().SortByPameterAction, m_onSortByParameters);
    panel(m_dragPanel, &MXDraggablePanel::onDragStarted, m_onGridDragStarted);
    panel(m_dragPanel, &MXDraggablePanel::onDragFinished, m_onGridDragEnded);
    panel(m_battleSquadPanel, &MXDraggablePanel::onDragFinished, m_onSquadDragEnded);
    panel(m_pvpSquadPanel, &MXDraggablePanel::onDragFinished, m_onSquadDragEnded);
    // OnUnitSelected serves four events, this one and three below. They share one layout: the
    // unit, whether it is in the squad now, and optionally the slot.
    both(UnitSelectListItem::S().OnUnitRemoveEvent, m_onUnitSelected);
    both(UnitThumbnailPopupHandler::S().OnUnitMoveAnimationCompleteEvent, m_onUnitSelected);
    both(SquadListDragHandler::S().OnMoveOrSwitchUnit, m_onUnitSelectedDrop);
    both(SquadListDragHandler::S().OnUnitSelectedClicked, m_onUnitSelected);
    if (on)
        objrt::AddHandler(SquadListDragHandler::S().OnUnitSwapProcessEvent, m_onUnitSwapProcess);
    else
        objrt::RemoveHandler(SquadListDragHandler::S().OnUnitSwapProcessEvent, m_onUnitSwapProcess);
    both(BattleConfirmSquadUnitItem::S().OnUnitSelectPopupItemClickedEvent, m_onUnitSelectedInSquad);
    both(BattleConfirmSquadUnitItem::S().OnSwapUnitClickedEvent, m_onUnitClickedForSwap);
    both(BattleConfirmSquadUnitItem::S().OnUnitRemovedOnSquad, m_onUnitSelected);
}

void UnitSelectPopupHandler::OnEnable() { Subscribe(true); }

// Unsubscribing comes before the service check so that it also happens at quit. The events are
// mostly static and outlive the popup; a handler left in them would still be called for a closed
// popup.
void UnitSelectPopupHandler::OnDisable()
{
    Subscribe(false);
    // At quit the services are gone and stay so.
    if (!UlviBase::Service::get_isAlive())
        return;
    if (Ref<PopupService> popups = Popups(); popups && Alive(popups->get_UnitThumbnailPopup()))
        popups->CloseLayer(Text("UnitThumbnailPopup"));
}

// ---- opening and drawing

void UnitSelectPopupHandler::InitPopupwithData(bool isPvp, Ref<MDungeonData> p_dungeonData)
{
    // May be null. Going back then opens no dungeon confirmation, and the battle steps use the
    // dungeon of the player's battle data instead.
    m_dungeonData = p_dungeonData;
    if (!Player())
        return;
    m_isPVP = isPvp;
    Caption(m_lblConfirmBattle, isPvp ? "CONFIRM_TEXT" : "BATTLE_TEXT");
    if (Alive(m_tutorialHighlightContainer))
        m_tutorialHighlightContainer->SetActive(false);
    // From here on the edits, saves and redraws work on these two members without asking for the
    // mode again, so they must be chosen before InitSquadUI below.
    m_squadData = isPvp ? m_arenaSquadData : m_battleSquadData;
    m_squadListHandler = isPvp ? m_pvpSquadListHandler : m_battleSquadListHandler;
    if (Alive(m_squadListHandler))
    {
        m_squadListHandler->SetPVP(isPvp);
        m_squadListHandler->set_SquadLabel(m_squadLabel);
    }
    if (Alive(m_arenaSquadData))
        m_arenaSquadData->get_gameObject()->SetActive(isPvp);
    if (Alive(m_battleSquadData))
        m_battleSquadData->get_gameObject()->SetActive(!isPvp);
    // True marks the first build: the current squad is taken from the fresh list and the grid
    // scrolls to its start. Later calls pass false to keep the squad being edited.
    InitSquadUI(true);
    if (isPvp)
    {
        if (Alive(m_btnNext))
            m_btnNext->SetActive(false);
        if (Alive(m_btnPrev))
            m_btnPrev->SetActive(false);
    }
    Caption(m_teamPowerLabel, "TEAM_POWER_TEXT");
    Caption(m_slotsLeftLabel, "SLOTS_LEFT_TEXT");
    Caption(m_unitListLabel, "TEAM_UNITLIST_TEXT");
    Caption(m_teamTitleLabel, "TEAM_TITLE_TEXT");
    Caption(m_backLabel, "TEAM_BACK_TEXT");
    Caption(m_midLabel, "TEAM_MID_TEXT");
    Caption(m_frontLabel, "TEAM_FRONT_TEXT");
    if (Alive(m_bonusBackLabel))
    {
        // A text that cannot be loaded becomes an empty string, so the joining below works with a
        // missing translation.
        auto text = [this](const char* key) {
            Ref<String> value = SqlText::LoadSqlText(Text(key), get_gameObject());
            return value ? objrt::ToUtf8(value) : std::string();
        };
        // This label shows two translated texts joined by a slash, which Caption cannot do since
        // it takes a single key.
        m_bonusBackLabel->set_text(Text(text("REC_TEXT") + "/" + text("DEF_TEXT")));
        GeneralExtensions::ConstraintSize(m_bonusBackLabel, 0, 0);
    }
    Caption(m_bonusMidLabel, "DEF_TEXT");
    Caption(m_bonusFrontLabel, "ATK_TEXT");
    Caption(m_clearAllLabel, "UNIT_CLEAR_ALL_TEXT");
    UpdateTeamSlotsLabels();
}

namespace
{
// The squad list of the mode, built anew; the squad being edited survives at the
// player's current formation unless this is the first build.
bool RebuildSquads(const Ref<PlayerSquadData>& data, bool isPvp, bool firstTime)
{
    // A false result tells the InitSquadUI overloads to draw nothing, because they would otherwise
    // show a list that was not renewed.
    if (!Alive(data))
        return false;
    Ref<MorvaUtility::SquadList> squads = isPvp ? MorvaUtility::get_getPVPSquadList() : MorvaUtility::get_getSquadList();
    if (!squads)
        return false;
    const int32_t index = data->get_currentPlayerSquadIdx();
    // The fresh list does not hold the object being edited, so that object replaces the entry at
    // its own index. With index 2, the new entry 2 is removed and the edited squad inserted there,
    // and the other squads keep their places. An index outside the new list leaves it as built.
    if (!firstTime && data->get_currentPlayerSquad() && index >= 0 && index < squads->get_Count())
    {
        squads->RemoveAt(index);
        squads->Insert(index, data->get_currentPlayerSquad());
    }
    data->UpdateSquadList(squads);
    // Only the first build selects a squad out of the new list; on later builds the current squad
    // is already in it.
    if (firstTime)
        data->setCurrentPlayerSquad(index);
    return true;
}
}

// The widest redraw: the whole grid, all squad pages and the labels. It suits changes that touch
// many units or switch the squad; the two overloads below redraw less after an edit of one unit.
void UnitSelectPopupHandler::InitSquadUI(bool firstTime)
{
    if (!RebuildSquads(m_squadData, m_isPVP, firstTime))
        return;
    PopulateUnitList(firstTime);
    PopulateSquadUI();
    UpdateTeamSlotsLabels();
}

// Redraws only the grid cell of this unit but builds the squad pages again, for an edit whose slot
// is not known.
void UnitSelectPopupHandler::InitSquadUI(Ref<Unit> unit, bool firstTime)
{
    if (!RebuildSquads(m_squadData, m_isPVP, firstTime))
        return;
    UpdateUnitList(unit);
    PopulateSquadUI();
    UpdateTeamSlotsLabels();
}

// The narrowest redraw: one grid cell and one squad slot. A null unit is accepted and leaves the
// grid alone, which OnUnitSwapProcess relies on for empty slots. If an edit changes a second unit,
// the caller has to redraw that one itself.
void UnitSelectPopupHandler::InitSquadUI(Ref<Unit> unit, int32_t slotIndex, bool firstTime)
{
    if (!RebuildSquads(m_squadData, m_isPVP, firstTime))
        return;
    UpdateUnitList(unit);
    UpdateSquadUI(slotIndex);
    UpdateTeamSlotsLabels();
}

void UnitSelectPopupHandler::PopulateUnitList(bool isFirstTime)
{
    Ref<GamePlayer> player = Player();
    if (!player || !player->units || !Alive(m_unitSelectListHandler))
        return;
    // The grid gets a list of its own, holding the same Unit objects as the player's collection.
    // UpdateUnitList later finds a cell by comparing those objects.
    Ref<UnitSelectListHandler::Units> units = objrt::New<UnitSelectListHandler::Units>();
    for (auto entry : *player->units)
        units->Add(entry.value);
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = units;
    m_unitSelectListHandler->SetData(data);
    // The last argument scrolls the grid back to the start. The arena does so on each full redraw;
    // in battle mode only the first build does, so the player keeps the scroll position after
    // clearing or paging.
    m_unitSelectListHandler->InitList(units, m_isPVP, m_isPVP || isFirstTime);
}

// The order matters: the list gets its data, then one page per squad, and only then is a page
// chosen. The same index goes to the list and to the squad data so that the page shown and the
// squad edited agree.
void UnitSelectPopupHandler::PopulateSquadUI()
{
    if (!Alive(m_squadListHandler) || !Alive(m_squadData))
        return;
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = m_squadData;
    m_squadListHandler->SetData(data);
    const int32_t count = m_squadData->get_playerSquadList()->get_Count();
    m_squadListHandler->CreateList(count, count, ListType::Horizontal, false);
    const int32_t index = m_squadData->get_currentPlayerSquadIdx();
    m_squadListHandler->ChangeSquadUI(index, true, false);
    m_squadData->setCurrentPlayerSquad(index);
}

// Keeps the existing pages and redraws one slot, where PopulateSquadUI creates the list again. The
// data is handed over first because RebuildSquads has just replaced the squad list behind it.
void UnitSelectPopupHandler::UpdateSquadUI(int32_t p_slotIndex)
{
    if (!Alive(m_squadListHandler) || !Alive(m_squadData))
        return;
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = m_squadData;
    m_squadListHandler->SetData(data);
    m_squadData->setCurrentPlayerSquad(m_squadData->get_currentPlayerSquadIdx());
    Ref<ListRecycling::Items> pages = m_squadListHandler->get_GetCreatedItems();
    if (pages && pages->get_Count() > 0 && Alive(pages->get_Item(0)))
        if (Ref<SquadItemHandler> page = pages->get_Item(0)->GetComponent<SquadItemHandler>(); Alive(page))
            page->UpdateUnitItem(p_slotIndex);
    VantaEngine::Debug::Log(Text("Slot Index: " + std::to_string(p_slotIndex)));
}

void UnitSelectPopupHandler::UpdateTeamSlotsLabels()
{
    if (!Alive(m_squadData))
        return;
    if (Alive(m_teamPowerValue))
    {
        m_teamPowerValue->set_text(Text(std::to_string(m_squadData->GetCurrentSquadTeamPower())));
        GeneralExtensions::ConstraintSize(m_teamPowerValue, 0, 0);
    }
    if (Alive(m_slotsLeftValue))
    {
        // The 5 written here matches the limit in IsSquadFull; change both together. Three units
        // show as 3/5 in green, five as 5/5 in red.
        m_slotsLeftValue->set_text(Text(std::to_string(m_squadData->GetTotalUnitInSquad()) + "/5"));
        GeneralExtensions::ConstraintSize(m_slotsLeftValue, 0, 0);
        m_slotsLeftValue->set_color(IsSquadFull() ? VE::Color(1, 0, 0, 1) : VE::Color(0, 1, 0, 1));
    }
}

// Finds the cell that shows this unit now and redraws it, for instance to update its squad mark.
// If the filter hides the unit there is no such cell, and nothing happens.
void UnitSelectPopupHandler::UpdateUnitList(Ref<Unit> p_unit)
{
    if (!Alive(m_unitSelectListHandler) || !p_unit)
        return;
    Ref<ListRecycling::Items> items = m_unitSelectListHandler->get_createdItems();
    for (int32_t i = 0; items && i < items->get_Count(); ++i)
    {
        Ref<VE::GameObject> go = items->get_Item(i);
        Ref<UnitSelectListItem> item = Alive(go) ? go->GetComponent<UnitSelectListItem>() : nullptr;
        if (!Alive(item) || item->GetUnitData() != p_unit)
            continue;
        Ref<UnitSelectListHandler::Units> shown = m_unitSelectListHandler->GetDisplayUnit();
        // UpdateItem wants the position in the display list, not the number of the cell, so the
        // position is looked up anew. Without a display list it gets -1.
        item->UpdateItem(shown ? shown->IndexOf(p_unit) : -1);
        return;
    }
}

// ---- the grid's queries

int32_t UnitSelectPopupHandler::IsInCurrentSquad(int32_t unitId)
{
    // The result is the id itself when found and -1 otherwise, not a yes or no, so callers must
    // compare it. With the ids 12, 7 and 30, asking for 7 gives 7 and asking for 9 gives -1.
    Ref<Squad> squad = Alive(m_squadData) ? m_squadData->get_currentPlayerSquad() : nullptr;
    for (int32_t i = 0; squad && i < squad->m_unitIDs->Length(); ++i)
        if ((*squad->m_unitIDs)[i] == unitId)
            return unitId;
    return -1;
}

int32_t UnitSelectPopupHandler::GetCurrentLeaderID()
{
    Ref<Squad> squad = Alive(m_squadData) ? m_squadData->get_currentPlayerSquad() : nullptr;
    // Without a squad the answer is 0, which is also how a slot without a unit reads elsewhere in
    // this class.
    return squad ? squad->get_leaderId() : 0;
}

bool UnitSelectPopupHandler::IsAllyExistInSquad()
{
    Ref<Squad> squad = Alive(m_squadData) ? m_squadData->get_currentPlayerSquad() : nullptr;
    // An ally position of -1 means that the squad has no ally.
    return squad && squad->get_allyPosIdx() != -1;
}

bool UnitSelectPopupHandler::IsSquadFull()
{
    // Full from the fifth unit on. A missing squad object counts as not full.
    return Alive(m_squadData) && m_squadData->GetTotalUnitInSquad() > 4;
}

// ---- buttons

void UnitSelectPopupHandler::OnSortPressed()
{
    // Shows the pressed look of the button; OnSortClicked puts the normal sprite back.
    if (Alive(m_btnSort))
        GeneralExtensions::SetSprite(m_btnSort->GetComponentInChildren<UISprite>(), Text("btn_sort_press"), true, 0);
}

void UnitSelectPopupHandler::OnSortClicked()
{
    if (Alive(m_btnSort))
        GeneralExtensions::SetSprite(m_btnSort->GetComponentInChildren<UISprite>(), Text("btn_sort"), true, 0);
    // The sort layer gets a copy of the filter. SortBy does nothing when the new filter equals the
    // grid's own, so if the layer changed a shared list in place, the two would always look equal
    // and the grid would not be sorted again.
    Ref<Ints> filter = objrt::New<Ints>();
    Ref<Ints> current = Alive(m_unitSelectListHandler) ? m_unitSelectListHandler->m_currentElem : nullptr;
    for (int32_t i = 0; current && i < current->get_Count(); ++i)
        filter->Add(current->get_Item(i));
    Popups()->ShowSortLayer(filter, static_cast<int32_t>(SortType::Level));
}

// Expects the element filter and the sort kind, in that order. A shorter array is ignored rather
// than read as kind 0.
void UnitSelectPopupHandler::SortByParameters(Args param)
{
    if (!Alive(m_unitSelectListHandler) || !param || param->Length() < 2)
        return;
    m_unitSelectListHandler->SortBy(At(param, 0).As<Ints>(), Int(At(param, 1)));
}

void UnitSelectPopupHandler::OnUnitDetailButtonClicked() { Popups()->ShowUnitDetail(m_currentUnit); }

void UnitSelectPopupHandler::OnCloseClicked() { Popups()->CloseTopestPopup(true); }

// Also handles the Android back button. It leaves without VerifyAndSaveCurrentSquad, unlike
// OnPartyCloseClicked, and returns to the dungeon confirmation if the popup was opened with a
// dungeon.
void UnitSelectPopupHandler::OnBackClicked()
{
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnUnitSelectPopupCloseEvent,
                                                     objrt::Array<Ref<System::Object>>::New(0));
    Ref<PopupService> popups = Popups();
    popups->CloseTopestAnimatedPopup(true, false);
    if (m_dungeonData)
        popups->ShowDungeonConfirmLayer(m_dungeonData);
}

// ---- editing rules

void UnitSelectPopupHandler::OnUnitSelected(Args param)
{
    m_currentUnit = At(param, 0).As<Unit>();
    if (!m_currentUnit || !Alive(m_squadData))
        return;
    // The flag tells whether the unit is in the squad before the tap, so a tap toggles: true takes
    // the unit out, false adds it.
    const bool takeOut = Flag(At(param, 1));
    // In this tutorial stage units can be added but not taken out, so the stage cannot be left
    // with a squad emptied by taps.
    if (takeOut && TutorialService::IsOldharth_BattleConfirmation_Stage())
        return;
    if (takeOut)
        m_squadData->RemoveUnitFromCurrentSquad(m_currentUnit, false);
    else
        m_squadData->AddUnitToCurrentSquad(m_currentUnit);
    InitSquadUI(m_currentUnit, Int(At(param, 2)), false);
}

// Takes the unit, whether it is in the squad, and the target slot. There are three cases: a unit
// already in the squad is taken out, an ally is added through its own call, and any other unit
// goes into the slot and may push out the one standing there.
void UnitSelectPopupHandler::OnUnitSelectedDrop(Args param)
{
    m_currentUnit = At(param, 0).As<Unit>();
    if (!m_currentUnit || !Alive(m_squadData))
        return;
    Ref<GamePlayer> player = Player();
    const bool ally = player && player->IsAllyUnit(m_currentUnit);
    const bool inSquad = Flag(At(param, 1));
    const int32_t slot = Int(At(param, 2));
    if (inSquad)
        m_squadData->RemoveUnitFromCurrentSquad(m_currentUnit, ally);
    else if (ally)
        m_squadData->AddAllyUnitToCurrentSquad(m_currentUnit);
    else
    {
        Ref<Squad> squad = m_squadData->get_currentPlayerSquad();
        // A missing squad and a slot number out of range count as empty too, so the occupant is
        // read below only when it is known to exist.
        const bool slotEmpty = !squad || slot < 0 || slot >= squad->m_units->Length() || !(*squad->m_units)[slot];
        // Only a drop on an empty slot raises the number of units, so a full squad refuses just
        // that. With five units, a drop on an occupied slot goes down to four and back to five.
        if (IsSquadFull() && slotEmpty)
        {
            Popups()->ShowGeneralInfoPopup(SqlText::LoadSqlText(Text("POPUP_ERROR_TEXT"), get_gameObject()),
                                           SqlText::LoadSqlText(Text("MAXED_UNIT_TEXT"), get_gameObject()),
                                           String::Empty(), true, nullptr, false);
            return;
        }
        if (!slotEmpty)
        {
            // The occupant is fetched before the removal, while the slot still holds it, because
            // its cell has to be redrawn afterwards. InitSquadUI at the end redraws only the cell
            // of the dropped unit, so without this call the occupant would still look chosen.
            Ref<Unit> occupant = (*squad->m_units)[slot];
            m_squadData->RemoveUnitFromCurrentSquad(occupant, false);
            UpdateUnitList(occupant);
        }
        m_squadData->AddUnitToCurrentSquadAtIndex(m_currentUnit, slot, false);
    }
    InitSquadUI(m_currentUnit, slot, false);
}

// Both arguments are slot numbers of the current squad, and both slots are redrawn one after the
// other.
void UnitSelectPopupHandler::OnUnitSwapProcess(Args param)
{
    if (!param || param->Length() < 2 || !Alive(m_squadData))
        return;
    const int32_t first = Int(At(param, 0)), second = Int(At(param, 1));
    m_squadData->SwapUnitsFromIndex(first, second, false);
    Ref<Squad> squad = m_squadData->get_currentPlayerSquad();
    // Read after the swap, so each call gets the unit that stands in the slot now. If slot 1 has
    // become empty, the result is null: its grid step is skipped, but the slot itself is still
    // redrawn.
    auto unitAt = [&](int32_t slot) {
        return squad && slot >= 0 && slot < squad->m_units->Length() ? (*squad->m_units)[slot] : nullptr;
    };
    InitSquadUI(unitAt(first), first, false);
    InitSquadUI(unitAt(second), second, false);
}

void UnitSelectPopupHandler::OnUnitSelectedInSquad(Args param)
{
    // The layout differs from the other handlers: the slot comes first, then the unit, then a flag
    // that must be true for the tap to count.
    m_currentUnit = At(param, 1).As<Unit>();
    if (!m_currentUnit || !Flag(At(param, 2)) || !Alive(m_squadData))
        return;
    Ref<GamePlayer> player = Player();
    // A tap does not remove the ally. It starts a move in two steps: the arrows appear here, and
    // the slot tapped next arrives in OnUnitClickedForSwap.
    if (player && player->IsAllyUnit(m_currentUnit))
    {
        OnAllyUnitClicked();
        return;
    }
    const int32_t slot = Int(At(param, 0));
    m_squadData->RemoveUnitFromCurrentSquadAtIndex(m_currentUnit, false, slot);
    InitSquadUI(m_currentUnit, slot, false);
}

void UnitSelectPopupHandler::OnAllyUnitClicked()
{
    if (Alive(m_battleSquadListHandler))
        m_battleSquadListHandler->ShowSwapUnitsArrow();
}

void UnitSelectPopupHandler::OnUnitClickedForSwap(Args param)
{
    if (!Alive(m_squadData))
        return;
    // The arrows go before the squad is looked at, so they do not stay on screen when there is
    // none.
    if (Alive(m_battleSquadListHandler))
        m_battleSquadListHandler->HideSwapUnitsArrow();
    Ref<Squad> squad = m_squadData->get_currentPlayerSquad();
    if (!squad)
        return;
    // The tapped slot changes places with the slot where the ally stands, which finishes the move
    // begun in OnUnitSelectedInSquad.
    m_squadData->SwapUnitsFromIndex(Int(At(param, 0)), squad->get_allyPosIdx(), true);
    InitSquadUI(false);
}

void UnitSelectPopupHandler::OnClearUnits()
{
    // Clearing waits until the grid has stopped tweening, and does nothing for an empty squad or
    // in the guarded tutorial stage. TutorialClearUnit has none of these checks, so a direct call
    // to it clears at once.
    if ((Alive(m_unitSelectListHandler) && m_unitSelectListHandler->get_IsTweening()) || !Alive(m_squadData) ||
        m_squadData->GetTotalUnitInSquad() == 0 || TutorialService::IsOldharth_BattleConfirmation_Stage())
        return;
    TutorialClearUnit();
}

void UnitSelectPopupHandler::TutorialClearUnit()
{
    Ref<GamePlayer> player = Player();
    if (!player || !player->units || !Alive(m_squadData))
        return;
    // Walks the units the player owns, not the slots, and asks for each to be removed, whether it
    // is in the squad or not. The screen is redrawn once after the loop instead of once per unit.
    for (auto entry : *player->units)
        m_squadData->RemoveUnitFromCurrentSquad(entry.value, false);
    InitSquadUI(false);
}

void UnitSelectPopupHandler::OnNextSquadClicked() { Page(1); }

void UnitSelectPopupHandler::OnPrevSquadClicked() { Page(-1); }

void UnitSelectPopupHandler::Page(int32_t step)
{
    if (!Alive(m_squadListHandler))
    {
        D::Error(Text("Battle Confirm Squad List is null"), false);
        return;
    }
    // The squad being left is saved before the index moves. If the check refuses it, paging stops
    // and the player stays on that squad.
    if (!Alive(m_squadData) || !VerifyAndSaveCurrentSquad())
        return;
    const int32_t count = m_squadData->get_playerSquadList()->get_Count();
    if (count < 1)
        return;
    // Paging wraps at both ends. With four squads, a step forward from 3 gives 4 and becomes 0; a
    // step back from 0 gives -1 and becomes 3. One correction is enough because the step is 1 or
    // -1.
    int32_t index = m_squadListHandler->get_GetCurrentSquadIndex() + step;
    if (index >= count)
        index = 0;
    else if (index < 0)
        index = count - 1;
    m_squadListHandler->ChangeSquadUI(index, true, false);
    // The squad data must point at the new squad before InitSquadUI runs, since the rebuild puts
    // the current squad back at the current index and the labels are computed from it.
    m_squadData->setCurrentPlayerSquad(index);
    m_squadData->SaveSquadChangesToGamePlayer(m_isPVP, index);
    InitSquadUI(false);
}

void UnitSelectPopupHandler::OnSquadDragEnded()
{
    Ref<MXDraggablePanel> panel = m_isPVP ? m_pvpSquadPanel : m_battleSquadPanel;
    if (!Alive(panel) || !Alive(m_squadListHandler) || !Alive(m_squadData))
        return;
    // Recentering settles which page is in the middle, so the centred object is read only
    // afterwards.
    panel->Recenter();
    Ref<VE::GameObject> centred = panel->mCenteredObject;
    Ref<UIObjectListItem> item = Alive(centred) ? centred->GetComponent<UIObjectListItem>() : nullptr;
    if (!Alive(item))
        return;
    const int32_t index = item->m_dataIndex;
    // A short drag that falls back to the same page changes nothing and needs no save.
    if (index == m_squadListHandler->get_GetCurrentSquadIndex())
        return;
    m_squadListHandler->ChangeSquadUI(index, false, false);
    m_squadData->setCurrentPlayerSquad(index);
    m_squadData->SaveSquadChangesToGamePlayer(m_isPVP, m_squadData->get_currentPlayerSquadIdx());
    InitSquadUI(false);
}

bool UnitSelectPopupHandler::VerifyAndSaveCurrentSquad()
{
    // Makes sure that the leader is one of the squad's units, then stores the squad and reports
    // achievements. False means that nothing was saved, and the callers then stay where they are.
    Ref<Squad> squad = Alive(m_squadData) ? m_squadData->get_currentPlayerSquad() : nullptr;
    if (!squad)
        return false;
    bool accepted = false;
    int32_t firstUnit = 0;
    for (int32_t i = 0; i < squad->m_unitIDs->Length() && !accepted; ++i)
    {
        const int32_t id = (*squad->m_unitIDs)[i];
        // The search ends at the leader. Until then the first id of at least 1 is remembered as a
        // replacement, passing over 0 and -1. With leader 40 and the ids -1, 12 and 7, unit 12
        // becomes the leader.
        accepted = id == squad->get_leaderId();
        if (firstUnit == 0 && id >= 1)
            firstUnit = id;
    }
    if (!accepted)
    {
        if (firstUnit == 0)
        {
            Popups()->ShowGeneralInfoPopup(Text("EMPTY_SQUAD_TEXT"), Text("EMPTY_SQUAD_TEXT"), String::Empty(), true,
                                           nullptr, true);
            return false;
        }
        squad->set_leaderId(firstUnit);
        // The new leader goes back into the squad data before the save below, which takes its
        // squad from there by index.
        m_squadData->updateCurrentSquad(squad);
    }
    m_squadData->SaveSquadChangesToGamePlayer(m_isPVP, m_squadData->get_currentPlayerSquadIdx());
    CheckAchievementForCurrentSquad();
    return true;
}

void UnitSelectPopupHandler::CheckAchievementForCurrentSquad()
{
    Ref<Squad> squad = Alive(m_squadData) ? m_squadData->get_currentPlayerSquad() : nullptr;
    std::vector<std::pair<int32_t, int32_t>> pairs = SquadOfElementPairs(squad);
    // Most of the checks in SquadOfElementPairs end in an empty list, so the achievement manager
    // is fetched only when there is something to report.
    if (pairs.empty())
        return;
    Ref<AchievementManager> achievements = GameUtility::GetAchievementManager();
    for (const auto& [value, rarity] : pairs)
        achievements->AchievmentActionCompleted(AchievementType::SquadOfElement, value, rarity);
}

// Works out which squad achievements the squad meets, as pairs of element value and rarity. The
// value is an element number, 0 for any elements, or kAllElements. An empty list means that the
// squad is incomplete or its units share no rarity level.
std::vector<std::pair<int32_t, int32_t>> UnitSelectPopupHandler::SquadOfElementPairs(Ref<Squad> squad)
{
    std::vector<std::pair<int32_t, int32_t>> pairs;
    if (!squad)
        return pairs;
    // Entry r counts the units whose rarity is at least r + 1: a unit of rarity 3 raises the
    // entries 0, 1 and 2. An entry equal to the number of units thus means that all of them reach
    // that level.
    int32_t rarities[kRarityCounters] = {};
    int32_t elements[6] = {};
    const int32_t slots = squad->m_unitIDs->Length();
    // The last slot is left out on purpose of the count n below: with six slots, 0 to 4 are
    // examined and n is 5.
    for (int32_t i = 0; i <= slots - 2; ++i)
    {
        const int32_t id = (*squad->m_unitIDs)[i];
        if (id == 0)
            return pairs;
        // A slot skipped here raises no counter, so none can reach n and the result ends up empty
        // as well.
        if (id == -1 || i == squad->get_allyPosIdx())
            continue;
        Ref<Unit> unit = i < squad->m_units->Length() ? (*squad->m_units)[i] : nullptr;
        if (!unit)
            return pairs;
        const int32_t rarity = unit->GetRarity();
        for (int32_t r = 0; r < rarity && r < kRarityCounters; ++r)
            ++rarities[r];
        Ref<MPlayerUnitData> record = unit->getMetaUnitData();
        const int32_t element = record ? record->get_Element() : 0;
        // Elements 3 to 8 map to the entries 0 to 5. A unit without a record has element 0 and is
        // not counted, so it cannot complete a squad of one element.
        if (element >= 3 && element <= 8)
            ++elements[element - 3];
    }
    const int32_t n = slots - 1;
    int32_t d = 0;
    // Finds the highest rarity that all n units reach. For the rarities 4, 5, 4, 6 and 4, level 5
    // counts two units and level 4 counts five, so d becomes 4.
    for (int32_t r = 6; r >= 1 && d == 0; --r)
        if (rarities[r - 1] == n)
            d = r;
    if (d == 0)
        return pairs;
    // A squad that meets rarity d also meets the lower ones, so each is reported: d = 3 gives the
    // pairs with 3, 2 and 1.
    auto report = [&](int32_t value) {
        for (int32_t r = d; r >= 1; --r)
            pairs.emplace_back(value, r);
    };
    report(0);
    bool mixed = true;
    // One element found twice is enough to make the squad not mixed.
    for (int32_t count : elements)
        mixed = mixed && count <= 1;
    if (mixed)
        report(kAllElements);
    // Five units of element 4 that all reach rarity 2 give, in this order, (0, 2), (0, 1), (4, 2)
    // and (4, 1).
    for (int32_t e = 3; e <= 8; ++e)
        if (elements[e - 3] == n)
            report(e);
    return pairs;
}

// ---- confirming and entering the battle

void UnitSelectPopupHandler::OnPartyCloseClicked()
{
    // While the grid is tweening the button does nothing, so the squad is not confirmed in the
    // middle of a change.
    if ((Alive(m_unitSelectListHandler) && m_unitSelectListHandler->get_IsTweening()) || !Alive(m_squadData))
        return;
    if (m_squadData->GetTotalUnitInSquad() <= 0)
    {
        Popups()->ShowGeneralInfoPopup(Text("ARENA_SQUADERROR_TEXT"), Text("EMPTY_SQUAD_TEXT"), String::Empty(), true,
                                       nullptr, true);
        return;
    }
    // Saving comes before the close event and the closing itself, so listeners find the stored
    // squad, and a refused squad leaves the popup open.
    if (!VerifyAndSaveCurrentSquad())
        return;
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnUnitSelectPopupCloseEvent,
                                                     objrt::Array<Ref<System::Object>>::New(0));
    Popups()->CloseTopestAnimatedPopup(true, false);
    // For the arena the popup only stores the squad; the battle is started elsewhere.
    if (!m_isPVP)
        PrepareForBattle();
}

// Settles whether the battle can be paid for, takes the energy, and hands over to EnterBattle.
// Each failed condition returns before anything has been deducted.
void UnitSelectPopupHandler::PrepareForBattle()
{
    Ref<GamePlayer> player = Player();
    Ref<BattleData> battle = player ? player->battleData : nullptr;
    if (!battle)
        return;
    Ref<MDungeonData> dungeon = battle->GetDungeonData();
    if (!dungeon)
        return;
    // An elite dungeon without tries takes no energy: the tries are looked at first.
    Ref<MDungeonData> elite = m_dungeonData ? m_dungeonData : dungeon;
    if (elite->IsElite())
        if (Ref<TimeBasedResource> tries = player->GetEliteDungeonTriesTBR(elite->get_ID()); tries && tries->value < 1)
            return;
    Ref<String> title = SqlText::LoadSqlText(Text(LocalizationConstant::REFILL_STAMINA_TEXT), get_gameObject());
    Ref<String> message = SqlText::LoadSqlText(Text("REFILL_STAMINA_DESCRIPTION_TEXT"), get_gameObject());
    const int32_t cost = static_cast<int32_t>(dungeon->get_Stamina());
    // Energy equal to the cost is enough. With less, the player is offered a refill and this
    // attempt ends; the battle does not start by itself from here afterwards.
    if (player->GetCurrentEnergy() < cost)
    {
        Popups()->ShowShopConfirmPopup(ShopPopupType::Energy, title, message, Text("50"), Text("OnYesClicked"), nullptr,
                                       Text("OnNoClicked"), nullptr, 0, 0);
        return;
    }
    if (!player->DeductEnergy(cost))
        return;
    // Counted only after the deduction succeeded, with the amount spent as the progress.
    if (Ref<AchievementManager> achievements = GameUtility::GetAchievementManager())
        achievements->AchievmentActionCompleted(AchievementType::AmountStaminaUse, 0, cost);
    EnterBattle();
}

void UnitSelectPopupHandler::EnterBattle()
{
    Ref<GamePlayer> player = Player();
    Ref<BattleData> battle = player ? player->battleData : nullptr;
    if (!battle)
        return;
    Ref<MDungeonData> elite = m_dungeonData ? m_dungeonData : battle->GetDungeonData();
    if (elite && elite->IsElite())
    {
        // Tested again right before the deduction, so the count is not taken below zero by this
        // method. A dungeon without a tries record passes the test.
        Ref<TimeBasedResource> tries = player->GetEliteDungeonTriesTBR(elite->get_ID());
        if (tries && tries->value < 1)
            return;
        player->DeductEliteDungeonTries(elite->get_ID());
    }
    // Leaves a note of which battle was entered in the player's extra info. An event battle stores
    // its type and mission as strings, any other battle stores a boxed quest id, and each kind has
    // its own key, so a reader must treat the two differently.
    Ref<UlviBase::Dict> record = objrt::New<UlviBase::Dict>();
    if (Ref<MEventStartData> event = battle->get_GetEventData())
    {
        record->set_Item(Text(GameConstant::KEY_EVENT_TYPE), Text(std::to_string(event->event_type)));
        record->set_Item(Text(GameConstant::KEY_EVENT_MISSION_ID), Text(std::to_string(event->event_mission_id)));
        player->SaveExtraInfo(Text(GameConstant::KEY_CURRENT_SELECTED_LEVEL), Text(GameConstant::KEY_EVENT_BATTLE_TEMP_DATA),
                              record);
        Ref<UlviBase::Dict> params = objrt::New<UlviBase::Dict>();
        params->set_Item(Text("event_mission_id"), objrt::Box(event->event_mission_id));
        params->set_Item(Text("event_type"), objrt::Box(event->event_type));
        params->set_Item(Text("current_wave"), objrt::Box(int32_t{0}));
        UlviBase::Service::Get<UlviBase::ServerService>()->EventProgress(params, 0, nullptr);
        if (Ref<MEventData> running = player->GetOtherData(Text(GameConstant::KEY_MEVENT_DATA)).As<MEventData>())
        {
            // The event's element when it has one, else its dungeon kind; no integer under
            // the difficulty reads as the easiest.
            Ref<System::Object> stored = player->GetOtherData(Text(GameConstant::KEY_MEVENT_DIFFICULTY));
            // The type is compared before unboxing because the stored value may be something other
            // than an integer.
            const int32_t difficulty =
                stored && stored->klass() == objrt::ClassOf<int32_t>() ? objrt::Unbox<int32_t>(stored) : 0;
            Ref<String> kind = running->get_DungeonElementType() != ELEMENT_TYPE::NONE
                                   ? objrt::Box(running->get_DungeonElementType())->ToString()
                                   : objrt::Box(running->get_EventDungeonType())->ToString();
            AnalyticsManager::TrackVortex(kind, objrt::Box(static_cast<DIFFICULTY>(difficulty))->ToString(),
                                          player->GetCurrentLevel());
        }
    }
    else
    {
        record->set_Item(Text(GameConstant::KEY_QUEST_ID), objrt::Box(battle->qid));
        player->SaveExtraInfo(Text(GameConstant::KEY_CURRENT_SELECTED_LEVEL), Text(GameConstant::KEY_QUEST_BATTLE_TEMP_DATA),
                              record);
    }
    if (Ref<PopupService> popups = Popups(); popups && Alive(popups->GetBackgroundLayerObj()))
        VE::Object::Destroy(popups->GetBackgroundLayerObj());
    if (Ref<SocialPlayer> ally = player->GetOtherData(Text(GameConstant::KEY_SELECTED_ALLY)).As<SocialPlayer>())
        ally->FriendSelectedForBattle();
    UlviBase::Service::Get<SceneService>()->EnterBattleScene(true);
    // The tracker takes exactly six unit ids, so slots that are empty or do not exist are sent as
    // 0.
    uint32_t ids[6] = {};
    Ref<Squad> squad = Alive(m_squadData) ? m_squadData->get_currentPlayerSquad() : nullptr;
    // The slot's id is tested as well as its unit: a slot marked 0 counts as empty even if a Unit
    // object is still there.
    for (int32_t i = 0; squad && i < 6 && i < squad->m_units->Length(); ++i)
        if (Ref<Unit> unit = (*squad->m_units)[i]; unit && (*squad->m_unitIDs)[i] != 0)
            ids[i] = unit->unit_id;
    AnalyticsManager::trackMissionEnter(battle->qid, 0, ids[0], ids[1], ids[2], ids[3], ids[4], ids[5]);
}
}

using namespace objrt::attrs;

// Binds names to the members of the class. The strings stand apart from the C++ names, so renaming
// a member in code leaves the registered name as it was unless it is changed here too.
OBJRT_REGISTER(game::UnitSelectPopupHandler, "", "UnitSelectPopupHandler")
{
    using T = game::UnitSelectPopupHandler;
    c.Ctor(&T::ctor);
    c.StaticField("OnUnitSelectPopupCloseEvent", &T::Statics::OnUnitSelectPopupCloseEvent, Public);
    c.Field("m_battleSquadData", &T::m_battleSquadData, Public);
    c.Field("m_arenaSquadData", &T::m_arenaSquadData, Public);
    c.Field("m_battleSquadListHandler", &T::m_battleSquadListHandler, Public);
    c.Field("m_pvpSquadListHandler", &T::m_pvpSquadListHandler, Public);
    c.Field("m_battleSquadPanel", &T::m_battleSquadPanel, Public);
    c.Field("m_pvpSquadPanel", &T::m_pvpSquadPanel, Public);
    c.Field("m_squadLabel", &T::m_squadLabel, Public);
    c.Field("m_templateList", &T::m_templateList, Public);
    c.Field("m_btnSort", &T::m_btnSort, Public);
    c.Field("m_btnNext", &T::m_btnNext, Public);
    c.Field("m_btnPrev", &T::m_btnPrev, Public);
    c.Field("m_teamPowerLabel", &T::m_teamPowerLabel, Public);
    c.Field("m_teamPowerValue", &T::m_teamPowerValue, Public);
    c.Field("m_slotsLeftLabel", &T::m_slotsLeftLabel, Public);
    c.Field("m_slotsLeftValue", &T::m_slotsLeftValue, Public);
    c.Field("m_unitListLabel", &T::m_unitListLabel, Public);
    c.Field("m_teamTitleLabel", &T::m_teamTitleLabel, Public);
    c.Field("m_backLabel", &T::m_backLabel, Public);
    c.Field("m_midLabel", &T::m_midLabel, Public);
    c.Field("m_frontLabel", &T::m_frontLabel, Public);
    c.Field("m_bonusBackLabel", &T::m_bonusBackLabel, Public);
    c.Field("m_bonusMidLabel", &T::m_bonusMidLabel, Public);
    c.Field("m_bonusFrontLabel", &T::m_bonusFrontLabel, Public);
    c.Field("m_clearAllLabel", &T::m_clearAllLabel, Public);
    c.Field("m_btnEnterBattle", &T::m_btnEnterBattle, Public);
    c.Field("m_lblConfirmBattle", &T::m_lblConfirmBattle, Public);
    c.Field("m_tutorialHighlightContainer", &T::m_tutorialHighlightContainer, Public);
    // From here on the fields hold working state that Awake, InitPopupwithData, Subscribe and the
    // handlers fill while the popup lives, so they are kept out of serialization.
    c.Field("m_unitSelectListHandler", &T::m_unitSelectListHandler, Private | NotSerialized);
    c.Field("m_dragPanel", &T::m_dragPanel, Private | NotSerialized);
    c.Field("m_currentUnit", &T::m_currentUnit, Private | NotSerialized);
    c.Field("m_bDragging", &T::m_bDragging, Private | NotSerialized);
    c.Field("m_squadListHandler", &T::m_squadListHandler, Private | NotSerialized);
    c.Field("m_squadData", &T::m_squadData, Private | NotSerialized);
    c.Field("m_isPVP", &T::m_isPVP, Private | NotSerialized);
    c.Field("m_currentSort", &T::m_currentSort, Private | NotSerialized);
    c.Field("m_enabledElementList", &T::m_enabledElementList, Private | NotSerialized);
    c.Field("m_elementArrayList", &T::m_elementArrayList, Private | NotSerialized);
    c.Field("m_dungeonData", &T::m_dungeonData, Private | NotSerialized);
    c.Field("m_onUnitSelected", &T::m_onUnitSelected, Private | NotSerialized);
    c.Field("m_onUnitSelectedDrop", &T::m_onUnitSelectedDrop, Private | NotSerialized);
    c.Field("m_onUnitSwapProcess", &T::m_onUnitSwapProcess, Private | NotSerialized);
    c.Field("m_onUnitSelectedInSquad", &T::m_onUnitSelectedInSquad, Private | NotSerialized);
    c.Field("m_onUnitClickedForSwap", &T::m_onUnitClickedForSwap, Private | NotSerialized);
    c.Field("m_onSortByParameters", &T::m_onSortByParameters, Private | NotSerialized);
    c.Field("m_backAction", &T::m_backAction, Private | NotSerialized);
    c.Field("m_onGridDragStarted", &T::m_onGridDragStarted, Private | NotSerialized);
    c.Field("m_onGridDragEnded", &T::m_onGridDragEnded, Private | NotSerialized);
    c.Field("m_onSquadDragEnded", &T::m_onSquadDragEnded, Private | NotSerialized);
    c.Property("CurrentSort", &T::get_CurrentSort, &T::set_CurrentSort, Public);
    c.Property("EnabledElementList", &T::get_EnabledElementList, &T::set_EnabledElementList, Public);
    c.Property("ElementArrayList", &T::get_ElementArrayList, &T::set_ElementArrayList, Public);
    // No code in this class calls these three; they are reached through their registered names, so
    // the spelling matters.
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnSortPressed", &T::OnSortPressed, Public);
    c.Method("OnSortClicked", &T::OnSortClicked, Public);
    c.Method("OnNextSquadClicked", &T::OnNextSquadClicked, Public);
    c.Method("OnPrevSquadClicked", &T::OnPrevSquadClicked, Public);
    c.Method("OnAllyUnitClicked", &T::OnAllyUnitClicked, Public);
    c.Method("OnClearUnits", &T::OnClearUnits, Public);
    c.Method("OnUnitDetailButtonClicked", &T::OnUnitDetailButtonClicked, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
    c.Method("closePopup", &T::closePopup, Public);
    c.Method("OnBackClicked", &T::OnBackClicked, Public);
    c.Method("OnPartyCloseClicked", &T::OnPartyCloseClicked, Public);
}
