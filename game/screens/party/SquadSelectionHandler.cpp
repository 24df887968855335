/*
 * Runs the party setup screen, where the player switches squads, picks and swaps units, sets a
 * leader and reads the selected unit's details. getFormation loads the squad list and selects the
 * leader, and init then prepares the labels, header and tabs. Clicks arrive through the static
 * events hooked up in Wire and end in setClickedUnit, which starts the coroutines that slide the
 * description window. Edits are made on the current Squad object and handed to m_squadData, whose
 * update events redraw the slots and save to the player. The selected unit, its position and the
 * leader flag are shared by nearly all handlers, while m_currentUnit records which unit the
 * description window is showing.
 */
#include "game/base/Alive.h"
#include "game/screens/party/SquadSelectionHandler.h"

#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/data/Squad.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/UnitClassRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/home/HeaderLayerHandler.h"
#include "game/screens/party/SquadListHandler.h"
#include "game/screens/party/SquadTabListHandler.h"
#include "game/screens/party/SquadUniItem.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/screens/party/UnitSelectLayerHandler.h"
#include "game/ui/Extensions.h"
#include "game/ui/GUIMenuSlide.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"

#include <cstdio>
#include <string>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
// Passes a null unit through as a null master record, so callers have one result to test for both
// "no unit" and "no master data".
Ref<MUnit> Master(const Ref<Unit>& unit)
{
    return unit ? unit->getMetaUnit() : nullptr;
}
Ref<String> Text(const char* s)
{
    return String::NewUtf8(s);
}
void SetNumber(const Ref<UILabel>& label, int64_t value)
{
    if (Alive(label))
        label->set_text(String::NewUtf8(std::to_string(value)));
}
// Writes localized text for a key and does nothing when the label is gone, so callers can pass
// label fields unchecked.
void SetKey(const Ref<UILabel>& label, const char* key)
{
    if (Alive(label))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, Text(key), true, nullptr);
}
// Looks for the slide component among the object's children too. The result may be null, so
// callers test it with Alive before sliding.
Ref<GUIMenuSlide> SlideOf(const Ref<VE::GameObject>& go)
{
    return Alive(go) ? go->GetComponentInChildren<GUIMenuSlide>() : nullptr;
}
// Touches the collider on the object itself and leaves its visibility alone, so a button can stay
// on screen while its collider is off.
void ColliderOn(const Ref<VE::GameObject>& go, bool on)
{
    if (!Alive(go))
        return;
    if (Ref<VE::Collider> collider = go->GetComponent<VE::Collider>(); Alive(collider))
        collider->set_enabled(on);
}
}

void SquadSelectionHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    m_yOffsetOnBattleConfirm = -100;
    // Matches no real squad index, so a data update that arrives before CaptionAndArrows has run
    // is treated as a change of squad. The position below uses -1 in the same way: onUnitSelected
    // edits nothing while it is negative.
    m_selectedSquadIndex = -1;
    m_selectedUnitFormationPos = -1;
}

// Adds or removes every event handler of the screen through one list, so the two directions cannot
// drift apart. A new subscription belongs here rather than in a separate add and remove.
void SquadSelectionHandler::Wire(bool add)
{
    using Self = SquadSelectionHandler;
    Ref<Self> self(this);
    // The delegates are built once and kept in fields, so a later call with add set to false
    // passes the very objects that were added. m_onHome stands for the whole group, so a new
    // delegate must be created inside this block as well.
    if (!m_onHome)
    {
        m_onHome = objrt::NewDelegate<UlviAction>(self, &Self::onHomeButtonClicked);
        m_onTopestClosed = objrt::NewDelegate<UlviAction>(self, &Self::OnTopestPopupClosed);
        m_onBack = objrt::NewDelegate<UlviAction>(self, &Self::OnBackButtonClicked);
        m_onUnitClicked = objrt::NewDelegate<UlviAction>(self, &Self::onUnitClicked);
        m_onEmptyUnitClicked = objrt::NewDelegate<UlviAction>(self, &Self::onEmptyUnitClicked);
        m_onUnitSelected = objrt::NewDelegate<UlviAction>(self, &Self::onUnitSelected);
        m_onSquadTab = objrt::NewDelegate<UlviAction>(self, &Self::onSquadTabClicked);
        m_onSquadDataUpdated = objrt::NewDelegate<System::Action<>>(self, &Self::onSquadDataUpdated);
        m_onSquadLeaderUpdated = objrt::NewDelegate<System::Action<>>(self, &Self::OnSquadLeaderUpdated);
    }
    objrt::SetHandler(add, HeaderLayerHandler::S().onHomeButtonClicked, m_onHome);
    objrt::SetHandler(add, HeaderLayerHandler::S().onCloseTopestPopup, m_onTopestClosed);
    objrt::SetHandler(add, HeaderLayerHandler::S().onHeaderbuttonClicked, m_onBack);
    objrt::SetHandler(add, UnitItem::S().OnUnitClicked, m_onUnitClicked);
    objrt::SetHandler(add, UnitItem::S().OnEmptyUnitClicked, m_onEmptyUnitClicked);
    // This handler and the next take no arguments, unlike the Args handlers around them, so they
    // are created as Action<> and cast back to that type for the event.
    objrt::SetHandler(add, PlayerSquadData::S().onSquadDataUpdate, m_onSquadDataUpdated.As<System::Action<>>());
    objrt::SetHandler(add, PlayerSquadData::S().OnSquadLeaderUpdated, m_onSquadLeaderUpdated.As<System::Action<>>());
    objrt::SetHandler(add, UnitSelectLayerHandler::S().onUnitSelected, m_onUnitSelected);
    objrt::SetHandler(add, SquadTabListItem::S().OnItemIsSelected, m_onSquadTab);
}

