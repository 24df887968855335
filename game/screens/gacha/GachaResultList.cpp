/*
 * Builds the grid of summon results, reveals its icons and answers touches on them. The list
 * handler creates the grid and then works on the created icons to clear, hide, reveal or shift
 * them. An icon gets the result list and the shard map through SetData, which must come before
 * InitItem, because InitItem fills the icon from them by index. While enabled, an icon listens to
 * the shared tooltip events and reacts only when the touched object is its own.
 */
#include "game/screens/gacha/GachaResultList.h"

#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/SqlText.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/GachaRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/tutorial/TutorialService.h"
#include "game/tween/HashTween.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/MorvaPopupTooltip.h"
#include "game/ui/PopupService.h"
#include "game/ui/TooltipPopupHandler.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UITexture.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"

#include <string>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// Item types as GachaItem reports them. An item of another type gets neither an icon texture nor a
// tooltip.
constexpr int32_t kUnit = 1, kItem = 3;
constexpr const char* kTemplateName = "ItemTemplate";

void SetActive(const Ref<VE::GameObject>& object, bool on)
{
    if (Alive(object))
        object->SetActive(on);
}

void SetWidgetActive(const Ref<VE::Component>& widget, bool on)
{
    if (Alive(widget))
        widget->get_gameObject()->SetActive(on);
}

// The template can sit among the icons, and the hide and show loops use this test to leave its
// active state alone.
bool IsTemplate(const Ref<VE::GameObject>& object)
{
    return objrt::ToUtf8(object->get_name()) == kTemplateName;
}


// Turns a failed lookup into null, so an icon can still be filled without a player; its unit data
// is then null.
Ref<GamePlayer> CurrentPlayer()
{
    try
    {
        return GameUtility::GetGamePlayer();
    }
    catch (const objrt::ManagedException&)
    {
        return nullptr;
    }
}
}

// ---- the grid ----

void GachaResultListHandler::CreateList(int32_t itemSize)
{
    // Row length and gaps are read from the fields here, so they must hold their values before the
    // call.
    MultiDimensionList::CreateList(itemSize, itemSize, m_menuItemPerRow, m_menuWidthGap, m_menuHeightGap,
                                   ListType::Horizontal, false);
}

void GachaResultListHandler::ClearAllItems()
{
    // Destroys at once instead of at the end of the frame, so the old icons are no longer children
    // when a new list is built or ShowAllGachaItem runs in the same frame.
    for (int32_t i = 0; m_createdItems && i < m_createdItems->get_Count(); ++i)
        if (Ref<VE::GameObject> icon = m_createdItems->get_Item(i); Alive(icon))
            VE::Object::DestroyImmediate(icon);
    if (m_createdItems)
        m_createdItems->Clear();
}

// With ten icons the valid indices are 0 to 9. Anything else, or a missing list, is logged and
// gives null, so callers have to test the result.
Ref<VE::GameObject> GachaResultListHandler::GetGachaItemAtIndex(int32_t index)
{
    if (!m_createdItems || index < 0 || index >= m_createdItems->get_Count())
    {
        D::Error(String::NewUtf8("Index out of bounds!"), false);
        return nullptr;
    }
    return m_createdItems->get_Item(index);
}

void GachaResultListHandler::HideGachaListItem()
{
    for (int32_t i = 0; m_createdItems && i < m_createdItems->get_Count(); ++i)
        if (Ref<VE::GameObject> icon = m_createdItems->get_Item(i); Alive(icon) && !IsTemplate(icon))
            icon->SetActive(false);
}

// Walks the children of the transform, not m_createdItems as HideGachaListItem does, so it also
// activates children that the list did not create.
void GachaResultListHandler::ShowAllGachaItem()
{
    Ref<VE::Transform> t = get_transform();
    for (int32_t i = 0; i < t->get_childCount(); ++i)
        if (Ref<VE::GameObject> child = t->GetChild(i)->get_gameObject(); !IsTemplate(child))
            child->SetActive(true);
}

void GachaResultListHandler::ShowGachaItem(int32_t index)
{
    // An index outside the icons shows nothing (the lookup logs it).
    Ref<VE::GameObject> icon = GetGachaItemAtIndex(index);
    if (!Alive(icon))
        return;
    icon->SetActive(true);
    // The coroutine runs on the list and not on the icon, so the list's own object must be active
    // for the punch to play.
    StartCoroutine(PunchScale(icon));
}

