/*
 * Fills a squad slot with a unit and turns touches on it into events. initUnit hides the old icon,
 * PopuplateUnitData writes level, rank and selection effect, and loadUnitCoroutine brings the icon
 * back once the thumbnail is loaded, provided the slot still wants that unit. Touches go first to
 * the enclosing squad cell; a release that did not end a drag is then raised as one of two static
 * UnitItem events. m_unitAssetID ties a load to its slot, m_isDragged ties OnDrag to the release
 * that follows, and m_isFriend changes both the look and the event.
 */
#include "game/base/Alive.h"
#include "game/screens/party/SquadUniItem.h"

#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/UnitAssetService.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/party/SquadListHandler.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UIButtonReactions.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"

#include <string>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
// Both overloads accept a reference that is missing or destroyed. This one switches the
// component's whole game object, not just the component.
void Show(const Ref<VE::Component>& c, bool on)
{
    if (Alive(c))
        c->get_gameObject()->SetActive(on);
}
void Show(const Ref<VE::GameObject>& go, bool on)
{
    if (Alive(go))
        go->SetActive(on);
}
Ref<UILabel> LabelUnder(const Ref<VE::GameObject>& go)
{
    return Alive(go) ? go->GetComponentInChildren<UILabel>() : nullptr;
}
}

void SquadUniItem::ctor()
{
    UnitItem::ctor();
    m_selectedEffectList = objrt::New<GameObjects>();
    // -1 stands for no target slot; OnTriggerEnter fills it in.
    m_targetUnitSlotIndex = -1;
}

// The number shown is one above the index, so slot 0 reads "1" and slot 5 reads "6".
void SquadUniItem::SetSlotNumber(int32_t index)
{
    if (Alive(m_labelSlotPos))
        m_labelSlotPos->set_text(String::NewUtf8(std::to_string(index + 1)));
}

void SquadUniItem::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                            int32_t itemSize, ListType listType, bool loop)
{
    SetSlotNumber(index);
    UnitItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
}

void SquadUniItem::UpdateItem(int32_t index)
{
    SetSlotNumber(index);
    UnitItem::UpdateItem(index);
}

// The ally mark reuses the leader indicator with another caption, which is why the leader flag is
// dropped at the end. The mark needs a unit in the slot at the time of the call. initUnit and
// OnPress read m_isFriend later, so an ally slot has to be marked before they run.
void SquadUniItem::setFriendUnit(bool isFriend)
{
    if (isFriend)
    {
        if (Ref<UILabel> label = LabelUnder(m_leaderIndicator); Alive(label))
            VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, String::NewUtf8("FRIEND_SLOT_TEXT"), true,
                                                                  nullptr);
        m_isFriend = true;
    }
    Show(m_leaderIndicator, isFriend && m_unit);
    m_isLeader = false;
}

// Works for a slot being filled, refilled or emptied: the parts a unit needs are switched on, and
// a null unit switches the same parts off.
void SquadUniItem::initUnit(Ref<Unit> unit)
{
    if (Alive(m_textureUnitIcon))
    {
        m_textureUnitIcon->set_enabled(false);
        m_textureUnitIcon->get_gameObject()->SetActive(false);
    }
    // Hidden for every unit at first; PopuplateUnitData shows it again from rank 2 up.
    Show(m_valueLabelPromoteRank, false);
    if (unit)
    {
        Show(m_unitIcon, true);
        Show(m_unitRarityControlNew, true);
        Show(m_valueLabelLevel, true);
        Show(m_imageLevelBg, true);
        // Must be set before the coroutine starts, which compares it with its own id to see
        // whether the slot has moved on to another unit.
        m_unitAssetID = static_cast<int32_t>(unit->unit_id);
        PopuplateUnitData(unit);
        // The icon stays hidden until its thumbnail is there: the load shows it (at
        // once when it is loaded already).
        if (Alive(m_textureUnitIcon))
            MorvaCommon::SetUnitIconTexture(m_textureUnitIcon, unit->unit_id, false);
        if (Alive(m_imageLevelBg))
            MorvaCommon::SetUnitLevelThumb(m_imageLevelBg->GetComponent<UISprite>(), unit->unit_id);
        if (Alive(m_unitRarityControlNew))
            m_unitRarityControlNew->SetRarity(unit->GetRarity(), true);
        StartCoroutine(loadUnitCoroutine(m_unitAssetID));
    }
    else
    {
        Show(m_unitIcon, false);
        Show(m_unitRarityControlNew, false);
        Show(m_valueLabelLevel, false);
        Show(m_imageLevelBg, false);
    }
    // An ally slot does not react to touch by scaling and shows no slot number.
    if (m_isFriend)
    {
        if (Ref<UIButtonScale> scale = GetComponent<UIButtonScale>(); Alive(scale))
            scale->set_enabled(false);
        if (Alive(m_labelSlotPos))
            m_labelSlotPos->set_enabled(false);
    }
}

