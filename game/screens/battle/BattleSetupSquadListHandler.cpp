/*
 * Fills a row of slot objects from the squad data handed in through SetPlayerSquadData, matching
 * each unit to a slot by index, and switches the row in and out of a leader-choice mode.
 * Populating fills or hides the slots, then updates the full-squad marks and clears the mode flag.
 * While enabled, the handler also listens to the slot items' set-leader event, which takes the
 * arrows away again. The squad data must be set before populating, since without it no slot is
 * written.
 */
#include "game/screens/battle/BattleSetupSquadListHandler.h"

#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/data/player/WaveData.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/battle/BattleConfirmSquadUnitItem.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "objrt/delegate.h"
#include "objrt/fmt.h"
#include "objrt/text.h"

#include <string>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
using VantaExtensions::GeneralExtensions;
namespace VE = VantaEngine;

namespace
{
// Switches the widget's whole game object, not just the widget. A widget that isn't alive is
// passed over, so callers can hand in a slot's field unchecked.
template <class W> void ShowWidget(const Ref<W>& widget, bool shown)
{
    if (Alive(widget))
        widget->get_gameObject()->SetActive(shown);
}
}

// The row starts as an empty list, so the loops over it run zero times instead of meeting a null
// list.
void BattleSetupSquadListHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    m_squadUnitList = objrt::New<Slots>();
}

void BattleSetupSquadListHandler::OnEnable()
{
    // Made once and kept, so that OnDisable hands back the same handler that was added here and
    // later enables reuse it.
    if (!m_onSetLeader)
        m_onSetLeader = objrt::NewDelegate<UlviAction>(this, &BattleSetupSquadListHandler::OnSetLeaderUnitClicked);
    // The event is reached through S(), not through a slot, so one subscription serves the whole
    // row.
    objrt::AddHandler(BattleConfirmSquadUnitItem::S().OnSetLeaderUnitClickedEvent, m_onSetLeader);
}

// Pairs with OnEnable. Without the removal a disabled row would go on receiving the event, and
// enabling it again would add the handler a second time.
void BattleSetupSquadListHandler::OnDisable()
{
    objrt::RemoveHandler(BattleConfirmSquadUnitItem::S().OnSetLeaderUnitClickedEvent, m_onSetLeader);
}

// A unit's position in the squad array is its slot index: units {A, null, B} fill slots 0 and 2
// and hide slot 1. Slots beyond the array's length are not touched. With no squad data or no
// current squad the loop is skipped, but the full marks and the mode flag are still updated.
void BattleSetupSquadListHandler::PopulateCurrentSquadData()
{
    Ref<Squad> squad = m_squadData ? m_squadData->get_currentPlayerSquad() : nullptr;
    Ref<Squad::Units> units = squad ? squad->get_units() : nullptr;
    for (int32_t i = 0; units && i < units->Length(); ++i)
        if (Ref<Unit> unit = (*units)[i])
            SetUnitData(i, unit);
        else
            HideUnitData(i);
    CheckIfMaxedOnSquad();
    m_bLeaderMode = false;
}

// The unit must not be null, as it is read unchecked; PopulateCurrentSquadData sends empty
// positions to HideUnitData instead. A bad index or a slot lacking its item component is logged
// and changes nothing.
void BattleSetupSquadListHandler::SetUnitData(int32_t index, Ref<Unit> unit)
{
    if (index < 0 || index >= m_squadUnitList->get_Count())
    {
        D::Error(String::NewUtf8("Index exceed squad unit count"), false);
        return;
    }
    Ref<VE::GameObject> slotObject = m_squadUnitList->get_Item(index);
    Ref<BattleConfirmSquadUnitItem> slot =
        Alive(slotObject) ? slotObject->GetComponent<BattleConfirmSquadUnitItem>() : nullptr;
    if (!Alive(slot))
    {
        D::Error(String::NewUtf8("[BattleSetupSquadListHandler] BattleConfirmSquadUnitItem : null"), false);
        return;
    }
    slot->m_unitData = unit;
    slot->m_dataIndex = index;
    slot->ShowUnitItem(true);
    if (Ref<UnitRarityControlNew> stars = slotObject->GetComponentInChildren<UnitRarityControlNew>(); Alive(stars))
        stars->SetRarity(unit->GetRarity(), true);
    // The icon is set by a task running on this behaviour, so the level and promotion parts below
    // do not wait for it.
    if (Alive(slot->m_unitIcon))
        VantaExtensions::CoroutineExtensions::StartTask(
            this, MorvaCommon::SetUnitIconTextureCoroutine(slot->m_unitIcon, unit->unit_id));
    if (Alive(slot->m_levelThumbnail))
        MorvaCommon::SetUnitLevelThumb(slot->m_levelThumbnail, unit->unit_id);
    if (Alive(slot->m_lvlLabel))
    {
        slot->m_lvlLabel->set_text(objrt::fmt::Format("{0}", objrt::Box(unit->GetCurrentLevel())));
        GeneralExtensions::ConstraintSize(slot->m_lvlLabel, 0, 0);
    }
    // The label counts promotions above the first rank, with the rank's colour string put in
    // front: rank 1 gives an empty text, rank 2 "+1" and rank 4 "+3".
    if (Alive(slot->m_promotionLabel))
        slot->m_promotionLabel->set_text(
            unit->rank >= 2 ? objrt::text::Concat(unit->GetPromoRankColor(),
                                                  String::NewUtf8("+" + std::to_string(unit->rank - 1)))
                            : String::Empty());
    // For whole numbers this is the same condition as the label's rank >= 2, so the background
    // appears exactly when there is a text on it.
    if (Alive(slot->m_promotionBG))
        slot->m_promotionBG->SetActive(unit->rank > 1);
}

