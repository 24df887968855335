/*
 * Runs a horizontal strip of area cards in which the card near a marker becomes the selected one.
 * Each AreaMenuItem measures its distance to the marker in LateUpdate and, on coming into range,
 * plays its tweens and raises the static OnAreaMenuSelected. The list handler takes the index from
 * that event, and the draggable panel takes the card's position as its resting point. Scrolling
 * from code goes the other way: MovePanel turns an index into a resting point and springs the
 * panel there, which brings a card to the marker. Cards need SetData before InitItem or
 * UpdateItem, since both read the zone lists.
 */
#include "game/screens/menus/AreaMenuListHandler.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "game/base/GameLoader.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/content/BattleAssetServices.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/ParentZoneRecords.h"
#include "game/ui/Extensions.h"
#include "game/widgets/SpringPanel.h"
#include "game/widgets/UITexture.h"
#include "game/widgets/UITweener.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "objrt/fmt.h"

#include <cmath>
#include <string>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// The master data; none while no game loader runs (a level loaded by hand).
Ref<GameMetaManager> SafeMetaManager()
{
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
    return loader ? loader->get_MetaDataManager().As<GameMetaManager>() : Ref<GameMetaManager>(nullptr);
}
// Half the width of the selection zone around the marker. With the default card pitch of 382 + 20
// = 402, two neighbours cannot both be closer than 150, so at most one card is selected at a time;
// a pitch below 300 would break that.
constexpr float kSelectRange = 150.0f;
}

void AreaMenuListHandler::ctor()
{
    UIObjectList::ctor();
    // Defaults: cards 382 wide with a gap of 20, of which five are created. Width and gap also
    // determine the scroll offset in MovePanel, so both uses must stay in step.
    m_displayW = 382;
    m_gapW = 20;
    m_selectedIdx = 0;
    m_displayCount = 5;
}

void AreaMenuListHandler::CreateList(int32_t dataCount, ListType listType, bool loop)
{
    SetDefaultValues();
    UIObjectList::CreateList(m_displayCount, dataCount, m_displayW + m_gapW, listType, loop);
    ResetPosition();
}

// Moves the enclosing panel so that the card at m_selectedIdx comes to rest. The list must sit
// below an AreaMenuDraggablePanel; without one the call does nothing.
void AreaMenuListHandler::MovePanel(bool instant)
{
    Ref<AreaMenuDraggablePanel> panel = WidgetTools::FindInParents<AreaMenuDraggablePanel>(get_gameObject());
    if (!Alive(panel))
        return;
    // Moving right through the cards means shifting the panel left, hence the minus sign: index 2
    // gives -(382 + 20) * 2 = -804.
    const int32_t offset = -(m_displayW + m_gapW) * m_selectedIdx;
    panel->m_constraint = Vector3(static_cast<float>(offset), 0.0f, 0.0f);
    panel->RestrictWithinBounds(instant);
}

void AreaMenuListHandler::ScrollByOne(int32_t step, bool instant)
{
    // A negative step goes back. With no cards created the index is left alone, but MovePanel
    // still runs and brings the panel to the current one.
    if (m_selectedIdx >= 0 && m_createdItemCnt > 0)
        m_selectedIdx += step;
    MovePanel(instant);
}

void AreaMenuListHandler::ScrollToIndex(int32_t index)
{
    // Stored before the move because MovePanel works from m_selectedIdx, not from a parameter.
    m_selectedIdx = index;
    if (index < m_createdItemCnt)
        MovePanel(false);
}

// Takes over the index of a card selected by dragging, so that the next ScrollByOne counts from
// the card the player sees. Slot 3 is the boxed index set in IsSelected.
void AreaMenuListHandler::OnAreaSelected(Args args)
{
    if (args && args->Length() > 3)
        m_selectedIdx = objrt::Unbox<int32_t>((*args)[3]);
}

