/*
 * Runs one squad slot: it switches between a unit view and an empty frame and turns taps and drags
 * into static events. SetUnitData and SetDataIndex fill the slot, ShowUnitItem picks the view, and
 * the input methods read back both the data and what is visible. A tap becomes a leader pick, a
 * request to open unit selection or a removal, depending on the arrow and on which events have
 * subscribers. A drag opens a thumbnail popup, and the release reads its position, closes it and
 * reports the drop. The events are shared by all slots, so the slot index travels as the last
 * argument.
 */
#include "game/screens/battle/BattleConfirmSquadUnitItem.h"

#include "api/Physics.h"
#include "api/Transform.h"
#include "game/base/Service.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/battle/SquadListDragHandler.h"
#include "game/screens/units/UnitThumbnailPopupHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "game/widgets/UITweener.h"
#include "objrt/box.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
void Show(const Ref<VE::GameObject>& object, bool shown)
{
    if (Alive(object))
        object->SetActive(shown);
}
template <class W> void ShowWidget(const Ref<W>& widget, bool shown)
{
    if (Alive(widget))
        widget->get_gameObject()->SetActive(shown);
}
// Reads the object's own active flag. An object that fails the Alive check counts as inactive, so
// the slot queries below answer false for it instead of failing.
bool Active(const Ref<VE::GameObject>& object) { return Alive(object) && object->get_activeSelf(); }
}

void BattleConfirmSquadUnitItem::Awake()
{
    // The button and collider must be looked up before ShowUnitItem, which changes both and skips
    // whichever is not there yet.
    uiButton = GetComponent<UIButton>();
    collider = GetComponent<VE::BoxCollider>();
    m_isDragged = false;
    // The slot starts as an empty frame until a host gives it a unit and shows it.
    ShowUnitItem(false);
}

BattleConfirmSquadUnitItem::GO BattleConfirmSquadUnitItem::get_GetLeaderIconObj()
{
    return Alive(m_leaderIcon) ? m_leaderIcon->get_gameObject() : nullptr;
}

BattleConfirmSquadUnitItem::GO BattleConfirmSquadUnitItem::get_GetFriendIconObj()
{
    return Alive(m_friendIcon) ? m_friendIcon->get_gameObject() : nullptr;
}

// The slot's state is read from what is shown, not from m_unitData. The two can differ: after a
// removal tap the data is null while the unit object is still active.
bool BattleConfirmSquadUnitItem::IsUnit() { return Active(m_unitObj); }
bool BattleConfirmSquadUnitItem::IsEmpty() { return Active(m_emptyFrameObj); }
bool BattleConfirmSquadUnitItem::IsArrowActive() { return Active(m_arrowIconObj); }

bool BattleConfirmSquadUnitItem::IsFriendUnit()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // Without a player or a unit the answer is false; otherwise the player's records decide
    // whether the unit is the ally.
    return player && m_unitData && player->IsAllyUnit(m_unitData);
}

// Switches the whole slot between the unit view and the empty frame. It also resets the marks, so
// a caller that wants the leader or friend icon or the arrow must turn it on after this call, not
// before.
void BattleConfirmSquadUnitItem::ShowUnitItem(bool show)
{
    Show(m_unitObj, show);
    ShowWidget(m_unitIcon, show);
    ShowWidget(m_lvlLabel, show);
    Show(m_emptyFrameObj, !show);
    // These three are hidden in both views, so a slot that is reused for another unit does not
    // keep the marks of the previous one.
    ShowWidget(m_friendIcon, false);
    ShowWidget(m_leaderIcon, false);
    Show(m_arrowIconObj, false);
    if (Alive(uiButton))
        VantaExtensions::GeneralExtensions::SetButtonEnable(uiButton, true, true, VE::Color(0, 0, 0, 0),
                                                            VE::Color(0, 0, 0, 0));
    // The collider follows the view, so an empty slot has it disabled, while the button above is
    // set enabled either way.
    if (Alive(collider))
        collider->set_enabled(show);
}