// Scales the icon from 0.01 up to 1.25, down to 0.75 and back to 1, each step taking 0.1 seconds.
// The coroutine ends after 0.2 seconds, while the last tween is still running.
objrt::Coro GachaResultListHandler::PunchScale(Ref<VE::GameObject> gachaItem)
{
    // The icon is tested at each step because it can be destroyed during a wait, for instance by
    // ClearAllItems. Capturing by reference holds across the waits, since the parameter lives in
    // the coroutine's frame.
    auto scale = [&](float to, float time) {
        if (Alive(gachaItem))
            HashTween::ScaleTo(gachaItem, HashTween::HashOf("scale", VE::Vector3(to, to, to), "time", time, "easetype",
                                                            "easeOutQuad"));
    };
    scale(0.01f, 0.0f);
    // The tween of time 0 ends at its first update, after the next one has taken its
    // start: the icon is put at its starting size at once as well.
    if (Alive(gachaItem))
        gachaItem->get_transform()->set_localScale(VE::Vector3(0.01f, 0.01f, 0.01f));
    scale(1.25f, 0.1f);
    co_yield objrt::New<VE::WaitForSeconds>(0.1f);
    scale(0.75f, 0.1f);
    co_yield objrt::New<VE::WaitForSeconds>(0.1f);
    scale(1.0f, 0.1f);
}

// Shifts the icons right by half the free width. With ten icons, 5 per row, a gap of 110 and a
// clip width of 800, the content is 110 * 5 - 50 = 500 and the shift is 150. The shift is added to
// the current positions, so a second call on the same icons would move them again.
void GachaResultListHandler::CenterList()
{
    const int32_t count = m_createdItems ? m_createdItems->get_Count() : 0;
    // Below ten icons the width is counted as a single column: the same gap and clip give a
    // content of 60 and a shift of 370.
    const int32_t perRow = count < 10 ? 1 : m_menuItemPerRow;
    const float content = static_cast<float>(m_menuWidthGap * perRow - 50);
    Ref<UIPanel> panel = Alive(m_panel) ? m_panel->get_panel() : nullptr;
    if (!Alive(panel))
        panel = GetComponent<UIPanel>();
    const float clip = Alive(panel) ? panel->get_clipRange().z : 0.0f;
    const float offset = (clip - content) * 0.5f;
    // Content that fills the clip width stays where it is and can still be dragged. Without a
    // panel the clip counts as 0, so a content of 500 gives -250 and also ends here.
    if (!(offset > 0.0f))
        return;
    // A row that fits needs no dragging. Nothing in this class enables the panel again.
    if (Alive(m_panel))
        m_panel->set_enabled(false);
    for (int32_t i = 0; i < count; ++i)
        if (Ref<VE::GameObject> icon = m_createdItems->get_Item(i); Alive(icon))
        {
            Ref<VE::Transform> t = icon->get_transform();
            VE::Vector3 p = t->get_localPosition();
            t->set_localPosition(VE::Vector3(p.x + offset, p.y, p.z));
        }
}

// ---- an icon ----

void GachaResultListItemHandler::OnEnable()
{
    MultiDimensionListItem::OnEnable();
    using Self = GachaResultListItemHandler;
    auto make = [this](void (Self::*handler)(Args)) { return objrt::NewDelegate<UlviAction>(Ref<Self>(this), handler); };
    // The delegates are kept so that OnDisable can remove the very ones added here. Release and
    // drag each get their own, though both lead to OnHideTooltip.
    m_subscriptions = objrt::Array<Ref<UlviAction>>::New(3);
    auto& s = *m_subscriptions;
    s[0] = make(&Self::OnShowTooltip);
    s[1] = make(&Self::OnHideTooltip);
    s[2] = make(&Self::OnHideTooltip);
    objrt::AddHandler(MorvaPopupTooltip::S().OnTooltipPressEvent, s[0]);
    objrt::AddHandler(MorvaPopupTooltip::S().OnTooltipReleaseEvent, s[1]);
    objrt::AddHandler(MorvaPopupTooltip::S().OnTooltipDragEvent, s[2]);
}

void GachaResultListItemHandler::OnDisable()
{
    MultiDimensionListItem::OnDisable();
    // Covers a disable with no subscriptions to undo; the array is cleared below so that they are
    // not removed twice.
    if (!m_subscriptions)
        return;
    auto& s = *m_subscriptions;
    objrt::RemoveHandler(MorvaPopupTooltip::S().OnTooltipPressEvent, s[0]);
    objrt::RemoveHandler(MorvaPopupTooltip::S().OnTooltipReleaseEvent, s[1]);
    objrt::RemoveHandler(MorvaPopupTooltip::S().OnTooltipDragEvent, s[2]);
    m_subscriptions = nullptr;
}