// Unlike SetUnitData, this returns without logging on a bad index or missing slot. The index is
// stored even for an empty slot, so the slot still knows its place in the row.
void BattleSetupSquadListHandler::HideUnitData(int32_t index)
{
    if (index < 0 || index >= m_squadUnitList->get_Count())
        return;
    Ref<VE::GameObject> slotObject = m_squadUnitList->get_Item(index);
    Ref<BattleConfirmSquadUnitItem> slot =
        Alive(slotObject) ? slotObject->GetComponent<BattleConfirmSquadUnitItem>() : nullptr;
    if (!Alive(slot))
        return;
    slot->m_dataIndex = index;
    slot->ShowUnitItem(false);
}

// The count comes from the squad data, not from the slots shown, and every live slot gets the same
// state. At four units the plus buttons show and the maxed labels are hidden; at five it is the
// other way round. Without squad data the squad counts as not full.
void BattleSetupSquadListHandler::CheckIfMaxedOnSquad()
{
    const bool full = m_squadData && m_squadData->GetTotalUnitInSquad() >= kFullSquad;
    for (Ref<VE::GameObject> slotObject : *m_squadUnitList)
    {
        Ref<BattleConfirmSquadUnitItem> slot =
            Alive(slotObject) ? slotObject->GetComponent<BattleConfirmSquadUnitItem>() : nullptr;
        if (!Alive(slot))
            continue;
        ShowWidget(slot->m_maxedUnitLabel, full);
        if (Alive(slot->m_plusButton))
            slot->m_plusButton->SetActive(!full);
    }
}

void BattleSetupSquadListHandler::ShowSetLeaderArrowIcon()
{
    bool any = false;
    for (Ref<VE::GameObject> slotObject : *m_squadUnitList)
    {
        Ref<BattleConfirmSquadUnitItem> slot =
            Alive(slotObject) ? slotObject->GetComponent<BattleConfirmSquadUnitItem>() : nullptr;
        // Empty slots and the friend's slot get no arrow, so only the player's own units are
        // offered as leader.
        if (Alive(slot) && slot->IsUnit() && !slot->IsFriendUnit())
        {
            slot->SetArrowIconEnable(true);
            any = true;
        }
    }
    if (!any)
        UlviBase::Service::Get<PopupService>()->ShowGeneralInfoPopup(
            String::NewUtf8("Error"), String::NewUtf8("Please assign a unit to your squad"), String::Empty(), false,
            nullptr, false);
    m_bLeaderMode = true;
}

// IsUnit is not asked here, so a slot that was emptied after its arrow came on loses it too.
// Friend slots are left out just as they were when the arrows were shown.
void BattleSetupSquadListHandler::HideLeaderArrowIcon()
{
    for (Ref<VE::GameObject> slotObject : *m_squadUnitList)
    {
        Ref<BattleConfirmSquadUnitItem> slot =
            Alive(slotObject) ? slotObject->GetComponent<BattleConfirmSquadUnitItem>() : nullptr;
        if (Alive(slot) && !slot->IsFriendUnit())
            slot->SetArrowIconEnable(false);
    }
    m_bLeaderMode = false;
}

// SetUnitData writes the level label's text but does not itself switch the label's object back on.
void BattleSetupSquadListHandler::DisableLevelLabel()
{
    for (Ref<VE::GameObject> slotObject : *m_squadUnitList)
    {
        Ref<BattleConfirmSquadUnitItem> slot =
            Alive(slotObject) ? slotObject->GetComponent<BattleConfirmSquadUnitItem>() : nullptr;
        if (Alive(slot))
            ShowWidget(slot->m_lvlLabel, false);
    }
}
}

using namespace objrt::attrs;

// The flags here are separate from C++ access: the header declares all these members public, while
// several are registered as Private. The names are plain strings, which the compiler does not
// check against the member pointers beside them.
OBJRT_REGISTER(game::BattleSetupSquadListHandler, "", "BattleSetupSquadListHandler")
{
    using T = game::BattleSetupSquadListHandler;
    c.Ctor(&T::ctor);
    c.Field("m_squadUnitList", &T::m_squadUnitList, Public);
    c.Field("m_currentSquadIndex", &T::m_currentSquadIndex, Private);
    c.Field("m_squadData", &T::m_squadData, Private | NotSerialized);
    c.Field("m_isStarCreated", &T::m_isStarCreated, Private | NotSerialized);
    c.Field("m_bLeaderMode", &T::m_bLeaderMode, Private | NotSerialized);
    c.Field("m_onSetLeader", &T::m_onSetLeader, Private | NotSerialized);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("SetPlayerSquadData", &T::SetPlayerSquadData, Public);
    c.Method("GetCurrentSquadData", &T::GetCurrentSquadData, Public);
    c.Method("IsLeaderMode", &T::IsLeaderMode, Public);
    c.Method("PopulateCurrentSquadData", &T::PopulateCurrentSquadData, Public);
    c.Method("SetUnitData", &T::SetUnitData, Public);
    c.Method("HideUnitData", &T::HideUnitData, Public);
    c.Method("CheckIfMaxedOnSquad", &T::CheckIfMaxedOnSquad, Public);
    c.Method("ShowSetLeaderArrowIcon", &T::ShowSetLeaderArrowIcon, Public);
    c.Method("HideLeaderArrowIcon", &T::HideLeaderArrowIcon, Public);
    c.Method("DisableLevelLabel", &T::DisableLevelLabel, Public);
    c.Method("OnSetLeaderUnitClicked", &T::OnSetLeaderUnitClicked, Public);
}