void AreaMenuListHandler::OnEnable()
{
    if (!m_onSelected)
        m_onSelected = objrt::NewDelegate<UlviAction>(this, &AreaMenuListHandler::OnAreaSelected);
    // The event is static and shared by the cards, so one subscription covers the whole strip,
    // whichever cards are created or reused.
    objrt::AddHandler(AreaMenuItem::S().OnAreaMenuSelected, m_onSelected);
}

void AreaMenuListHandler::OnDisable() { objrt::RemoveHandler(AreaMenuItem::S().OnAreaMenuSelected, m_onSelected); }

void AreaMenuItem::ctor()
{
    UIObjectListItem::ctor();
    // -1 means "not selected". It matches no bound index, so the first time a card comes into
    // range counts as a new selection.
    m_selectedIdx = -1;
    m_zoneIdList = objrt::New<ZoneIds>();
    m_areaFxList = objrt::New<Fxs>();
    m_unlockedZoneMap = objrt::New<ZoneMap>();
}

// Expects [zone ids, unlocked zones by id, area effects]. The card refers to these objects rather
// than copying them; a slot of another type becomes null, which the later lookups test for.
void AreaMenuItem::SetData(Ref<ListRecycling::Data> args)
{
    if (!args || args->Length() < 3)
        return;
    m_zoneIdList = (*args)[0].As<ZoneIds>();
    m_unlockedZoneMap = (*args)[1].As<ZoneMap>();
    m_areaFxList = (*args)[2].As<Fxs>();
}

// Attaches the card to a data index. Both index fields are set first, because isUnlocked, called
// afterwards by InitItem and UpdateItem, works from m_curIdx.
void AreaMenuItem::Bind(int32_t dataIndex)
{
    m_curIdx = dataIndex;
    m_dataIndex = dataIndex;
    SetItemBgSprite(dataIndex);
    get_gameObject()->set_name(objrt::fmt::ToString(dataIndex));
}

void AreaMenuItem::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                            int32_t itemSize, ListType listType, bool loop)
{
    Bind(index);
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    isUnlocked();
}

// Gives a recycled card a new index. If the card lies in range, its m_curIdx now differs from
// m_selectedIdx, so IsSelected announces the new area.
void AreaMenuItem::UpdateItem(int32_t dataIndex)
{
    Bind(dataIndex);
    UIObjectListItem::UpdateItem(dataIndex);
    isUnlocked();
}

// Loads the background of the zone at dataIndex. When the index, record, name or texture widget is
// missing, it returns and the card keeps the texture it had.
void AreaMenuItem::SetItemBgSprite(int32_t dataIndex)
{
    if (!m_zoneIdList || dataIndex < 0 || dataIndex >= m_zoneIdList->get_Count())
        return;
    Ref<String> zone = m_zoneIdList->get_Item(dataIndex);
    Ref<MParentZone> record = nullptr;
    Ref<ParentZone> owned = nullptr;
    // An unlocked zone supplies its own record. The master data is asked only if the zone is not
    // in the map or its entry is null, and then the id string must parse as a number: "7" looks up
    // record 7 in parent_zone.
    if (m_unlockedZoneMap && m_unlockedZoneMap->get_Count() > 0 && zone && m_unlockedZoneMap->TryGetValue(zone, owned) &&
        owned)
        record = owned->GetMParentZone();
    else if (Ref<GameMetaManager> manager = SafeMetaManager(); manager && zone)
    {
        int32_t id = 0;
        if (objrt::fmt::TryParseInt32(zone, id))
            record = manager->GetMetaObject(id, String::NewUtf8("parent_zone")).As<MParentZone>();
    }
    if (!record || !record->get_Name() || !Alive(m_activeTextureBg))
        return;
    std::string name = objrt::ToUtf8(record->get_Name());
    // The cast to unsigned char is required, since std::tolower is undefined for negative values,
    // which bytes outside ASCII can have in a plain char.
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    Ref<String> folder = MorvaConstant::S().MORVA_DUNGEON_TEXTURE_DIRECTORY;
    // Folder and name are joined without a separator, so the folder has to bring its own. A name
    // such as "Frost Keep" ends the path as "frost keep", space included.
    Ref<String> path = String::NewUtf8((folder ? objrt::ToUtf8(folder) : std::string()) + name);
    Ref<TextureManager> textures = TextureManager::get_Instance();
    if (Alive(textures))
        textures->LoadTexture(objrt::New<TextureLoadInfo>(m_activeTextureBg, path, String::NewUtf8(name), false), nullptr);
}