Ref<Squad> SquadSelectionHandler::CurrentSquad()
{
    return Alive(m_squadData) ? m_squadData->get_currentPlayerSquad() : nullptr;
}

// Yields the slot items of the squad on display. When the list, the data or the item is gone it
// returns an empty array instead of null, which lets callers loop over Length() without a check.
Ref<objrt::Array<Ref<SquadUniItem>>> SquadSelectionHandler::CurrentSlots()
{
    Ref<SquadItem> item = Alive(m_squadListHandelr) && Alive(m_squadData)
                              ? m_squadListHandelr->ItemAt(m_squadData->get_currentPlayerSquadIdx())
                              : nullptr;
    return Alive(item) ? item->Slots() : objrt::Array<Ref<SquadUniItem>>::New(0);
}

// Loads either the PvP or the normal squad list and opens the player's current formation. The
// steps depend on their order: the list is filled before a squad is made current, and the slot
// items are created before the default unit is highlighted in them.
void SquadSelectionHandler::getFormation(bool isPvp)
{
    // Kept in static state because Reload and onSquadDataUpdated need the same mode later, when no
    // caller is there to pass it.
    S().m_isPvp = isPvp;
    if (!Alive(m_squadData))
        return;
    m_squadData->UpdateSquadList(isPvp ? MorvaUtility::get_getPVPSquadList() : MorvaUtility::get_getSquadList());
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // Falls back to squad 0 when there is no player.
    m_squadData->setCurrentPlayerSquad(player ? player->curr_formation_id : 0);
    if (Alive(m_squadListHandelr))
        m_squadListHandelr->createSquad();
    // The opened squad's caption and arrows: the first squad change then redraws its slots.
    CaptionAndArrows(m_squadData->get_currentPlayerSquadIdx());
    setDefaultClickedUnit();
}

// Prepares the visible parts of the screen. With the flag set it also shows the header and shifts
// two windows, which must happen once although Reload calls init again with the same flag.
void SquadSelectionHandler::init(bool isClickedOnBatttleConfirm)
{
    if (isClickedOnBatttleConfirm)
    {
        if (Ref<PopupService> popups = Popups())
            popups->ShowHeaderLayer(SqlText::LoadSqlText(Text("SQUAD_SETUP_TEXT"), get_gameObject()), true, true);
        // The windows were already moved by an earlier call, and the offset is added to their
        // present position, so running on would shift them a second time. A repeated call in this
        // mode therefore ends after showing the header.
        if (m_isClickedOnBatttleConfirm)
            return;
        m_isClickedOnBatttleConfirm = true;
        for (const GO& window : {m_leftWindow, m_unitDescWindow})
        {
            if (!Alive(window))
                continue;
            Ref<VE::Transform> t = window->get_transform();
            VE::Vector3 at = t->get_localPosition();
            // The offset is relative and changes y alone: with the constructor's -100, a window at
            // y 40 moves to y -60.
            t->set_localPosition(VE::Vector3(at.x, at.y + static_cast<float>(m_yOffsetOnBattleConfirm), at.z));
        }
    }
    InitLocalizedText();
    if (Alive(m_squadRootObj))
        if (auto slots = m_squadRootObj->GetComponentsInChildren<SquadUniItem>(true))
            for (int32_t i = 0; i < slots->Length(); ++i)
                (*slots)[i]->setTouchEnable(true);
    if (Alive(m_mainLayerRoot))
        m_mainLayerRoot->SetActive(true);
    if (Alive(m_squadTabListHandler))
        VantaExtensions::CoroutineExtensions::StartTask(this, createSquadTabProcess());
}

void SquadSelectionHandler::InitLocalizedText()
{
    SetKey(m_labelLeaderCost, "LEADERSHIP_COST_TEXT");
    if (Alive(m_labelLeaderSkill))
    {
        // The colon is appended in code, so the localized string itself has to come without one.
        // This is why the label does not go through SetKey like its neighbours.
        m_labelLeaderSkill->set_text(
            String::NewUtf8(objrt::ToUtf8(SqlText::LoadSqlText(Text("LEADERSKILL_TEXT"), get_gameObject())) + ":"));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_labelLeaderSkill, 0, 0);
    }
    SetKey(m_labelSpecial, "SPECIAL_TEXT");
    if (Alive(m_btnSwapUnit))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_btnSwapUnit, Text("SWAP_UNIT_TEXT"), true, nullptr);
    if (Alive(m_btnSetLeader))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_btnSetLeader, Text("SET_LEADER_TEXT"), true, nullptr);
    SetKey(m_labelHp, "HP_TEXT");
    SetKey(m_labelAtk, "ATK_TEXT");
    SetKey(m_labelDef, "DEF_TEXT");
    SetKey(m_labelRec, "REC_TEXT");
}

