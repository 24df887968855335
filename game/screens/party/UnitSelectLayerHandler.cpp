/*
 * Offers the player's units in a grid and turns taps on its cells into a choice. An init overload
 * sets the mode flags and hands the candidates to the list handler found in Awake; while the layer
 * is enabled, static events from the cells and from the evolve and sell screens come back to it.
 * In single mode a tap closes the layer and reports at once. In multiple mode taps toggle entries
 * of m_selectedUnitList, and the confirm handler reports the whole array as a list.
 */
#include "game/screens/party/UnitSelectLayerHandler.h"

#include "api/VantaObject.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/PlayerLevelRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/party/UnitSelectListHandler.h"
#include "game/screens/units/UIUnitEvolve.h"
#include "game/screens/units/UnitSelectedList.h"
#include "game/ui/Extensions.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/PopupService.h"
#include "game/content/MorvaExtensions.h"
#include "game/widgets/UISprite.h"
#include "objrt/box.h"
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
// Passes a null unit through as a null record, so callers need just one check.
Ref<MUnit> Master(const Ref<Unit>& unit)
{
    return unit ? unit->getMetaUnit() : nullptr;
}
void ChildSprite(const Ref<VE::GameObject>& button, const char* name)
{
    if (!Alive(button))
        return;
    if (Ref<UISprite> sprite = button->GetComponentInChildren<UISprite>(); Alive(sprite))
        VantaExtensions::GeneralExtensions::SetSprite(sprite, String::NewUtf8(name), true, 0);
}
}

void UnitSelectLayerHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    // Gives the layer six empty slots until an init overload supplies another array.
    m_selectedUnitList = UnitArray::New(6);
}

void UnitSelectLayerHandler::Awake()
{
    // Without the template list both components stay null; the methods that use them check for
    // that and skip the grid.
    if (!Alive(m_templateList))
        return;
    m_unitSelectListHandler = m_templateList->GetComponent<UnitSelectListHandler>();
    m_dragPanel = m_templateList->GetComponent<MXDraggablePanel>();
}

// Adds or removes the handlers depending on the flag, so that OnEnable and OnDisable go through
// the same list of events. These events are static and outlive the layer, which is why disabling
// has to take its handlers out again.
void UnitSelectLayerHandler::Wire(bool add)
{
    using Self = UnitSelectLayerHandler;
    Ref<Self> self(this);
    // The four delegates are made once and kept, so the removal is given the very objects that
    // were added.
    if (!m_onEvolve)
    {
        m_onEvolve = objrt::NewDelegate<UlviAction>(self, &Self::OnUnitEvolveEvent);
        m_onClear = objrt::NewDelegate<UlviAction>(self, &Self::OnClearClicked);
        m_onCell = objrt::NewDelegate<UlviAction>(self, &Self::OnUnitSelected);
        m_onSell = objrt::NewDelegate<UlviAction>(self, &Self::OnUnitSellEvent);
    }
    auto wire = [add](Ref<UlviAction>& event, const Ref<UlviAction>& handler) {
        objrt::SetHandler(add, event, handler);
    };
    wire(UIUnitEvolve::S().OnUnitEvolveEvent, m_onEvolve);
    wire(UnitSelectListItem::S().OnClearClicked, m_onClear);
    wire(UnitSelectListItem::S().OnUnitSelected, m_onCell);
    wire(UnitSellList::S().OnUnitSellEvent, m_onSell);
    if (Alive(m_dragPanel))
    {
        auto started = objrt::NewDelegate<MXDraggablePanel::OnDragStarted>(self, &Self::OnDragStarted);
        auto finished = objrt::NewDelegate<MXDraggablePanel::OnDragFinished>(self, &Self::OnDragEnded);
        objrt::SetHandler(add, m_dragPanel->onDragStarted, started);
        objrt::SetHandler(add, m_dragPanel->onDragFinished, finished);
    }
}