// Refreshes the zone id, the unlocked flag and the lock object for m_curIdx. An index outside the
// list leaves the previous zone id in place.
void AreaMenuItem::isUnlocked()
{
    if (m_zoneIdList && m_curIdx >= 0 && m_curIdx < m_zoneIdList->get_Count())
        m_thisZoneID = m_zoneIdList->get_Item(m_curIdx);
    Ref<ParentZone> owned = nullptr;
    // Being a key in the map is enough; the value is not looked at, so a zone with a null entry
    // counts as unlocked here although SetItemBgSprite falls back to the master data for it.
    m_isUnlocked = m_unlockedZoneMap && m_unlockedZoneMap->get_Count() > 0 && m_thisZoneID &&
                   m_unlockedZoneMap->TryGetValue(m_thisZoneID, owned);
    if (Alive(m_lockObj))
        m_lockObj->SetActive(!m_isUnlocked);
}

void AreaMenuItem::LateUpdate()
{
    Ref<VE::Transform> parent = get_transform()->get_parent();
    // The sum of two local positions, not a true world position: it places the card in the space
    // in which its parent moves. A card at x = 804 under a parent at x = -804 gives 0. Rotation
    // and scale of the parent are not included.
    m_worldPos = (parent ? parent->get_localPosition() : Vector3(0, 0, 0)) + get_transform()->get_localPosition();
    IsSelected();
}

// Runs on every LateUpdate but acts only on a change, with m_selectedIdx equal to m_curIdx as the
// mark of an announced selection.
void AreaMenuItem::IsSelected()
{
    // Read in the marker's own local space, so marker and card parent must share an origin for the
    // distance to mean anything. Without a marker the selection point is x = 0.
    const float marker = Alive(m_selectorObj) ? m_selectorObj->get_transform()->get_localPosition().x : 0.0f;
    const float d = std::fabs(m_worldPos.x - marker);
    if (d >= kSelectRange)
    {
        // Only a card that was selected plays its tweens back, and just once, because the index is
        // set to -1 right after.
        if (m_curIdx == m_selectedIdx)
        {
            if (Alive(m_tweenPos))
                m_tweenPos->Play(false);
            if (Alive(m_tweenScale))
                m_tweenScale->Play(false);
        }
        m_selectedIdx = -1;
        return;
    }
    if (m_curIdx == m_selectedIdx)
        return;
    Ref<VE::Transform> self = get_transform();
    if (Alive(m_tweenPos))
    {
        const float h = Alive(m_activeBgSpriteObj) ? m_activeBgSpriteObj->get_transform()->get_localScale().y : 0.0f;
        // Taken afresh at each selection, since a recycled card may have moved since the last one.
        Vector3 from = self->get_localPosition();
        m_tweenPos->set_enabled(true);
        m_tweenPos->from = from;
        // Raises the card by half the height that scaling to 1.1 adds: for h = 400 that is (440 -
        // 400) * 0.5 = 20. The y is an absolute local value, not added to from.y, while x and z
        // stay as they are.
        m_tweenPos->to = Vector3(from.x, (h * 1.1f - h) * 0.5f, from.z);
        m_tweenPos->Play(true);
    }
    if (Alive(m_tweenScale))
    {
        m_tweenScale->set_enabled(true);
        m_tweenScale->from = self->get_localScale();
        m_tweenScale->to = Vector3(1.1f, 1.1f, 1.0f);
        m_tweenScale->Play(true);
    }
    // Listeners read these slots by position: the panel uses slot 0 for the card, the list handler
    // slot 3 for the index. Changing the order means changing both.
    auto args = objrt::Array<Ref<System::Object>>::New(4);
    (*args)[0] = get_gameObject();
    (*args)[1] = objrt::Box(static_cast<bool>(m_isUnlocked));
    (*args)[2] = m_thisZoneID;
    (*args)[3] = objrt::Box(m_curIdx);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnAreaMenuSelected, args);
    // Marks the selection as announced; without it the event and the tweens would start again on
    // each LateUpdate while the card is in range.
    m_selectedIdx = m_curIdx;
}