objrt::Coro SquadSelectionHandler::createSquadTabProcess()
{
    // Yields once before anything is read, so the tabs are built from the squad list as it stands
    // when the coroutine resumes, not as it was when init started it.
    co_yield nullptr;
    Ref<PlayerSquadData::Squads> squads = Alive(m_squadData) ? m_squadData->get_playerSquadList() : nullptr;
    const int32_t count = squads ? squads->get_Count() : 0;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (Alive(m_squadTabListHandler))
        m_squadTabListHandler->CreateListWithSquadIndex(player ? player->curr_formation_id : 0, count, count,
                                                        ListType::Horizontal, false);
}

// Closes the menu only if this screen's root object is the topmost popup, so a back press meant
// for a popup lying above it is ignored here. Closing means raising OnSquadMenuClosed with an
// empty argument array; the subscribers do the rest.
void SquadSelectionHandler::OnBackButtonClicked(Args)
{
    Ref<PopupService> popups = Popups();
    if (popups && popups->IsTopMost(get_transform()->get_root()->get_gameObject()))
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnSquadMenuClosed,
                                                         objrt::Array<Ref<System::Object>>::New(0));
}

// Runs the opening sequence again with the remembered PvP and battle-confirm modes. getFormation
// comes first because init starts the tab coroutine, which reads the squad list.
void SquadSelectionHandler::Reload()
{
    getFormation(S().m_isPvp);
    init(m_isClickedOnBatttleConfirm);
}

// Refreshes the screen when the popup above it has closed and it is on top again. If another popup
// still covers it, nothing happens.
void SquadSelectionHandler::OnTopestPopupClosed(Args)
{
    Ref<PopupService> popups = Popups();
    if (!popups || !popups->IsTopMost(get_transform()->get_root()->get_gameObject()))
        return;
    // In battle-confirm mode the header stays, and init, reached through Reload, shows it again
    // with the squad title.
    if (!m_isClickedOnBatttleConfirm)
    {
        popups->HideHeaderLayer();
        popups->ShowNavigationLayer(true);
    }
    Reload();
}

// Reloads when the current popup layer is above 10 and otherwise hides the header. The closed
// event is raised in both cases, and also when there is no popup service.
void SquadSelectionHandler::onHomeButtonClicked(Args)
{
    Ref<PopupService> popups = Popups();
    if (popups && popups->get_currentLayer() > 10)
        Reload();
    else if (popups)
        popups->HideHeaderLayer();
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnSquadMenuClosed, objrt::Array<Ref<System::Object>>::New(0));
}

// Finds the squad's leader and writes its leader skill name and description. The search stops at
// the first unit whose ID equals the squad's leader ID.
void SquadSelectionHandler::LeaderSkillLines()
{
    Ref<Squad> squad = CurrentSquad();
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!squad || !squad->m_units)
        return;
    for (int32_t i = 0; i < squad->m_units->Length(); ++i)
    {
        Ref<Unit> unit = (*squad->m_units)[i];
        // Empty slots and the ally's unit are passed over before the ID test, so the ally is not
        // taken for the leader here.
        if (!unit || (player && player->IsAllyUnit(unit)))
            continue;
        if (static_cast<int32_t>(unit->get_ID()) != squad->m_leadeId)
            continue;
        Ref<MUnit> master = Master(unit);
        Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>();
        if (!master || !master->GetActiveSkill())
        {
            if (Alive(m_labelSquadLeaderSkillName))
                m_labelSquadLeaderSkillName->set_text(String::Empty());
        }
        else if (texts)
        {
            texts->SetLocalizedUnitSkillName(m_labelSquadLeaderSkillName, master->get_Leadership(), true);
            texts->SetLocalizedUnitDynamicSkillDescription(m_labelSquadLeaderDesc, unit, UnitSkillType::LEADER_SKILL,
                                                           true);
        }
        return;
    }
}

// Takes a zero-based squad index and records it as the one on display, which onSquadDataUpdated
// later compares against. With 5 squads and i = 4, last is 4, so the right arrow is hidden, the
// left one is shown and the caption ends in 5.
void SquadSelectionHandler::CaptionAndArrows(int32_t i)
{
    m_selectedSquadIndex = i;
    Ref<PlayerSquadData::Squads> squads = Alive(m_squadData) ? m_squadData->get_playerSquadList() : nullptr;
    // Without a list, last is -1, which hides the right arrow for every index from 0 up.
    const int32_t last = squads ? squads->get_Count() - 1 : -1;
    if (Alive(m_btnLeftArrow))
        m_btnLeftArrow->SetActive(i != 0);
    if (Alive(m_btnRightArrow))
        m_btnRightArrow->SetActive(i < last);
    if (Alive(m_labelParty))
    {
        m_labelParty->set_text(String::NewUtf8(
            objrt::ToUtf8(SqlText::LoadSqlText(Text("SQUAD_TEXT_NO"), get_gameObject())) + " " + std::to_string(i + 1)));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_labelParty, 0, 0);
    }
}