void BattleConfirmSquadUnitItem::SetArrowIconEnable(bool enable)
{
    if (!Alive(m_arrowIconObj))
        return;
    m_arrowIconObj->SetActive(enable);
    // The tween is rewound on both showing and hiding, so the arrow's movement does not resume
    // from wherever it last stopped.
    if (Ref<TweenPosition> tween = m_arrowIconObj->GetComponent<TweenPosition>(); Alive(tween))
        tween->Reset();
}

// Tries the outcomes in a fixed order: leader pick, then a request to open unit selection, then
// removal. Only the last one clears the slot's unit.
void BattleConfirmSquadUnitItem::OnUnitClicked()
{
    // Both checks are needed: the data can be set while the unit view is hidden, and the view can
    // still be up after a removal has cleared the data.
    if (!m_unitData || !Active(m_unitObj))
        return;
    if (TutorialService::IsOldharth_BattleConfirmation_Stage())
        return;
    Statics& s = S();
    // The row in leader mode shows arrows over the units that may lead: a tap on one
    // picks it.
    if (IsArrowActive() && s.OnSetLeaderUnitClickedEvent)
    {
        auto args = objrt::Array<Ref<System::Object>>::New(2);
        (*args)[0] = m_unitData;
        (*args)[1] = objrt::Box(m_dataIndex);
        VantaExtensions::DelegateExtensions::InvokeEvent(s.OnSetLeaderUnitClickedEvent, args);
        return;
    }
    // A subscriber to the removal event is what tells that a unit selection is open, so whoever
    // subscribes changes what a tap means for all slots.
    if (!s.OnUnitRemovedOnSquad)
    {
        // No unit selection is open to take the unit out: on a host's squad row the tap
        // asks the host to open it ({unit, slot index}).
        if (s.OnUnitClickedEvent)
        {
            auto args = objrt::Array<Ref<System::Object>>::New(2);
            (*args)[0] = m_unitData;
            (*args)[1] = objrt::Box(m_dataIndex);
            VantaExtensions::DelegateExtensions::InvokeEvent(s.OnUnitClickedEvent, args);
        }
        return;
    }
    // The array takes its reference to the unit before the field is cleared, so the handlers still
    // receive the unit. For slot 2 they get {unit, true, 2}.
    auto args = objrt::Array<Ref<System::Object>>::New(3);
    (*args)[0] = m_unitData;
    (*args)[1] = objrt::Box(true);
    (*args)[2] = objrt::Box(m_dataIndex);
    // Cleared before the event, so a handler that reads this slot finds it without a unit, and one
    // that calls SetUnitData during the event does not have its new unit wiped afterwards. A
    // second tap stops at the first check.
    m_unitData = nullptr;
    VantaExtensions::DelegateExtensions::InvokeEvent(s.OnUnitRemovedOnSquad, args);
}

void BattleConfirmSquadUnitItem::OnDrag()
{
    // m_isDragged lets the first call of a drag through and drops the repeats, so the popup is
    // opened once per drag. With m_isSquadEdit off the flag stays false and the release does
    // nothing either.
    if (!m_isSquadEdit || m_isDragged)
        return;
    // Set even when there is no unit to show; OnUnitRelease clears it again.
    m_isDragged = true;
    if (m_unitData && Active(m_unitObj))
        UlviBase::Service::Get<PopupService>()->ShowUnitThumbnailPopup(m_unitData, true, VE::Vector3(0, 0, 0),
                                                                       VE::Vector3(0, 0, 0));
}