void SquadUniItem::PopuplateUnitData(Ref<Unit> unit)
{
    if (!unit)
    {
        Show(m_valueLabelLevel, false);
        return;
    }
    if (Alive(m_valueLabelLevel))
    {
        m_valueLabelLevel->get_gameObject()->SetActive(true);
        m_valueLabelLevel->set_text(String::NewUtf8(std::to_string(unit->GetCurrentLevel())));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_valueLabelLevel, 0, 0);
    }
    // The number shown is the count of promotions, one less than the rank: rank 1 shows nothing,
    // rank 2 shows "+1" and rank 4 shows "+3", each after the unit's rank colour text.
    if (unit->rank < 2)
    {
        Show(m_imagePromoteBg, false);
        if (Alive(m_valueLabelPromoteRank))
            m_valueLabelPromoteRank->set_text(String::Empty());
    }
    else
    {
        Show(m_imagePromoteBg, true);
        Show(m_valueLabelPromoteRank, true);
        if (Alive(m_valueLabelPromoteRank))
            m_valueLabelPromoteRank->set_text(String::NewUtf8(objrt::ToUtf8(unit->GetPromoRankColor()) + "+" +
                                                              std::to_string(unit->rank - 1)));
    }
    get_gameObject()->set_name(String::NewUtf8("ID: " + std::to_string(unit->get_ID())));
    // The old effect is switched off before another is chosen. setSelected reaches only
    // m_selectedEffect, so an effect left on here could no longer be turned off through it. A slot
    // is therefore unselected after each refill.
    for (int32_t i = 0; m_selectedEffectList && i < m_selectedEffectList->get_Count(); ++i)
        Show(m_selectedEffectList->get_Item(i), false);
    Ref<MPlayerUnitData> data = unit->getMetaUnitData();
    // Elements from 3 up map to the list from its start: element 3 takes entry 0 and element 5
    // takes entry 2. A lower element, one past the end of the list, or a unit without a record
    // gives no effect.
    const int32_t effect = data ? data->get_Element() - 3 : -1;
    m_selectedEffect = m_selectedEffectList && effect >= 0 && effect < m_selectedEffectList->get_Count()
                           ? m_selectedEffectList->get_Item(effect)
                           : nullptr;
}

// Takes the thumbnail at once if it is loaded; otherwise it waits for the load and looks again.
objrt::Coro SquadUniItem::loadUnitCoroutine(int32_t unitID)
{
    Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>();
    if (!assets)
        co_return;
    const uint32_t id = static_cast<uint32_t>(unitID);
    Ref<VE::Object> thumb = assets->getAsset(id, UNIT_ASSET_TYPE::THUMB);
    if (!Alive(thumb))
    {
        co_yield VantaExtensions::CoroutineExtensions::StartTask(
                      this, Ref<System::Collections::IEnumerator>(
                                assets->loadSingleUnitFlow(id, static_cast<int32_t>(UNIT_ASSET_TYPE::THUMB))))
            ->get_UntilDone();
        // The first lookup came before the load, so the asset is fetched anew. If it is still
        // absent, the icon stays hidden.
        thumb = assets->getAsset(id, UNIT_ASSET_TYPE::THUMB);
    }
    // A slot given another unit while this one loaded shows the other's icon.
    if (!Alive(thumb) || !Alive(m_textureUnitIcon) || m_unitAssetID != unitID)
        co_return;
    // initUnit switched off both the object and the widget, so both have to come back on.
    m_textureUnitIcon->get_gameObject()->SetActive(true);
    m_textureUnitIcon->set_enabled(true);
    MorvaCommon::SetUnitIconTexture(m_textureUnitIcon, id, false);
}

// Does nothing when the unit's element gave no effect. Call it after PopuplateUnitData, which
// picks the effect and hides it.
void SquadUniItem::setSelected(bool isSelected)
{
    Show(m_selectedEffect, isSelected);
}

// Turns off the collider and the scaling reactions together; a slot may lack either.
void SquadUniItem::setTouchEnable(bool isOn)
{
    if (Ref<VE::BoxCollider> box = GetComponent<VE::BoxCollider>(); Alive(box))
        box->set_enabled(isOn);
    if (auto scales = GetComponents<UIButtonScale>())
        for (int32_t i = 0; i < scales->Length(); ++i)
            (*scales)[i]->set_enabled(isOn);
}

// The search starts at the parent, so a slot without one, or one outside any SquadItem, has no
// cell and its touches are not forwarded.
Ref<VE::GameObject> SquadUniItem::SquadCell()
{
    Ref<VE::Transform> parent = get_transform()->get_parent();
    Ref<SquadItem> cell = parent ? parent->get_gameObject()->GetComponentInParent<SquadItem>() : nullptr;
    return Alive(cell) ? cell->get_gameObject() : nullptr;
}