// Answers both kinds of squad change, edited contents and a different current squad, and tells
// them apart by the index that CaptionAndArrows stored. Both cases end by saving the squads to the
// player.
void SquadSelectionHandler::onSquadDataUpdated()
{
    LeaderSkillLines();
    const int32_t i = Alive(m_squadData) ? m_squadData->get_currentPlayerSquadIdx() : 0;
    // The same index means the units changed, so this one item is rebuilt and the selection stays.
    // Another index means the squad was switched, so the caption, the arrows and the selected unit
    // have to follow.
    if (m_selectedSquadIndex == i)
    {
        if (Ref<SquadItem> item = Alive(m_squadListHandelr) ? m_squadListHandelr->ItemAt(i) : nullptr; Alive(item))
            item->createSquadWithIndex(i);
    }
    else
    {
        CaptionAndArrows(i);
        setDefaultClickedUnit();
    }
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (Alive(m_squadData))
        m_squadData->SaveSquadChangesToGamePlayer(S().m_isPvp, player ? player->curr_formation_id : 0);
}

// Moves the leader mark by updating the existing slots in place, so they need not be rebuilt.
// Slots that are neither leader nor ally are cleared explicitly, which removes the mark from the
// previous leader.
void SquadSelectionHandler::OnSquadLeaderUpdated()
{
    LeaderSkillLines();
    Ref<Squad> squad = CurrentSquad();
    if (!squad)
        return;
    auto slots = CurrentSlots();
    for (int32_t i = 0; i < slots->Length(); ++i)
    {
        Ref<SquadUniItem> slot = (*slots)[i];
        if (slot->get_UnitID() == squad->m_leadeId)
            slot->setLeaderUnit(true);
        else if (slot->get_Index() == squad->m_allyPosIdx)
            slot->setFriendUnit(true);
        else
            slot->setLeaderUnit(false);
    }
}

// Expects the squad index boxed in the first argument. A tab that is already current is ignored,
// which keeps the player's unit selection as it is.
void SquadSelectionHandler::onSquadTabClicked(Args param)
{
    if (!param || param->Length() < 1 || !(*param)[0] || !Alive(m_squadData))
        return;
    const int32_t index = objrt::Unbox<int32_t>((*param)[0]);
    if (index == m_squadData->get_currentPlayerSquadIdx())
        return;
    m_squadData->setCurrentPlayerSquad(index);
    setDefaultClickedUnit();
}

// Selects the leader as the starting unit. A negative leader ID counts as no leader; in that case,
// or when no unit carries the ID, the current selection is left alone.
void SquadSelectionHandler::setDefaultClickedUnit()
{
    Ref<Squad> squad = CurrentSquad();
    if (!squad || !squad->m_units || squad->m_leadeId < 0)
        return;
    for (int32_t i = 0; i < squad->m_units->Length(); ++i)
    {
        Ref<Unit> unit = (*squad->m_units)[i];
        if (unit && static_cast<int32_t>(unit->get_ID()) == squad->m_leadeId)
        {
            // The index into the squad's units is used as the formation position, so both must
            // keep the same order.
            setClickedUnit(i);
            return;
        }
    }
}

void SquadSelectionHandler::StartDescRefresh()
{
    VantaExtensions::CoroutineExtensions::StartTask(this, ShowUnitDescWindow());
}

// Selects the unit at a formation position, highlights its slot and refreshes the description. The
// unit is looked up in the player's formation, not in the Squad object, while the leader test uses
// the squad.
void SquadSelectionHandler::setClickedUnit(int32_t selectPosIndex)
{
    m_selectedUnitFormationPos = selectPosIndex;
    // Cleared first, so a position that is out of range or empty ends with no selection. The loop
    // below then removes every highlight and the description window is emptied.
    m_selectedUnit = nullptr;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<GamePlayer::UnitList> formation = player ? player->GetFormation(player->curr_formation_id) : nullptr;
    Ref<Squad> squad = CurrentSquad();
    if (formation && selectPosIndex >= 0 && selectPosIndex < formation->get_Count() &&
        formation->get_Item(selectPosIndex))
    {
        m_selectedUnit = formation->get_Item(selectPosIndex);
        m_isLeaderClicked = squad && static_cast<int32_t>(m_selectedUnit->get_ID()) == squad->m_leadeId;
    }
    // With no slot items created there is nothing to highlight, but the description still has to
    // follow the selection.
    if (!Alive(m_squadListHandelr) || m_squadListHandelr->m_createdItemCnt < 1)
    {
        StartDescRefresh();
        return;
    }
    auto slots = CurrentSlots();
    // Every slot is set, not just the chosen one, so the former highlight goes out in the same
    // pass. Slots are matched by unit ID.
    for (int32_t i = 0; i < slots->Length(); ++i)
        (*slots)[i]->setSelected(m_selectedUnit &&
                                 (*slots)[i]->get_UnitID() == static_cast<int32_t>(m_selectedUnit->get_ID()));
    StartDescRefresh();
}

bool SquadSelectionHandler::DescSliding()
{
    return m_descWinSlideTask && m_descWinSlideTask->get_Running();
}

void SquadSelectionHandler::onUnitClicked(Args param)
{
    // Clicks are dropped while the description window is sliding, so a tap cannot restart the
    // animation halfway.
    if (DescSliding() || !param || param->Length() < 1 || !(*param)[0])
        return;
    setClickedUnit(objrt::Unbox<int32_t>((*param)[0]));
}

// Handles a tap on an empty slot: the first argument is its position, the optional second one
// tells whether it is the ally's slot. The position is remembered because onUnitSelected puts the
// picked unit there.
void SquadSelectionHandler::onEmptyUnitClicked(Args param)
{
    if (!param || param->Length() < 1 || !(*param)[0])
        return;
    m_selectedUnitFormationPos = objrt::Unbox<int32_t>((*param)[0]);
    m_selectedUnit = nullptr;
    m_isLeaderClicked = false;
    const bool ally = param->Length() > 1 && (*param)[1] && objrt::Unbox<bool>((*param)[1]);
    // The ally's slot is not filled from the player's own units, so the selection layer stays
    // closed for it.
    if (!ally)
        onSwapUnitClicked();
}