// Slot 0 holds the result list and slot 1 the map from unit id to shard count. A null array keeps
// the earlier data, while a missing slot clears its field.
void GachaResultListItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    if (!data)
        return;
    m_gachaResultList = data->Length() > 0 ? (*data)[0].As<Items>() : nullptr;
    m_duplicateUnitShardDictionary = data->Length() > 1 ? (*data)[1].As<ShardMap>() : nullptr;
}

void GachaResultListItemHandler::InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow,
                                          int32_t dataCount, int32_t widthGap, int32_t heightGap, ListType listType,
                                          bool loop)
{
    // A name such as "3" differs from the template's, so IsTemplate lets the icon be hidden and
    // shown.
    get_gameObject()->set_name(objrt::fmt::ToString(index));
    m_dataIndex = index;
    MultiDimensionListItem::InitItem(startPos, index, poolRows, itemsPerRow, dataCount, widthGap, heightGap, listType,
                                     loop);
    PopulateData(index);
}

// Without a shard map no unit counts as a duplicate, so all units are shown as new.
bool GachaResultListItemHandler::IsDuplicateUnit(uint32_t unitID)
{
    return m_duplicateUnitShardDictionary && m_duplicateUnitShardDictionary->ContainsKey(unitID);
}

void GachaResultListItemHandler::PopulateData(int32_t itemIndex)
{
    // A bad index or missing list is logged and leaves the icon with what it showed before.
    if (!m_gachaResultList || itemIndex < 0 || itemIndex >= m_gachaResultList->get_Count())
    {
        D::Error(String::NewUtf8("Index out of bounds while generating ItemList!"), false);
        return;
    }
    m_gachaItem = m_gachaResultList->get_Item(itemIndex);
    m_gachaItemType = m_gachaItem ? m_gachaItem->get_Type() : 0;
    // Turned off first for every type; only a unit that is not a duplicate turns it on again
    // below.
    SetActive(m_sunburstObject, false);
    if (!m_gachaItem)
        return;
    const int32_t id = m_gachaItem->get_ID();
    if (m_gachaItemType == kUnit)
    {
        Ref<MUnit> record;
        try
        {
            if (Ref<GameMetaManager> manager = GameUtility::GetMetaManager())
                record = manager->GetMetaObject(id, String::NewUtf8("unit_stats")).As<MUnit>();
        }
        catch (const objrt::ManagedException&)
        {
        }
        Ref<GamePlayer> player = CurrentPlayer();
        // Null when the player does not hold the unit; OnShowTooltip uses this to choose between
        // the detail popup and the notice.
        m_unitData = player ? player->GetUnitByID(static_cast<uint32_t>(id)) : nullptr;
        // The record serves only the hero flag, which is written only when the lookup succeeded.
        if (record)
            m_isHeroUnit = record->IsHero();
        // If the map holds 101 -> 20, unit 101 shows the shard picture with "20" and no sunburst,
        // while unit 102, which is not in the map, gets the sunburst and no shards.
        if (IsDuplicateUnit(static_cast<uint32_t>(id)))
        {
            int32_t count = 0;
            m_duplicateUnitShardDictionary->TryGetValue(static_cast<uint32_t>(id), count);
            if (Alive(m_shardValue))
            {
                m_shardValue->set_text(String::NewUtf8(std::to_string(count)));
                VantaExtensions::GeneralExtensions::ConstraintSize(m_shardValue, 0, 0);
            }
            SetWidgetActive(m_shardTexture, true);
            SetWidgetActive(m_shardValue, true);
        }
        else
        {
            SetActive(m_sunburstObject, true);
            SetWidgetActive(m_shardTexture, false);
            SetWidgetActive(m_shardValue, false);
        }
        MorvaCommon::SetUnitIconTexture(m_gachaTexture, id, false);
    }
    else if (m_gachaItemType == kItem)
        MorvaCommon::SetItemIconTexture(m_gachaTexture, id, false);
}