void BattleConfirmSquadUnitItem::OnUnitRelease()
{
    if (!m_isDragged)
        return;
    // Cleared before the early returns below, since a flag left set would block the next drag in
    // OnDrag.
    m_isDragged = false;
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    PopupService::GameObjectRef popup;
    // No thumbnail popup in the layer map means there is nothing to drop, so no event is sent.
    if (!popups->m_layerMap->TryGetValue(String::NewUtf8("UnitThumbnailPopup"), popup) || !Alive(popup))
        return;
    Ref<UnitThumbnailPopupHandler> thumbnail = popup->GetComponentInChildren<UnitThumbnailPopupHandler>();
    // The drop point is where the thumbnail is now, so it has to be read before CloseLayer. If the
    // popup has no live handler, the drop is still reported, at (0, 0, 0).
    const VE::Vector3 position = Alive(thumbnail) ? thumbnail->get_transform()->get_position() : VE::Vector3(0, 0, 0);
    popups->CloseLayer(String::NewUtf8("UnitThumbnailPopup"));
    Statics& s = S();
    if (!s.OnDropUnitToSwapEvent)
        return;
    auto args = objrt::Array<Ref<System::Object>>::New(4);
    (*args)[0] = objrt::Box(position);
    (*args)[1] = m_unitData;
    (*args)[2] = objrt::Box(true);
    (*args)[3] = objrt::Box(m_dataIndex);
    VantaExtensions::DelegateExtensions::InvokeEvent(s.OnDropUnitToSwapEvent, args);
}

void BattleConfirmSquadUnitItem::OnShowUnitDetailsPopup(Args param)
{
    // The first argument is the pressed object. A press on another object is ignored by comparing
    // it with this slot's own, so several slots can receive the same call and one of them reacts.
    Ref<VE::GameObject> pressed = param && param->Length() > 0 ? (*param)[0].As<VE::GameObject>() : nullptr;
    if (!Alive(pressed) || pressed.Raw() != get_gameObject().Raw())
        return;
    // Details stay closed during the tutorial and for a slot showing its empty frame.
    if (!TutorialService::isTutorialCompleted() || IsEmpty())
        return;
    UlviBase::Service::Get<PopupService>()->ShowUnitDetailPopup(m_unitData);
}
}

using namespace objrt::attrs;