// Opens the unit selection layer for the remembered position. The answer comes back later through
// onUnitSelected, so m_selectedUnitFormationPos must keep its value until then.
void SquadSelectionHandler::onSwapUnitClicked()
{
    Ref<Squad> squad = CurrentSquad();
    if (squad && m_selectedUnitFormationPos == squad->m_allyPosIdx)
        return;
    // An ID of -1 tells the layer that the position holds no unit.
    if (Ref<PopupService> popups = Popups())
        popups->ShowUnitSelectLayer(m_selectedUnit ? static_cast<int32_t>(m_selectedUnit->get_ID()) : -1,
                                    m_isLeaderClicked, m_isClickedOnBatttleConfirm, false, false);
    ButtonLook(m_btnSwapUnit, false);
}

// Applies the answer of the selection layer to the remembered position. A unit is placed there,
// and a null first argument empties the slot. m_units and m_unitIDs are parallel arrays, so each
// write to one has its partner in the other, with null and 0 marking an empty slot.
void SquadSelectionHandler::onUnitSelected(Args param)
{
    if (!param || param->Length() < 1)
        return;
    Ref<Unit> u = (*param)[0].As<Unit>();
    // The multiple pick answers with a list: not a slot's answer.
    if ((*param)[0] && !u)
        return;
    const int32_t p = m_selectedUnitFormationPos;
    Ref<Squad> s = CurrentSquad();
    // The selection layer's grid answers for no squad, so its picks never say whether the
    // unit already sits in this one: a unit of the squad is moved, never placed twice.
    bool inSquad = param->Length() > 1 && (*param)[1] && objrt::Unbox<bool>((*param)[1]);
    for (int32_t i = 0; u && !inSquad && s && s->m_units && i < s->m_units->Length(); ++i)
        inSquad = (*s->m_units)[i] == u;
    // Both arrays are checked against the position, since nothing guarantees here that they have
    // equal length. A position of -1 changes nothing.
    if (p >= 0 && s && s->m_units && s->m_unitIDs && p < s->m_units->Length() && p < s->m_unitIDs->Length())
    {
        auto& units = *s->m_units;
        auto& ids = *s->m_unitIDs;
        if (u && inSquad)
        {
            // Moves the unit now at p into the picked unit's old slot before p is overwritten.
            // With units A, B, C and an empty fourth slot, picking C for position 0 gives C, B, A;
            // picking C for position 3 empties slot 2 and gives A, B, empty, C.
            for (int32_t i = 0; i < units.Length() && i < ids.Length(); ++i)
            {
                if (units[i] != u)
                    continue;
                if (units[p])
                {
                    units[i] = units[p];
                    ids[i] = ids[p];
                }
                else
                {
                    units[i] = nullptr;
                    ids[i] = 0;
                }
                break;
            }
        }
        if (u)
        {
            if (units[p])
            {
                m_isLeaderClicked = static_cast<int32_t>(units[p]->get_ID()) == s->m_leadeId;
                // A unit from outside the squad that replaces the leader inherits the leadership,
                // or the leader ID would name a unit no longer in the squad. In a swap within the
                // squad the old leader merely changes slots, so the ID stays valid.
                if (m_isLeaderClicked && !inSquad)
                    s->m_leadeId = static_cast<int32_t>(u->get_ID());
            }
            else
                m_isLeaderClicked = false;
            ids[p] = static_cast<int32_t>(u->get_ID());
            units[p] = u;
        }
        else
        {
            ids[p] = 0;
            units[p] = nullptr;
        }
        // Passed on only after both arrays and the leader ID are final, so whoever reacts to the
        // update does not see a half-finished swap.
        if (Alive(m_squadData))
            m_squadData->updateCurrentSquad(s);
    }
    m_selectedUnit = u;
    // A placed unit stays selected at its new position. After a slot was emptied there is nothing
    // to show for it, so the selection goes back to the leader.
    if (u)
        setClickedUnit(p);
    else
        setDefaultClickedUnit();
    StartDescRefresh();
}

// Makes the selected unit the leader. It goes through updateCurrentSquadLeader rather than the
// general squad update, as the units themselves stay where they are. Choosing the present leader
// again does nothing.
void SquadSelectionHandler::onSetLeaderButtonClicekd()
{
    Ref<Squad> squad = CurrentSquad();
    if (!m_selectedUnit || !squad || static_cast<int32_t>(m_selectedUnit->get_ID()) == squad->m_leadeId)
        return;
    squad->m_leadeId = static_cast<int32_t>(m_selectedUnit->get_ID());
    if (Alive(m_squadData))
        m_squadData->updateCurrentSquadLeader(squad);
    ButtonLook(m_btnSetLeader, false);
}

void SquadSelectionHandler::ButtonLook(const GO& button, bool pressed)
{
    if (!Alive(button))
        return;
    if (Ref<UISprite> sprite = button->GetComponentInChildren<UISprite>(); Alive(sprite))
        VantaExtensions::GeneralExtensions::SetSprite(
            sprite, Text(pressed ? "btn_common_press_3Parts" : "btn_common_3Parts"), true, 0);
}