void UnitSelectLayerHandler::init(int32_t selectedUnitID, bool isLeader, bool isClickedOnBattleConfirm, bool isPvp,
                                  bool isMulti)
{
    // The flag is raised here but not lowered for false. When Reopen passes false after an evolve
    // or a sale, the layer still remembers that it hid the header, and closePopup can bring it
    // back.
    if (isClickedOnBattleConfirm)
    {
        m_isClickedOnBattleConfirm = true;
        if (Ref<PopupService> popups = Popups())
            popups->HideHeaderLayer();
    }
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player)
        return;
    m_isMulti = isMulti;
    m_isPVP = isPvp;
    if (isPvp)
    {
        // The formation is copied into a new array of the same length, so toggling picks doesn't
        // change the formation list itself. If there is no formation, the present selection is
        // used.
        if (Ref<GamePlayer::UnitList> formation = player->GetPVPFormation(0))
        {
            m_selectedUnitList = UnitArray::New(formation->get_Count());
            for (int32_t i = 0; i < formation->get_Count(); ++i)
                (*m_selectedUnitList)[i] = formation->get_Item(i);
        }
        PopulateUnitList(m_selectedUnitList, isLeader, isPvp);
        // This mode shows m_button and hides the close button; the single slot path below does the
        // reverse, so either one undoes the other.
        if (Alive(m_button))
            m_button->SetActive(true);
        if (Alive(m_btnClose))
            m_btnClose->SetActive(false);
        return;
    }
    PopulateUnitList(selectedUnitID, isLeader, isPvp);
    if (Alive(m_button))
        m_button->SetActive(false);
    if (Alive(m_btnClose))
        m_btnClose->SetActive(true);
}

void UnitSelectLayerHandler::init(Ref<Units> unitList, Ref<UnitArray> selectedUnitList, bool isPvp, bool isMulti)
{
    m_isPVP = isPvp;
    m_isMulti = isMulti;
    // The caller's array is kept by reference and not copied, so picks and clearing write straight
    // into it. A null array is replaced by six empty slots.
    m_selectedUnitList = selectedUnitList ? selectedUnitList : UnitArray::New(6);
    if (Alive(m_unitSelectListHandler))
        m_unitSelectListHandler->InitList(unitList, m_selectedUnitList, true);
}

// Builds a new list on each call, so callers may remove entries without touching the player's own
// units. It is empty, never null, when there is no player, and a unit without a master record
// stays in.
Ref<UnitSelectLayerHandler::Units> UnitSelectLayerHandler::Candidates()
{
    Ref<Units> list = objrt::New<Units>();
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player || !player->units)
        return list;
    for (auto entry : *player->units)
    {
        Ref<MUnit> master = Master(entry.value);
        if (entry.value && !(master && master->get_DisableSquad()))
            list->Add(entry.value);
    }
    return list;
}

void UnitSelectLayerHandler::PopulateUnitList(Ref<UnitArray> selectedUnitList, bool, bool isPvp)
{
    if (Alive(m_unitSelectListHandler))
        m_unitSelectListHandler->InitList(Candidates(), selectedUnitList, isPvp);
}

Ref<UnitSelectLayerHandler::Units> UnitSelectLayerHandler::SlotCandidates(int32_t selectedUnitID)
{
    Ref<Units> list = Candidates();
    // Removing shifts the later entries down, so the loop stops at the first match. An id that
    // matches no candidate leaves the list whole.
    for (int32_t i = 0; i < list->get_Count(); ++i)
        if (static_cast<int64_t>(list->get_Item(i)->get_ID()) == selectedUnitID)
        {
            list->RemoveAt(i);
            break;
        }
    return list;
}

void UnitSelectLayerHandler::PopulateUnitList(int32_t selectedUnitID, bool, bool isPvp)
{
    if (Alive(m_unitSelectListHandler))
        m_unitSelectListHandler->InitList(SlotCandidates(selectedUnitID), selectedUnitID, isPvp);
}

void UnitSelectLayerHandler::SortByParameters(Ref<System::Collections::ArrayList> elemList, int32_t currentSort)
{
    if (!Alive(m_unitSelectListHandler))
        return;
    // The sort key and the elements are stored first, so that they are in place when ToggleSort
    // runs.
    m_unitSelectListHandler->m_currentSort = currentSort;
    m_unitSelectListHandler->m_currentElem = elemList;
    m_unitSelectListHandler->ToggleSort();
}