void GachaResultListItemHandler::OnShowTooltip(Args args)
{
    if (!args || args->Length() < 1 || !m_gachaItem)
        return;
    Ref<VE::GameObject> pressed = (*args)[0].As<VE::GameObject>();
    // The event reaches all subscribed icons, so each compares the pressed object with its own and
    // ignores the rest. Presses are also ignored until the tutorial is completed.
    if (!Alive(pressed) || pressed.Raw() != get_gameObject().Raw() || !TutorialService::isTutorialCompleted())
        return;
    Ref<PopupService> popups = Popups();
    if (m_gachaItemType == kItem)
    {
        if (Ref<TooltipPopupHandler> tooltip = popups->get_TooltipPopup(); Alive(tooltip))
            tooltip->ShowItemToolTip(static_cast<uint32_t>(m_gachaItem->get_ID()), 40.0f);
        return;
    }
    if (m_gachaItemType != kUnit)
        return;
    // A unit the player holds opens its details; one that is not held gets the notice about
    // conversion to shards.
    if (m_unitData)
    {
        popups->ShowUnitDetailPopup(m_unitData);
        return;
    }
    popups->ShowGeneralInfoPopup(String::NewUtf8("NOTICE"),
                                 SqlText::LoadSqlText(String::NewUtf8("UNIT_CONVERTED_TO_SHARDS_TEXT"), get_gameObject()),
                                 String::NewUtf8(""), false, nullptr, false);
}

// Serves both release and drag, with the same tests as the press. It does not look at the item
// type, so letting go of a unit icon also asks for the tooltip to be hidden.
void GachaResultListItemHandler::OnHideTooltip(Args args)
{
    if (!args || args->Length() < 1)
        return;
    Ref<VE::GameObject> pressed = (*args)[0].As<VE::GameObject>();
    if (!Alive(pressed) || pressed.Raw() != get_gameObject().Raw() || !TutorialService::isTutorialCompleted())
        return;
    Ref<PopupService> popups = Popups();
    popups->HideTooltip();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::GachaResultListHandler, "", "GachaResultListHandler")
{
    using T = game::GachaResultListHandler;
    c.Field("m_itemListSize", &T::m_itemListSize, Public);
    c.Field("m_menuItemPerRow", &T::m_menuItemPerRow, Public);
    c.Field("m_menuVisibleRow", &T::m_menuVisibleRow, Public);
    c.Field("m_menuWidthGap", &T::m_menuWidthGap, Public);
    c.Field("m_menuHeightGap", &T::m_menuHeightGap, Public);
    c.Ctor(&T::ctor);
    c.Method("ClearAllItems", &T::ClearAllItems, Public);
    c.Method("GetGachaListItem", &T::GetGachaListItem, Public);
    c.Method("GetGachaItemAtIndex", &T::GetGachaItemAtIndex, Public);
    c.Method("HideGachaListItem", &T::HideGachaListItem, Public);
    c.Method("ShowAllGachaItem", &T::ShowAllGachaItem, Public);
    c.Method("ShowGachaItem", &T::ShowGachaItem, Public);
    c.Method("CenterList", &T::CenterList, Public);
}

OBJRT_REGISTER(game::GachaResultListItemHandler, "", "GachaResultListItemHandler")
{
    using T = game::GachaResultListItemHandler;
    // Fields marked NotSerialized are filled at run time by OnEnable, SetData and PopulateData.
    // The textures, the label and the sunburst lack that mark and are not assigned in this class,
    // so they have to be set from outside.
    c.Field("m_gachaResultList", &T::m_gachaResultList, Private | NotSerialized);
    c.Field("m_gachaItem", &T::m_gachaItem, Private | NotSerialized);
    c.Field("m_gachaItemType", &T::m_gachaItemType, Private | NotSerialized);
    c.Field("m_duplicateUnitShardDictionary", &T::m_duplicateUnitShardDictionary, Private | NotSerialized);
    c.Field("m_gachaTexture", &T::m_gachaTexture, Public);
    c.Field("m_shardTexture", &T::m_shardTexture, Public);
    c.Field("m_shardValue", &T::m_shardValue, Public);
    c.Field("m_sunburstObject", &T::m_sunburstObject, Public);
    c.Field("m_unitData", &T::m_unitData, Private | NotSerialized);
    c.Field("m_isHeroUnit", &T::m_isHeroUnit, Private | NotSerialized);
    c.Field("m_subscriptions", &T::m_subscriptions, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("IsDuplicateUnit", &T::IsDuplicateUnit, Public);
    c.Property("GetCurrentGachaItem", &T::get_GetCurrentGachaItem, nullptr, Public);
    c.Property("GetCurrentGachaType", &T::get_GetCurrentGachaType, nullptr, Public);
    c.Property("GetItemIndex", &T::get_GetItemIndex, nullptr, Public);
    c.Property("IsHeroUnit", &T::get_IsHeroUnit, nullptr, Public);
    c.Method("OnShowTooltip", &T::OnShowTooltip, Public);
    c.Method("OnHideTooltip", &T::OnHideTooltip, Public);
}