void SquadUniItem::OnPress(bool isPressed)
{
    // Forwarded before the early return below, so the cell gets the release of a drag as well as
    // its press.
    if (Ref<VE::GameObject> cell = SquadCell(); Alive(cell))
        cell->SendMessage(String::NewUtf8("OnPress"), objrt::Box(isPressed), VE::SendMessageOptions::DontRequireReceiver);
    // The release that ends a drag clears the flag and raises no event, so dragging the carousel
    // does not also pick a slot.
    if (!isPressed && m_isDragged)
    {
        m_isDragged = false;
        return;
    }
    if (!isPressed)
    {
        // The payload's length also chooses the event. A unit of the player's in slot 2 sends [2]
        // to OnUnitClicked; an empty slot 1 sends [1, false] and an ally in slot 5 sends [5,
        // true], both to OnEmptyUnitClicked.
        auto args = objrt::Array<Ref<System::Object>>::New(m_unitID < 1 || m_isFriend ? 2 : 1);
        (*args)[0] = objrt::Box(get_Index());
        if (args->Length() == 2)
        {
            (*args)[1] = objrt::Box(static_cast<bool>(m_isFriend));
            VantaExtensions::DelegateExtensions::InvokeEvent(UnitItem::S().OnEmptyUnitClicked, args);
        }
        else
            VantaExtensions::DelegateExtensions::InvokeEvent(UnitItem::S().OnUnitClicked, args);
    }
    m_isPressed = isPressed;
}

void SquadUniItem::OnDrag(VE::Vector2 delta)
{
    // Stays set until the next release, where OnPress reads and clears it.
    m_isDragged = true;
    if (Ref<VE::GameObject> cell = SquadCell(); Alive(cell))
        cell->SendMessage(String::NewUtf8("OnDrag"), objrt::Box(delta), VE::SendMessageOptions::DontRequireReceiver);
}

void SquadUniItem::OnTriggerEnter(Ref<VE::Collider> other)
{
    if (!Alive(other))
        return;
    Ref<VE::GameObject> go = other->get_gameObject();
    D::Warn(String::NewUtf8("Dragging Unit is Entered " + objrt::ToUtf8(go->get_name())), false);
    // Colliders that are not squad slots are ignored and leave the last target in place.
    if (Ref<SquadUniItem> slot = go->GetComponent<SquadUniItem>(); Alive(slot))
    {
        m_targetUnitSlotIndex = slot->get_Index();
        // The target object is replaced only when the slot entered has a real index.
        if (m_targetUnitSlotIndex >= 0)
            m_targetUnitSlot = go;
    }
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SquadUniItem, "", "SquadUniItem")
{
    using T = game::SquadUniItem;
    c.Field("m_labelSlotPos", &T::m_labelSlotPos, Public);
    c.Field("m_valueLabelLevel", &T::m_valueLabelLevel, Public);
    c.Field("m_valueLabelPromoteRank", &T::m_valueLabelPromoteRank, Public);
    c.Field("m_imageLevelBg", &T::m_imageLevelBg, Public);
    c.Field("m_imagePromoteBg", &T::m_imagePromoteBg, Public);
    c.Field("m_unitIcon", &T::m_unitIcon, Public);
    c.Field("m_textureUnitIcon", &T::m_textureUnitIcon, Public);
    c.Field("m_unitRarityControlNew", &T::m_unitRarityControlNew, Public);
    c.Field("m_selecteEffectRoot", &T::m_selecteEffectRoot, Public);
    c.Field("m_selectedEffectList", &T::m_selectedEffectList, Public);
    c.Field("m_selectedEffect", &T::m_selectedEffect, Private | NotSerialized);
    c.Field("m_isPressed", &T::m_isPressed, Private | NotSerialized);
    c.Field("m_isDragged", &T::m_isDragged, Private | NotSerialized);
    c.Field("m_isChangeLeader", &T::m_isChangeLeader, Private | NotSerialized);
    // The drag target, like the press and drag flags, is state of the running screen and is kept
    // out of serialization.
    c.Field("m_targetUnitSlot", &T::m_targetUnitSlot, Private | NotSerialized);
    c.Field("m_targetUnitSlotIndex", &T::m_targetUnitSlotIndex, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitItem", &T::InitItem, Public);
    c.Method("UpdateItem", &T::UpdateItem, Public);
    c.Method("OnEnable", &T::OnEnable, Family);
    c.Method("OnDisable", &T::OnDisable, Family);
    c.Method("LateUpdate", &T::LateUpdate, Public);
    c.Method("setFriendUnit", &T::setFriendUnit, Public);
    c.Method("initUnit", &T::initUnit, Public);
    c.Method("PopuplateUnitData", &T::PopuplateUnitData, Public);
    c.Method("loadUnitCoroutine", &T::loadUnitCoroutine, Public);
    c.Method("setSelected", &T::setSelected, Public);
    c.Method("setTouchEnable", &T::setTouchEnable, Public);
    c.Property("GetSelectedEffectRoot", &T::get_GetSelectedEffectRoot, nullptr, Public);
    c.Method("onChangeLeader", &T::onChangeLeader, Public);
    // Nothing in this class calls these three private handlers; they are listed so that they can
    // be reached from outside it.
    c.Method("OnPress", &T::OnPress, Private);
    c.Method("OnDrag", &T::OnDrag, Private);
    c.Method("OnTriggerEnter", &T::OnTriggerEnter, Private);
}