// Replaces the card's effect. A null fx changes nothing, whereas an fx without a prefab still
// removes the effect shown so far.
void AreaMenuItem::InitFX(Ref<AreaFx> fx)
{
    if (!fx)
        return;
    if (Alive(m_fxObj))
        VE::Object::Destroy(m_fxObj);
    if (!Alive(fx->get_FxPrefab()))
        return;
    Ref<VE::GameObject> made = VE::Object::Instantiate(fx->get_FxPrefab()).As<VE::GameObject>();
    Vector3 scale = fx->get_FxPrefab()->get_transform()->get_localScale();
    // Parented first, because the position and scale set next are relative to the parent. The
    // scale is the prefab's own, so the effect keeps its intended local size.
    made->get_transform()->set_parent(get_transform());
    made->get_transform()->set_localPosition(fx->get_FxLocation());
    made->get_transform()->set_localScale(scale);
    made->SetActive(true);
    m_fxObj = made;
}

void AreaMenuDraggablePanel::OnEnable()
{
    if (!m_onSelected)
        m_onSelected = objrt::NewDelegate<UlviAction>(
            this, static_cast<void (AreaMenuDraggablePanel::*)(Args)>(&AreaMenuDraggablePanel::CalculateConstrain));
    objrt::AddHandler(AreaMenuItem::S().OnAreaMenuSelected, m_onSelected);
}

void AreaMenuDraggablePanel::OnDisable() { objrt::RemoveHandler(AreaMenuItem::S().OnAreaMenuSelected, m_onSelected); }

// Makes the selected card the resting point: a card at x = 804 gives -804, the same sign rule as
// in MovePanel. It only stores the point; the panel moves when RestrictWithinBounds is called.
void AreaMenuDraggablePanel::CalculateConstrain(Args args)
{
    Ref<VE::GameObject> card = args && args->Length() > 0 ? (*args)[0].As<VE::GameObject>() : nullptr;
    if (Alive(card))
        m_constraint = Vector3(-card->get_transform()->get_localPosition().x, 0.0f, 0.0f);
}

bool AreaMenuDraggablePanel::RestrictWithinBounds(bool instant)
{
    const float length = m_constraint.get_magnitude();
    // Tiny non-zero offsets count as already at rest. Exactly zero must pass, because it is the
    // resting point of the first card: index 0 gives length 0 and still starts a spring back to
    // the origin.
    if (length > 0.0f && length <= 0.001f)
        return false;
    // An instant move is a spring too, only with the higher strength. The softer 13 applies when
    // the move is not instant and the panel uses MomentumAndSpring.
    const float strength = !instant && dragEffect == DragEffect::MomentumAndSpring ? 13.0f : 99.0f;
    SpringPanel::Begin(get_gameObject(), m_constraint, strength);
    return true;
}
}

using namespace objrt::attrs;

// Plain data for one effect. The fields are open to serialization, while the properties have no
// setter and so are read-only.
OBJRT_REGISTER(game::AreaFx, "", "AreaFx")
{
    using T = game::AreaFx;
    c.Serializable();
    c.Field("m_selectedIndex", &T::m_selectedIndex, Public);
    c.Field("m_fxPrefab", &T::m_fxPrefab, Public);
    c.Field("m_fxLocation", &T::m_fxLocation, Public);
    c.Ctor(&T::ctor);
    c.Property("SelectedIndex", &T::get_SelectedIndex, nullptr, Public);
    c.Property("FxPrefab", &T::get_FxPrefab, nullptr, Public);
    c.Property("FxLocation", &T::get_FxLocation, nullptr, Public);
}