// Joins the localized names of up to three passive skills with commas and leaves out IDs of 0 or
// less. The IDs 12, 0 and 345 give the keys SKN_00012 and SKN_00345, and so two names with one
// comma between them.
Ref<String> SquadSelectionHandler::GetPassiveSkillText(int32_t passiveSkill2, int32_t passiveSkill3,
                                                       int32_t passiveSkill4)
{
    std::string line;
    for (int32_t id : {passiveSkill2, passiveSkill3, passiveSkill4})
    {
        if (id <= 0)
            continue;
        char key[32];
        // Pads to at least five digits; longer IDs are written in full. Even a ten-digit ID makes
        // 14 characters, well within the 32 of the buffer.
        std::snprintf(key, sizeof key, "SKN_%05d", id);
        if (!line.empty())
            line += ", ";
        line += objrt::ToUtf8(SqlText::LoadSqlText(String::NewUtf8(key), get_gameObject()));
    }
    return String::NewUtf8(line);
}

// Writes the selected unit into the description window, or slides the window out and blanks its
// main labels when nothing is selected. In both cases m_currentUnit is brought in line with what
// is shown, which the coroutines rely on to decide whether to slide.
void SquadSelectionHandler::populateUnitDescWindow()
{
    if (!m_selectedUnit)
    {
        if (Ref<GUIMenuSlide> slide = SlideOf(m_unitDescWindow); Alive(slide))
            slide->DoSlideOut(0.0f);
        for (const Label& label : {m_labelUnitName, m_labelUnitClass, m_valueAtk, m_valueDef, m_valueHp, m_valueRec,
                                   m_valueUnitCost, m_labelUnitSkillDesc})
            if (Alive(label))
                label->set_text(String::Empty());
        if (Alive(m_textureUnitIcon))
            m_textureUnitIcon->get_transform()->set_localScale(VE::Vector3(1, 1, 1));
        // Forgetting the shown unit lets the same unit be displayed again later; otherwise
        // ShowUnitDescWindow would take it for already visible and stop.
        m_currentUnit = nullptr;
        return;
    }
    Ref<Unit> unit = m_selectedUnit;
    Ref<MUnit> master = Master(unit);
    // Master data is preferred, with the unit's own rarity as the fallback. The icon below falls
    // back in the same way, to the unit's own unit_id.
    if (Alive(m_unitRarityControl))
        m_unitRarityControl->SetRarity(master ? master->get_RarityTier() : unit->GetRarity(), true);
    if (Alive(m_labelUnitName))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_labelUnitName, unit, true);
    Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>();
    if (Ref<MUnitClass> type = unit->GetUnitClassType(); type && texts)
        texts->SetLocalizedUnitClassType(m_labelUnitClass, type->get_ID(), true);
    SetNumber(m_valueAtk, unit->GetTotalAttack());
    SetKey(m_labelAtk, "ATK_TEXT");
    SetNumber(m_valueDef, unit->GetTotalDefense());
    SetKey(m_labelDef, "DEF_TEXT");
    SetNumber(m_valueHp, unit->GetTotalHP());
    SetKey(m_labelHp, "HP_TEXT");
    SetNumber(m_valueRec, unit->GetTotalRecovery());
    SetKey(m_labelRec, "REC_TEXT");
    SetNumber(m_valueUnitCost, master ? master->get_Cost() : 0);
    if (texts && master)
        texts->SetLocalizedUnitSkillName(m_labelUnitSkillName, master->get_Leadership(), true);
    if (texts)
        texts->SetLocalizedUnitDynamicSkillDescription(m_labelUnitSkillDesc, unit, UnitSkillType::LEADER_SKILL, true);
    if (Alive(m_valueSpecial))
        m_valueSpecial->set_text(master ? GetPassiveSkillText(master->get_Passive2(), master->get_Passive3(),
                                                              master->get_Passive4())
                                        : String::Empty());
    if (Alive(m_textureUnitIcon))
        MorvaCommon::SetUnitIconTexture(m_textureUnitIcon, master ? master->get_ID() : unit->unit_id, true);
    m_currentUnit = m_selectedUnit;
}

// Decides whether the description window has to change and, if so, runs the slide and waits for
// it. No selection empties the window at once, without the out-and-in animation.
objrt::Coro SquadSelectionHandler::ShowUnitDescWindow()
{
    if (!m_selectedUnit)
    {
        populateUnitDescWindow();
        co_return;
    }
    // The window already shows this unit, so repeated refreshes for one selection do not replay
    // the slide.
    if (m_selectedUnit == m_currentUnit)
        co_return;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (player && player->IsAllyUnit(m_selectedUnit))
        co_return;
    // A slide still under way is stopped first, so that two coroutines do not drive the same
    // window.
    if (DescSliding())
        m_descWinSlideTask->Kill();
    m_descWinSlideTask = UlviBase::Task::Create(this, UnitDescWindowSlideOutIn(), true);
    ColliderOn(m_btnLeftArrow, false);
    ColliderOn(m_btnRightArrow, false);
    // The wait uses a local reference, because a later refresh may put another task into the field
    // while this coroutine is suspended.
    Ref<UlviBase::Task> task = m_descWinSlideTask;
    co_yield task->get_UntilDone();
    ColliderOn(m_btnLeftArrow, true);
    ColliderOn(m_btnRightArrow, true);
}