// Registers the members under string names. The strings are what a lookup by name matches, so
// renaming a C++ member does not require changing them, but changing a string breaks such a
// lookup.
OBJRT_REGISTER(game::BattleConfirmSquadUnitItem, "", "BattleConfirmSquadUnitItem")
{
    using T = game::BattleConfirmSquadUnitItem;
    c.Ctor(&T::ctor);
    c.StaticField("OnSetLeaderUnitClickedEvent", &T::Statics::OnSetLeaderUnitClickedEvent, Public);
    c.StaticField("OnUnitClickedEvent", &T::Statics::OnUnitClickedEvent, Public);
    c.StaticField("OnEmptyAllyClickedEvent", &T::Statics::OnEmptyAllyClickedEvent, Public);
    c.StaticField("OnSwapUnitClickedEvent", &T::Statics::OnSwapUnitClickedEvent, Public);
    c.StaticField("OnUnitSelectPopupItemClickedEvent", &T::Statics::OnUnitSelectPopupItemClickedEvent, Public);
    c.StaticField("OnPartyUnitShowPopupEvent", &T::Statics::OnPartyUnitShowPopupEvent, Public);
    c.StaticField("OnPartyUnitShowDetailsEvent", &T::Statics::OnPartyUnitShowDetailsEvent, Public);
    c.StaticField("OnPartySetLeaderEvent", &T::Statics::OnPartySetLeaderEvent, Public);
    c.StaticField("OnDropUnitToSwapEvent", &T::Statics::OnDropUnitToSwapEvent, Public);
    c.StaticField("OnUnitRemovedOnSquad", &T::Statics::OnUnitRemovedOnSquad, Public);
    c.Field("m_unitObj", &T::m_unitObj, Public);
    c.Field("m_emptyFrameObj", &T::m_emptyFrameObj, Public);
    c.Field("m_arrowIconObj", &T::m_arrowIconObj, Public);
    c.Field("m_plusButton", &T::m_plusButton, Public);
    c.Field("m_maxedUnitLabel", &T::m_maxedUnitLabel, Public);
    c.Field("m_friendIcon", &T::m_friendIcon, Public);
    c.Field("m_leaderIcon", &T::m_leaderIcon, Public);
    c.Field("m_unitIcon", &T::m_unitIcon, Public);
    c.Field("m_lvlLabel", &T::m_lvlLabel, Public);
    c.Field("m_promotionLabel", &T::m_promotionLabel, Public);
    c.Field("m_promotionBG", &T::m_promotionBG, Public);
    c.Field("m_levelThumbnail", &T::m_levelThumbnail, Public);
    c.Field("m_isSquadEdit", &T::m_isSquadEdit, Public);
    // From here to collider the fields are run-time state: the setters, the drag methods and Awake
    // fill them, so they are kept out of serialization.
    c.Field("m_unitData", &T::m_unitData, Private | NotSerialized);
    c.Field("m_dataIndex", &T::m_dataIndex, Private | NotSerialized);
    c.Field("m_starsCreated", &T::m_starsCreated, Private | NotSerialized);
    c.Field("m_isDragged", &T::m_isDragged, Private | NotSerialized);
    c.Field("uiButton", &T::uiButton, Private | NotSerialized);
    c.Field("collider", &T::collider, Private | NotSerialized);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnUnitClicked", &T::OnUnitClicked, Public);
    c.Method("OnDrag", &T::OnDrag, Public);
    c.Method("OnUnitRelease", &T::OnUnitRelease, Public);
    c.Method("OnShowUnitDetailsPopup", &T::OnShowUnitDetailsPopup, Public);
    c.Method("OnUnitSelected", &T::OnUnitSelected, Public);
    c.Method("OnUnitPress", &T::OnUnitPress, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    // A null setter makes the property read-only; of these, StarCreated is the one that can also
    // be written.
    c.Property("GetUnitData", &T::get_GetUnitData, nullptr, Public);
    c.Property("Index", &T::get_Index, nullptr, Public);
    c.Property("StarCreated", &T::get_StarCreated, &T::set_StarCreated, Public);
    c.Property("GetUnitIcon", &T::get_GetUnitIcon, nullptr, Public);
    c.Property("GetLevelThumbnail", &T::get_GetLevelThumbnail, nullptr, Public);
    c.Property("GetLevelLabel", &T::get_GetLevelLabel, nullptr, Public);
    c.Property("GetPromotionLabel", &T::get_GetPromotionLabel, nullptr, Public);
    c.Property("GetPromotionBG", &T::get_GetPromotionBG, nullptr, Public);
    c.Property("GetEmptyFrameObj", &T::get_GetEmptyFrameObj, nullptr, Public);
    c.Property("GetPlusButton", &T::get_GetPlusButton, nullptr, Public);
    c.Property("GetMaxedUnitLabel", &T::get_GetMaxedUnitLabel, nullptr, Public);
    c.Property("GetLeaderIconObj", &T::get_GetLeaderIconObj, nullptr, Public);
    c.Property("GetFriendIconObj", &T::get_GetFriendIconObj, nullptr, Public);
    c.Property("GetArrowIconObj", &T::get_GetArrowIconObj, nullptr, Public);
    c.Method("IsUnit", &T::IsUnit, Public);
    c.Method("IsEmpty", &T::IsEmpty, Public);
    c.Method("IsUnitInSquad", &T::IsUnitInSquad, Public);
    c.Method("IsArrowActive", &T::IsArrowActive, Public);
    c.Method("IsFriendUnit", &T::IsFriendUnit, Public);
    c.Method("SetUnitData", &T::SetUnitData, Public);
    c.Method("SetDataIndex", &T::SetDataIndex, Public);
    c.Method("ShowUnitItem", &T::ShowUnitItem, Public);
    c.Method("SetArrowIconEnable", &T::SetArrowIconEnable, Public);
}