void UnitSelectLayerHandler::OnUnitSelected(Args args)
{
    // Taps during a drag are dropped, as are events with fewer than three values: the unit, the
    // in-squad flag and the cell's object.
    if (m_bDragging || !args || args->Length() < 3)
        return;
    // Set in both modes, since the detail button opens whichever unit was tapped last.
    m_currentUnit = (*args)[0].As<Unit>();
    m_isInSquad = (*args)[1] && objrt::Unbox<objrt::Bool>((*args)[1]);
    if (!m_isMulti)
    {
        // The layer closes before the pick is reported.
        Ref<Unit> unit = m_currentUnit;
        // Both values are copied to locals before closing, so the report doesn't depend on the
        // layer's fields afterwards.
        const bool inSquad = m_isInSquad;
        closePopup();
        Args out = objrt::Array<Ref<System::Object>>::New(2);
        (*out)[0] = unit;
        (*out)[1] = objrt::Box(inSquad);
        VantaExtensions::DelegateExtensions::InvokeEvent(S().onUnitSelected, out);
        return;
    }
    Ref<VE::GameObject> go = (*args)[2].As<VE::GameObject>();
    Ref<UnitSelectListItem> cell = Alive(go) ? go->GetComponent<UnitSelectListItem>() : Ref<UnitSelectListItem>(nullptr);
    if (!Alive(cell) || !cell->m_unitData || !m_selectedUnitList)
        return;
    Ref<Unit> unit = cell->m_unitData;
    // At most five slots take part, even if the array is longer: with six entries the last one is
    // neither filled nor cleared by a tap. A shorter array lowers the number to its own length.
    const int32_t picks = std::min(kMultiPicks, m_selectedUnitList->Length());
    // Looking for the unit first makes a second tap take it back, and it keeps a unit from being
    // entered twice. Removal comes before the cost check, so it works at any total. The slot
    // becomes null and the others don't move.
    for (int32_t i = 0; i < picks; ++i)
        if ((*m_selectedUnitList)[i] == unit)
        {
            (*m_selectedUnitList)[i] = nullptr;
            return;
        }
    // The cost limit applies to PvP alone; other multiple picks go straight to the slots.
    if (!m_isPVP || CheckUnitCost(unit))
    {
        // The first empty slot is taken, including a gap left by a removed unit: with A, null, C
        // the new unit lands between them. When no slot is free the tap changes nothing.
        for (int32_t i = 0; i < picks; ++i)
            if (!(*m_selectedUnitList)[i])
            {
                (*m_selectedUnitList)[i] = unit;
                return;
            }
        return;
    }
    if (Ref<PopupService> popups = Popups())
        popups->ShowGeneralInfoPopup(String::NewUtf8("POPUP_ERROR_TEXT"), String::NewUtf8("LEADERSHIPCOST_EXCEED_TEXT"),
                                     String::Empty(), true, nullptr, true);
}

// Adds up the selection as it would be with the unit in it and compares that with the limit. If
// the player, the metadata manager or the unit is missing, the answer is true.
bool UnitSelectLayerHandler::CheckUnitCost(Ref<Unit> unit)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    if (!player || !manager || !unit)
        return true;
    Ref<MPlayerLevel> level =
        manager->GetMetaObject(static_cast<int64_t>(player->GetCurrentLevel()), String::NewUtf8("player_xp")).As<MPlayerLevel>();
    if (!level)
        return true;
    // A unit without a master record adds 0 to the total.
    auto cost = [](const Ref<Unit>& u) -> int64_t {
        Ref<MUnit> master = Master(u);
        return master ? master->get_Cost() : 0;
    };
    int64_t total = cost(unit);
    // Empty slots are skipped, and so is the unit itself, whose cost is already in the total. The
    // whole array is counted here, not just the five slots that taps can fill.
    for (int32_t i = 0; m_selectedUnitList && i < m_selectedUnitList->Length(); ++i)
        if (Ref<Unit> picked = (*m_selectedUnitList)[i]; picked && picked != unit)
            total += cost(picked);
    // Reaching the limit exactly is allowed: with a limit of 40 and picks costing 12 and 15, a
    // unit of 13 makes 40 and fits, while one of 14 makes 41 and is refused.
    return total <= level->get_LeadershipCost();
}

void UnitSelectLayerHandler::OnClearClicked(Args)
{
    // In PvP clearing empties every slot and leaves the layer open, without a report; the empty
    // selection goes out when the player confirms.
    if (m_isPVP)
    {
        for (int32_t i = 0; m_selectedUnitList && i < m_selectedUnitList->Length(); ++i)
            (*m_selectedUnitList)[i] = nullptr;
        return;
    }
    ChildSprite(m_btnClose, "btn_popUp_close");
    // Elsewhere a null unit with a false flag tells listeners that the slot was cleared. Unlike a
    // normal pick, this is reported before the layer closes.
    Args out = objrt::Array<Ref<System::Object>>::New(2);
    (*out)[0] = nullptr;
    (*out)[1] = objrt::Box(false);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().onUnitSelected, out);
    closePopup();
}

void UnitSelectLayerHandler::closePopup()
{
    Ref<PopupService> popups = Popups();
    if (!popups)
        return;
    // Brings back the header that init hid for the battle confirmation, with the squad setup
    // title, before the popup goes away.
    if (m_isClickedOnBattleConfirm)
        popups->ShowHeaderLayer(
            VantaExtensions::MorvaExtensions::LoadSqlText(String::NewUtf8("SQUAD_SETUP_TEXT"), get_gameObject()), true,
            true);
    popups->CloseTopestPopup(true);
}