// Slides the old details out, swaps the contents and slides the new ones in. The first half is
// skipped when no unit is shown yet. Without a slide component the contents are simply replaced.
objrt::Coro SquadSelectionHandler::UnitDescWindowSlideOutIn()
{
    Ref<GUIMenuSlide> slide = SlideOf(m_unitDescWindow);
    if (m_currentUnit && Alive(slide))
    {
        slide->DoSlideOut(0.0f);
        // Alive is tested again after each yield, because the window can be destroyed while the
        // coroutine is suspended.
        while (Alive(slide) && slide->IsSliding())
            co_yield nullptr;
    }
    if (Alive(slide))
        slide->DoSlideIn(0.0f);
    // Filled in only after the slide-out has finished, so the old unit's details do not change
    // while they are still leaving the screen.
    populateUnitDescWindow();
    while (Alive(slide) && slide->IsSliding())
        co_yield nullptr;
}

void SquadSelectionHandler::DoSlideIn()
{
    StartCoroutine(LeftWindowSlideIn());
    GUIMenuSlideExtension::DoSlideIn(m_unitDescWindow, 0.0f);
}

// Keeps the slots' selection effects hidden while the left window moves and turns them back on
// when it has come to rest.
objrt::Coro SquadSelectionHandler::LeftWindowSlideIn()
{
    auto showRoots = [this](bool on) {
        // The slots are fetched on each call and not held across the yields, so slots rebuilt
        // during the slide are also switched back on.
        auto slots = CurrentSlots();
        for (int32_t i = 0; i < slots->Length(); ++i)
            if (GO root = (*slots)[i]->get_GetSelectedEffectRoot(); Alive(root))
                root->SetActive(on);
    };
    showRoots(false);
    Ref<GUIMenuSlide> slide = SlideOf(m_leftWindow);
    if (Alive(slide))
        slide->DoSlideIn(0.0f);
    while (Alive(slide) && slide->IsSliding())
        co_yield nullptr;
    showRoots(true);
}

// Opens the detail view for the selected unit. The view takes a list and a start index, so the
// unit is wrapped in a list of one with index 0.
void SquadSelectionHandler::onUnitDetailClicked()
{
    Ref<PopupService> popups = Popups();
    if (!m_selectedUnit || !popups)
        return;
    auto list = objrt::New<System::Collections::Generic::List<Ref<Unit>>>();
    list->Add(m_selectedUnit);
    popups->ShowUnitDetail(list, 0);
    popups->ShowHeaderLayer(SqlText::LoadSqlText(Text("UNIT_DETAIL_TEXT"), get_gameObject()), true, true);
    popups->HideNavigationLayer(false);
}
}

using namespace objrt::attrs;