OBJRT_REGISTER(game::AreaMenuListHandler, "", "AreaMenuListHandler")
{
    using T = game::AreaMenuListHandler;
    // Width, gap and count are not marked NotSerialized, unlike the selected index and the
    // delegate, which belong to a running list.
    c.Field("m_displayW", &T::m_displayW, Public);
    c.Field("m_gapW", &T::m_gapW, Public);
    c.Field("m_selectedIdx", &T::m_selectedIdx, Private | NotSerialized);
    c.Field("m_displayCount", &T::m_displayCount, Public);
    c.Field("m_onSelected", &T::m_onSelected, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("CreateList", &T::CreateList, Public);
    c.Method("ScrollByOne", &T::ScrollByOne, Public);
    c.Method("ScrollToIndex", &T::ScrollToIndex, Public);
    c.Method("OnAreaSelected", &T::OnAreaSelected, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Property("createdItemCount", &T::get_createdItemCount, nullptr, Public);
    c.Property("CreatedItemsList", &T::get_CreatedItemsList, nullptr, Public);
}

// The object, texture and tween references are public for setup from outside. Those the card uses
// are tested with Alive first, so it also works with some left unset; index, zone and unlock state
// are derived at run time and not serialized.
OBJRT_REGISTER(game::AreaMenuItem, "", "AreaMenuItem")
{
    using T = game::AreaMenuItem;
    c.StaticField("OnAreaMenuSelected", &T::Statics::OnAreaMenuSelected, Public);
    c.Field("m_thisZoneID", &T::m_thisZoneID, Private | NotSerialized);
    c.Field("m_zoneIdList", &T::m_zoneIdList, Private | NotSerialized);
    c.Field("m_areaFxList", &T::m_areaFxList, Private | NotSerialized);
    c.Field("m_unlockedZoneMap", &T::m_unlockedZoneMap, Private | NotSerialized);
    c.Field("m_activateObj", &T::m_activateObj, Public);
    c.Field("m_lockObj", &T::m_lockObj, Public);
    c.Field("m_activeTextureBg", &T::m_activeTextureBg, Public);
    c.Field("m_lockTextureBg", &T::m_lockTextureBg, Public);
    c.Field("m_selectorObj", &T::m_selectorObj, Public);
    c.Field("m_curIdx", &T::m_curIdx, Private | NotSerialized);
    c.Field("m_selectedIdx", &T::m_selectedIdx, Private | NotSerialized);
    c.Field("m_tweenPos", &T::m_tweenPos, Public);
    c.Field("m_tweenScale", &T::m_tweenScale, Public);
    c.Field("m_activeBgSpriteObj", &T::m_activeBgSpriteObj, Public);
    c.Field("m_lockBgSpriteObj", &T::m_lockBgSpriteObj, Public);
    c.Field("m_worldPos", &T::m_worldPos, Private | NotSerialized);
    c.Field("m_isUnlocked", &T::m_isUnlocked, Private | NotSerialized);
    c.Field("m_fxObj", &T::m_fxObj, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("LateUpdate", &T::LateUpdate, Public | Virtual);
    c.Method("InitFX", &T::InitFX, Public);
    c.Property("isUnlock", &T::get_isUnlock, nullptr, Public);
    c.Property("zoneID", &T::get_zoneID, nullptr, Public);
}

OBJRT_REGISTER(game::AreaMenuDraggablePanel, "", "AreaMenuDraggablePanel")
{
    using T = game::AreaMenuDraggablePanel;
    // Both fields are run-time state: the resting point is rewritten by each selection or scroll,
    // and the delegate is made in OnEnable.
    c.Field("m_constraint", &T::m_constraint, Private | NotSerialized);
    c.Field("m_onSelected", &T::m_onSelected, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Public | Virtual);
    c.Method("OnDisable", &T::OnDisable, Public | Virtual);
    c.Method("RestrictWithinBounds", &T::RestrictWithinBounds, Public | Virtual);
}