void UnitSelectLayerHandler::OnClosePressed()
{
    ChildSprite(m_btnClose, "btn_popUp_close_press");
}

void UnitSelectLayerHandler::OnSortPressed()
{
    ChildSprite(m_btnSort, "btn_sort_press");
}

void UnitSelectLayerHandler::OnSortClicked()
{
    ChildSprite(m_btnSort, "btn_sort");
    if (Alive(m_sortPanel))
        m_sortPanel->SetActive(true);
}

void UnitSelectLayerHandler::OnConfirmClicked()
{
    Ref<Units> list = objrt::New<Units>();
    // Empty slots are added as null, so the list is as long as the array and each unit keeps its
    // position. Listeners have to expect null entries.
    for (int32_t i = 0; m_selectedUnitList && i < m_selectedUnitList->Length(); ++i)
        list->Add((*m_selectedUnitList)[i]);
    Args out = objrt::Array<Ref<System::Object>>::New(1);
    (*out)[0] = list;
    VantaExtensions::DelegateExtensions::InvokeEvent(S().onUnitSelected, out);
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(true, false);
}

void UnitSelectLayerHandler::OnUnitDetailButtonClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowUnitDetail(m_currentUnit);
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitSelectLayerHandler, "", "UnitSelectLayerHandler")
{
    using T = game::UnitSelectLayerHandler;
    c.StaticField("onUnitSelected", &T::Statics::onUnitSelected, Public);
    c.Field("m_templateList", &T::m_templateList, Public);
    c.Field("m_btnClose", &T::m_btnClose, Public);
    c.Field("m_btnSort", &T::m_btnSort, Public);
    c.Field("m_button", &T::m_button, Public);
    c.Field("m_sortPanel", &T::m_sortPanel, Public);
    c.Field("m_btnConfirm", &T::m_btnConfirm, Public);
    c.Field("m_unitSelectListHandler", &T::m_unitSelectListHandler, Private | NotSerialized);
    c.Field("m_dragPanel", &T::m_dragPanel, Private | NotSerialized);
    c.Field("m_currentUnit", &T::m_currentUnit, Private | NotSerialized);
    c.Field("m_bDragging", &T::m_bDragging, Private | NotSerialized);
    c.Field("m_isInSquad", &T::m_isInSquad, Private | NotSerialized);
    c.Field("m_mainWindow", &T::m_mainWindow, Public);
    c.Field("m_isClickedOnBattleConfirm", &T::m_isClickedOnBattleConfirm, Private | NotSerialized);
    c.Field("m_isPVP", &T::m_isPVP, Private | NotSerialized);
    c.Field("m_isMulti", &T::m_isMulti, Private | NotSerialized);
    c.Field("m_selectedUnitList", &T::m_selectedUnitList, Private | NotSerialized);
    c.Field("m_onEvolve", &T::m_onEvolve, Private | NotSerialized);
    c.Field("m_onClear", &T::m_onClear, Private | NotSerialized);
    c.Field("m_onCell", &T::m_onCell, Private | NotSerialized);
    c.Field("m_onSell", &T::m_onSell, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    // Registered without a setter, so the button can be read but not replaced through this
    // property.
    c.Property("getConfirmBtn", &T::get_getConfirmBtn, nullptr, Public);
    c.Method("SortByParameters", &T::SortByParameters, Public);
    c.Method("OnUnitSelected", &T::OnUnitSelected, Public);
    c.Method("OnClearClicked", &T::OnClearClicked, Public);
    c.Method("OnUnitEvolveEvent", &T::OnUnitEvolveEvent, Public);
    c.Method("OnUnitSellEvent", &T::OnUnitSellEvent, Public);
    c.Method("OnDragStarted", &T::OnDragStarted, Public);
    c.Method("OnDragEnded", &T::OnDragEnded, Public);
    c.Method("closePopup", &T::closePopup, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
    c.Method("OnClosePressed", &T::OnClosePressed, Public);
    c.Method("OnSortPressed", &T::OnSortPressed, Public);
    c.Method("OnSortClicked", &T::OnSortClicked, Public);
    c.Method("OnConfirmClicked", &T::OnConfirmClicked, Public);
    c.Method("OnUnitDetailButtonClicked", &T::OnUnitDetailButtonClicked, Public);
    c.Method("OnSelectClicked", &T::OnSelectClicked, Public);
    c.Method("CheckUnitCost", &T::CheckUnitCost, Public);
}