// Registers the class under its script names, given as strings separate from the C++ identifiers.
// Renaming a member in C++ does not change its string, so the two have to be kept in step by hand.
// Internal helpers such as Wire, Reload and ButtonLook are not in this table.
OBJRT_REGISTER(game::SquadSelectionHandler, "", "SquadSelectionHandler")
{
    using T = game::SquadSelectionHandler;
    // Both static fields live in the Statics structure that S() returns, so they are shared by all
    // instances and not tied to one screen object.
    c.StaticField("m_isPvp", &T::Statics::m_isPvp, Public);
    c.StaticField("OnSquadMenuClosed", &T::Statics::OnSquadMenuClosed, Public);
    c.Field("m_mainLayerRoot", &T::m_mainLayerRoot, Public);
    c.Field("m_leftWindow", &T::m_leftWindow, Public);
    c.Field("m_unitDescWindow", &T::m_unitDescWindow, Public);
    c.Field("m_labelParty", &T::m_labelParty, Public);
    c.Field("m_squadRootObj", &T::m_squadRootObj, Public);
    c.Field("m_squadData", &T::m_squadData, Public);
    c.Field("m_squadListHandelr", &T::m_squadListHandelr, Public);
    c.Field("m_btnLeftArrow", &T::m_btnLeftArrow, Public);
    c.Field("m_btnRightArrow", &T::m_btnRightArrow, Public);
    c.Field("m_labelLeaderCost", &T::m_labelLeaderCost, Public);
    c.Field("m_labelLeaderSkill", &T::m_labelLeaderSkill, Public);
    c.Field("m_labelSquadLeaderSkillName", &T::m_labelSquadLeaderSkillName, Public);
    c.Field("m_labelSquadLeaderDesc", &T::m_labelSquadLeaderDesc, Public);
    c.Field("m_labelSpecial", &T::m_labelSpecial, Public);
    c.Field("m_valueSpecial", &T::m_valueSpecial, Public);
    c.Field("m_unitRarityControl", &T::m_unitRarityControl, Public);
    c.Field("m_labelUnitName", &T::m_labelUnitName, Public);
    c.Field("m_labelUnitSkillName", &T::m_labelUnitSkillName, Public);
    c.Field("m_labelUnitSkillDesc", &T::m_labelUnitSkillDesc, Public);
    c.Field("m_valueHp", &T::m_valueHp, Public);
    c.Field("m_labelHp", &T::m_labelHp, Public);
    c.Field("m_valueAtk", &T::m_valueAtk, Public);
    c.Field("m_labelAtk", &T::m_labelAtk, Public);
    c.Field("m_valueDef", &T::m_valueDef, Public);
    c.Field("m_labelDef", &T::m_labelDef, Public);
    c.Field("m_valueRec", &T::m_valueRec, Public);
    c.Field("m_labelRec", &T::m_labelRec, Public);
    c.Field("m_valueUnitCost", &T::m_valueUnitCost, Public);
    c.Field("m_labelUnitClass", &T::m_labelUnitClass, Public);
    c.Field("m_textureUnitIcon", &T::m_textureUnitIcon, Public);
    c.Field("m_btnSwapUnit", &T::m_btnSwapUnit, Public);
    c.Field("m_btnSetLeader", &T::m_btnSetLeader, Public);
    c.Field("m_squadTabListHandler", &T::m_squadTabListHandler, Public);
    // Carries no NotSerialized flag, unlike the private fields that follow, so the -100 from the
    // constructor is a default and not a fixed constant.
    c.Field("m_yOffsetOnBattleConfirm", &T::m_yOffsetOnBattleConfirm, Public);
    // From here on the fields hold state of the running screen: selection, slide task and cached
    // delegates. They are marked NotSerialized because they are set up again at run time.
    c.Field("m_selectedSquadIndex", &T::m_selectedSquadIndex, Private | NotSerialized);
    c.Field("m_selectedUnitFormationPos", &T::m_selectedUnitFormationPos, Private | NotSerialized);
    c.Field("m_selectedUnit", &T::m_selectedUnit, Private | NotSerialized);
    c.Field("m_currentUnit", &T::m_currentUnit, Private | NotSerialized);
    c.Field("m_isLeaderClicked", &T::m_isLeaderClicked, Private | NotSerialized);
    c.Field("m_isClickedOnBatttleConfirm", &T::m_isClickedOnBatttleConfirm, Private | NotSerialized);
    c.Field("m_descWinSlideTask", &T::m_descWinSlideTask, Private | NotSerialized);
    c.Field("m_onHome", &T::m_onHome, Private | NotSerialized);
    c.Field("m_onTopestClosed", &T::m_onTopestClosed, Private | NotSerialized);
    c.Field("m_onBack", &T::m_onBack, Private | NotSerialized);
    c.Field("m_onUnitClicked", &T::m_onUnitClicked, Private | NotSerialized);
    c.Field("m_onEmptyUnitClicked", &T::m_onEmptyUnitClicked, Private | NotSerialized);
    c.Field("m_onUnitSelected", &T::m_onUnitSelected, Private | NotSerialized);
    c.Field("m_onSquadTab", &T::m_onSquadTab, Private | NotSerialized);
    c.Field("m_onSquadDataUpdated", &T::m_onSquadDataUpdated, Private | NotSerialized);
    c.Field("m_onSquadLeaderUpdated", &T::m_onSquadLeaderUpdated, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("getFormation", &T::getFormation, Public);
    c.Method("init", &T::init, Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("createSquadTabProcess", &T::createSquadTabProcess, Public);
    // Registered with a null setter, so the squad data can be read but not replaced through this
    // property.
    c.Property("getSquadData", &T::get_getSquadData, nullptr, Public);
    c.Method("OnBackButtonClicked", &T::OnBackButtonClicked, Private);
    c.Method("OnTopestPopupClosed", &T::OnTopestPopupClosed, Private);
    c.Method("onHomeButtonClicked", &T::onHomeButtonClicked, Private);
    c.Method("onSquadDataUpdated", &T::onSquadDataUpdated, Private);
    c.Method("OnSquadLeaderUpdated", &T::OnSquadLeaderUpdated, Private);
    c.Method("onSquadTabClicked", &T::onSquadTabClicked, Private);
    c.Method("setDefaultClickedUnit", &T::setDefaultClickedUnit, Public);
    c.Method("setClickedUnit", &T::setClickedUnit, Public);
    c.Method("onUnitClicked", &T::onUnitClicked, Private);
    c.Method("onEmptyUnitClicked", &T::onEmptyUnitClicked, Private);
    c.Method("onSwapUnitClicked", &T::onSwapUnitClicked, Public);
    c.Method("onUnitSelected", &T::onUnitSelected, Private);
    c.Method("onSetLeaderButtonClicekd", &T::onSetLeaderButtonClicekd, Public);
    c.Method("onSwapUnitPressed", &T::onSwapUnitPressed, Public);
    c.Method("onSwapUnitReleased", &T::onSwapUnitReleased, Public);
    c.Method("onSetLeaderButtonPressed", &T::onSetLeaderButtonPressed, Public);
    c.Method("onSetLeaderButtonReleased", &T::onSetLeaderButtonReleased, Public);
    c.Method("populateUnitDescWindow", &T::populateUnitDescWindow, Public);
    c.Method("GetPassiveSkillText", &T::GetPassiveSkillText, Public);
    c.Method("ShowUnitDescWindow", &T::ShowUnitDescWindow, Public);
    c.Method("UnitDescWindowSlideOutIn", &T::UnitDescWindowSlideOutIn, Public);
    c.Method("DoSlideIn", &T::DoSlideIn, Public);
    c.Method("LeftWindowSlideIn", &T::LeftWindowSlideIn, Public);
    c.Method("onUnitDetailClicked", &T::onUnitDetailClicked, Public);
}
