/*
 * Turns list entries into animated unit models and lays a squad's items out in rows.
 * RefreshListContent reads the squad, moves the item to its place and calls ShowUnit, which hands
 * over the entry, marks the slot and starts the item through InitItem. InitItem and UpdateItem
 * lead to initUnit, which drops the old model and starts loadUnitCoroutine to fetch and attach the
 * new one. SetData has to come first, since InitItem relies on the unit it stores and LateUpdate
 * on the position. Taps run from OnPress through UnitClicked to a coroutine that plays the attack
 * and returns to idle.
 */
#include "game/battle/presentation/UnitItem.h"

#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "api/services/Time.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/ConstrainAnimatedUnit.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/UnitAssetService.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "objrt/box.h"
#include "objrt/fmt.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// The player sits on the model, a child of the "UnitModel" holder kept in m_unitObj, so the search
// goes down from the holder. While a model is still loading there is no holder and the result is
// null.
Ref<AnimationPlayer> PlayerOf(const Ref<VE::GameObject>& holder)
{
    return Alive(holder) ? holder->GetComponentInChildren<AnimationPlayer>() : nullptr;
}

// Gives null if the object is gone or nothing is found. setLeaderUnit depends on this search
// finding a label under an indicator it has just switched off.
template <class T> Ref<T> FirstUnder(const Ref<VE::GameObject>& object)
{
    if (!Alive(object))
        return nullptr;
    auto found = object->GetComponentsInChildren<T>(true);
    return found && found->Length() > 0 ? (*found)[0] : nullptr;
}

Ref<UISprite> FirstSprite(const Ref<VE::GameObject>& object)
{
    return FirstUnder<UISprite>(object);
}

Ref<UILabel> LabelOf(const Ref<VE::GameObject>& object)
{
    return FirstUnder<UILabel>(object);
}

Ref<MUnit> StatsOf(const Ref<Unit>& unit)
{
    return unit ? unit->getMetaUnit() : nullptr;
}
}

void UnitItem::SetData(Ref<ListRecycling::Data> data)
{
    // A missing or empty entry counts as id 0 and a short one as no unit, so the previous unit
    // does not linger.
    m_unitID = data && data->Length() > 0 && (*data)[0] ? objrt::Unbox<int32_t>((*data)[0]) : 0;
    m_unit = data && data->Length() > 1 ? (*data)[1].As<Unit>() : nullptr;
    // LateUpdate puts the item back here, so the item must already stand at its final place when
    // SetData is called.
    m_oriPos = get_transform()->get_localPosition();
}

void UnitItem::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                        int32_t itemSize, ListType listType, bool loop)
{
    // Stored before the base call and initUnit, so an override reached from either reads the new
    // index.
    m_curIdx = index;
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    initUnit(m_unit);
}

void UnitItem::UpdateItem(int32_t index)
{
    m_curIdx = index;
    UIObjectListItem::UpdateItem(index);
    initUnit(m_unit);
}

void UnitItem::LateUpdate()
{
    get_transform()->set_localPosition(m_oriPos);
    UIObjectListItem::LateUpdate();
}

// m_lastPressedTime holds the press time, or 0 when no tap is pending. Pressed at 12.0 and
// released at 12.6, the item is clicked; held past 13.0, Update sets the time to 0 and the release
// does nothing.
void UnitItem::OnPress(bool pressed)
{
    if (pressed)
    {
        m_lastPressedTime = VE::Time::get_time();
        return;
    }
    if (m_lastPressedTime > 0.0f)
        UnitClicked();
    m_lastPressedTime = 0.0f;
}

void UnitItem::Update()
{
    UIObjectListItem::Update();
    // A press held past the interval is no longer a tap.
    if (m_lastPressedTime > 0.0f && VE::Time::get_time() - m_lastPressedTime > PRESS_HOLD_INTERVAL)
        m_lastPressedTime = 0.0f;
}

// Taps during a running animation are dropped, not queued.
void UnitItem::UnitClicked()
{
    if (!m_isPlayingAnim)
        VantaExtensions::CoroutineExtensions::StartTask(this, PlayAttackAnimation());
}

// Plays the animation for its own length, then one round of idle, with m_isPlayingAnim set
// throughout. An attack of 1.2 s and an idle of 0.8 s block further taps for 2 s. Without a live
// player the flag is set and cleared in one step.
objrt::Coro UnitItem::PlayThenIdle(int32_t animation, bool unlessPlaying)
{
    // Leaves before touching the flag, which belongs to the animation already running.
    if (unlessPlaying && m_isPlayingAnim)
        co_return;
    m_isPlayingAnim = true;
    Ref<AnimationPlayer> player = PlayerOf(m_unitObj);
    if (Alive(player))
    {
        const float duration = player->play(static_cast<UnitAnimName>(animation), true);
        co_yield objrt::New<VE::WaitForSeconds>(duration);
        // initUnit may have destroyed the model during the wait, so the player is tested again.
        if (Alive(player))
        {
            const float idle = player->play(UnitAnimName::IDLE, true);
            co_yield objrt::New<VE::WaitForSeconds>(idle);
        }
    }
    m_isPlayingAnim = false;
}

objrt::Coro UnitItem::PlayAttackAnimation()
{
    return PlayThenIdle(static_cast<int32_t>(UnitAnimName::ATTACK), false);
}

// Unlike the attack, which UnitClicked guards, this has no test in front of it, so PlayThenIdle is
// told to end at once when another animation runs.
objrt::Coro UnitItem::PlaySpecialAnimation()
{
    return PlayThenIdle(static_cast<int32_t>(UnitAnimName::SPECIAL), true);
}

// Friend and leader exclude each other: whichever of the two setters ran last has cleared the
// other's flag, even when called with false.
void UnitItem::setFriendUnit(bool isFriend)
{
    if (Alive(m_leaderIndicator))
    {
        m_leaderIndicator->SetActive(isFriend);
        if (isFriend)
            VantaExtensions::MorvaExtensions::SetLocalizedSqlText(LabelOf(m_leaderIndicator),
                                                                  String::NewUtf8("FRIEND_SLOT_TEXT"), true, nullptr);
    }
    if (isFriend)
        m_isFriend = true;
    m_isLeader = false;
}

void UnitItem::setLeaderUnit(bool isLeader)
{
    // The leader's text is set but the mark stays hidden; derived items show their own.
    if (Alive(m_leaderIndicator))
    {
        m_leaderIndicator->SetActive(false);
        if (isLeader)
            VantaExtensions::MorvaExtensions::SetLocalizedSqlText(LabelOf(m_leaderIndicator),
                                                                  String::NewUtf8("LEADER_TEXT"), true, nullptr);
    }
    if (isLeader)
        m_isLeader = true;
    m_isFriend = false;
}

// m_unitObj is emptied before the new model is there, so a tap in between finds no player.
// PopuplateUnitData runs before the load starts, so what an override fills in does not wait for
// the model.
void UnitItem::initUnit(Ref<Unit> unit)
{
    if (Alive(m_unitObj))
        VE::Object::Destroy(m_unitObj);
    m_unitObj = nullptr;
    if (!unit)
        return;
    m_unitAssetID = static_cast<int32_t>(unit->unit_id);
    PopuplateUnitData(unit);
    StartCoroutine(loadUnitCoroutine(m_unitAssetID));
}

// Uses the prefab if the asset service already holds it; otherwise shows the blocking popup, waits
// for the load and asks again. A prefab still missing after that leaves the item without a model.
objrt::Coro UnitItem::loadUnitCoroutine(int32_t unitAssetId)
{
    Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>();
    if (!assets)
        co_return;
    const uint32_t id = static_cast<uint32_t>(unitAssetId);
    Ref<VE::Object> prefab = assets->getAsset(id, UNIT_ASSET_TYPE::PREFAB);
    if (!Alive(prefab))
    {
        Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
        Ref<VE::GameObject> blocking = popups ? popups->get_Blocking() : nullptr;
        if (Alive(blocking))
            blocking->SetActive(true);
        co_yield VantaExtensions::CoroutineExtensions::StartTask(
                      this, Ref<System::Collections::IEnumerator>(assets->loadSingleUnitFlow(id, 6)))
            ->get_UntilDone();
        // Hidden before the result is looked at, so a failed load does not leave the popup up.
        if (Alive(blocking))
            blocking->SetActive(false);
        prefab = assets->getAsset(id, UNIT_ASSET_TYPE::PREFAB);
    }
    Ref<VE::GameObject> model = Alive(prefab) ? VE::Object::Instantiate(prefab).As<VE::GameObject>() : nullptr;
    if (!Alive(model))
        co_return;
    // A newer unit may have replaced this one while the model downloaded.
    if (Alive(m_unitObj))
        VE::Object::Destroy(m_unitObj);
    // The holder carries place and scale on the item, while the model stands at the holder's
    // origin. Destroying the holder takes the model with it as its child.
    m_unitObj = objrt::New<VE::GameObject>(String::NewUtf8("UnitModel"));
    model->get_transform()->set_parent(m_unitObj->get_transform());
    model->get_transform()->set_localPosition(VE::Vector3(0, 0, 0));
    if (Ref<AnimationPlayer> player = model->GetComponent<AnimationPlayer>(); Alive(player))
        player->play(UnitAnimName::IDLE, true);
    if (Ref<VE::Collider> collider = model->GetComponent<VE::Collider>(); Alive(collider))
        collider->set_enabled(false);
    model->AddComponent<ConstrainAnimatedUnit>();
    // Comes after the model is parented to the holder, or the layer would not reach it.
    MorvaUtility::SetLayerRecursively(m_unitObj, get_gameObject()->get_layer());
    m_unitObj->get_transform()->set_parent(get_transform());
    m_unitObj->get_transform()->set_localPosition(VE::Vector3(0, 0, 0));
    m_unitObj->get_transform()->set_localScale(VE::Vector3(0.75f, 0.75f, 0.75f));
}

// Adds platform and element to the base's change of model. Tiers below 4, a missing unit and
// missing stats share the 1-3 star platform; tier 5 gives "platform_5_star". A tier above 6
// matches nothing and leaves the sprite as it was.
void BattleConfirmUnitItem::initUnit(Ref<Unit> unit)
{
    UnitItem::initUnit(unit);
    if (!unit && Alive(m_unitObj))
        VE::Object::Destroy(m_unitObj);
    Ref<MUnit> stats = StatsOf(unit);
    const int32_t tier = stats ? stats->get_RarityTier() : 0;
    const char* platform = nullptr;
    if (!unit || tier < 4)
        platform = "platform_1-3_star";
    else if (tier == 4)
        platform = "platform_4_star";
    else if (tier == 5)
        platform = "platform_5_star";
    else if (tier == 6)
        platform = "platform_6_star";
    if (Ref<UISprite> sprite = FirstSprite(m_platform); platform && Alive(sprite))
        sprite->set_spriteName(String::NewUtf8(platform));

    if (!Alive(m_atrIcon))
        return;
    if (!unit)
    {
        m_atrIcon->SetActive(false);
        return;
    }
    m_atrIcon->SetActive(true);
    // Values 3 to 8 have a sprite name. Other values, such as the 0 for missing stats, leave the
    // icon shown with its previous sprite.
    const char* element = nullptr;
    switch (stats ? stats->get_UnitElement() : 0)
    {
    case 3: element = "element_nature"; break;
    case 4: element = "element_air"; break;
    case 5: element = "element_fire"; break;
    case 6: element = "element_water"; break;
    case 7: element = "element_dark"; break;
    case 8: element = "element_light"; break;
    default: break;
    }
    if (Ref<UISprite> sprite = FirstSprite(m_atrIcon); element && Alive(sprite))
        sprite->set_spriteName(String::NewUtf8(element));
}

void UnitListHandler::ctor()
{
    UIObjectList::ctor();
    // A cell with its gap is 144 + 50 = 194 wide and 180 + 10 = 190 high. createListWithData
    // passes the 194 as item size; RefreshListContent moves a row down by the 190.
    m_itemPerRow = 3;
    displayCellW = 144;
    m_gapWidth = 50;
    displayCellH = 180;
    m_gapHeight = 10;
}

void UnitListHandler::Init()
{
    UIObjectList::Init();
    // The count is static, so the list initialised last sets it for the others too.
    S().CLIP_CELL_NUM = realCellNum;
}

Ref<Squad> UnitListHandler::SquadOfData()
{
    return m_data && m_data->Length() > 0 ? (*m_data)[0].As<Squad>() : nullptr;
}

// Null data builds the list from the m_data already held. The item count comes from the squad's
// units, not its ids, and is 0 without a squad or units.
void UnitListHandler::createListWithData(Ref<ListRecycling::Data> data)
{
    if (data)
        SetData(data);
    Ref<Squad> squad = SquadOfData();
    m_units = squad ? squad->m_units : nullptr;
    const int32_t count = m_units ? m_units->Length() : 0;
    CreateList(count, count, displayCellW + m_gapWidth, ListType::Horizontal, false);
}

void UnitListHandler::ShowUnit(Ref<UnitItem> item, int32_t index, int32_t unitId, Ref<Unit> unit, bool friendSlot)
{
    // The entry and the mark are set before InitItem, which loads the model and reaches overrides
    // that may read both.
    Ref<ListRecycling::Data> entry = ListRecycling::Data::New(2);
    (*entry)[0] = objrt::Box(unitId);
    (*entry)[1] = unit;
    item->SetData(entry);
    if (friendSlot)
    {
        item->setFriendUnit(true);
        // Without its collider a friend's item gets no presses, so a tap plays no attack.
        if (Ref<VE::Collider> collider = item->GetComponent<VE::Collider>(); Alive(collider))
            collider->set_enabled(false);
    }
    else
        item->setLeaderUnit(m_leaderId != 0 && unitId == m_leaderId);
    item->InitItem(m_startPos, index, m_createdItemCnt, m_dataCount, m_size, m_listType, m_loop);
}

void UnitListHandler::RefreshListContent(int32_t index)
{
    Ref<Squad> squad = SquadOfData();
    Ref<VE::GameObject> go = ListRecycling::At(m_createdItems, index);
    Ref<UnitItem> item = Alive(go) ? go->GetComponent<UnitItem>() : nullptr;
    if (!squad || !Alive(item))
        return;
    m_unitIds = squad->m_unitIDs;
    m_units = squad->m_units;
    m_leaderId = squad->m_leadeId;
    m_friendPosIdx = squad->m_allyPosIdx;
    // The squad's arrays are read as given; an index past either is an empty slot.
    if (index >= m_itemPerRow)
    {
        // Items from index 3 on are moved back by a full row and down by one. With a size of 194,
        // index 4 goes from 776 to 194, the x of index 1, and 190 down. This must happen before
        // ShowUnit, whose SetData records the position.
        VE::Vector3 at = go->get_transform()->get_localPosition();
        go->get_transform()->set_localPosition(VE::Vector3(at.x - static_cast<float>(m_itemPerRow * m_size),
                                                           at.y - static_cast<float>(displayCellH + m_gapHeight), at.z));
    }
    const int32_t unitId = m_unitIds && index < m_unitIds->Length() ? (*m_unitIds)[index] : 0;
    Ref<Unit> unit = m_units && index < m_units->Length() ? (*m_units)[index] : nullptr;
    // The friend test wins over the leader test: at the friend's index the leader id is not
    // compared.
    ShowUnit(item, index, unitId, unit, index == m_friendPosIdx);
}

void UnitListHandler::destroyList()
{
    if (m_createdItems)
        m_createdItems->Clear();
}
}

using namespace objrt::attrs;

// State rebuilt at run time is marked NotSerialized; m_leaderIndicator and m_unitModel are not, so
// saved data can supply them.
OBJRT_REGISTER(game::UnitItem, "", "UnitItem")
{
    using T = game::UnitItem;
    c.StaticField("OnUnitClicked", &T::Statics::OnUnitClicked, Public);
    c.StaticField("OnEmptyUnitClicked", &T::Statics::OnEmptyUnitClicked, Public);
    c.Field("m_curIdx", &T::m_curIdx, Family | NotSerialized);
    c.Field("m_leaderIndicator", &T::m_leaderIndicator, Public);
    c.Field("m_unitModel", &T::m_unitModel, Public);
    c.Field("m_unitID", &T::m_unitID, Family | NotSerialized);
    c.Field("m_unitAssetID", &T::m_unitAssetID, Family | NotSerialized);
    c.Field("m_unit", &T::m_unit, Family | NotSerialized);
    c.Field("m_unitObj", &T::m_unitObj, Family | NotSerialized);
    c.Field("m_oriPos", &T::m_oriPos, Family | NotSerialized);
    c.Field("m_lastPressedTime", &T::m_lastPressedTime, Private | NotSerialized);
    c.Field("m_isFriend", &T::m_isFriend, Family | NotSerialized);
    c.Field("m_isLeader", &T::m_isLeader, Family | NotSerialized);
    c.Field("m_isPlayingAnim", &T::m_isPlayingAnim, Family | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetData", &T::SetData, Public);
    c.Method("InitItem", &T::InitItem, Public);
    c.Method("UpdateItem", &T::UpdateItem, Public);
    c.Method("LateUpdate", &T::LateUpdate, Public);
    c.Method("OnEnable", &T::OnEnable, Family);
    c.Method("OnDisable", &T::OnDisable, Family);
    c.Method("OnPress", &T::OnPress, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("UnitClicked", &T::UnitClicked, Public);
    c.Method("PlaySpecialAnimation", &T::PlaySpecialAnimation, Public);
    c.Method("PlayAttackAnimation", &T::PlayAttackAnimation, Public);
    c.Method("setLeaderUnit", &T::setLeaderUnit, Public);
    c.Method("setFriendUnit", &T::setFriendUnit, Public);
    c.Method("loadUnitCoroutine", &T::loadUnitCoroutine, Public);
    c.Method("initUnit", &T::initUnit, Public);
    c.Method("PopuplateUnitData", &T::PopuplateUnitData, Public);
    c.Property("Index", &T::get_Index, nullptr, Public);
    c.Property("UnitID", &T::get_UnitID, &T::set_UnitID, Public);
    c.Property("UnitAssetID", &T::get_UnitAssetID, &T::set_UnitAssetID, Public);
    c.Property("ThisUnit", &T::get_ThisUnit, nullptr, Public);
}

OBJRT_REGISTER(game::BattleConfirmUnitItem, "", "BattleConfirmUnitItem")
{
    using T = game::BattleConfirmUnitItem;
    c.Field("m_isPressed", &T::m_isPressed, Private | NotSerialized);
    c.Field("m_platform", &T::m_platform, Public);
    c.Field("m_atrIcon", &T::m_atrIcon, Public);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Family);
    c.Method("OnDisable", &T::OnDisable, Family);
    // This is the empty override, so a list entry leaves m_unit and m_unitID untouched here; the
    // unit has to arrive through initUnit.
    c.Method("SetData", &T::SetData, Public);
    c.Method("initUnit", &T::initUnit, Public);
}

OBJRT_REGISTER(game::UnitListHandler, "", "UnitListHandler")
{
    using T = game::UnitListHandler;
    c.StaticField("CLIP_CELL_NUM", &T::Statics::CLIP_CELL_NUM, Public);
    c.StaticField("MAX_CELL_NUM", &T::Statics::MAX_CELL_NUM, Public);
    c.StaticField("onSetLeaderClicked", &T::Statics::onSetLeaderClicked, Public);
    c.Field("m_itemPerRow", &T::m_itemPerRow, Public);
    c.Field("displayCellW", &T::displayCellW, Public);
    c.Field("m_gapWidth", &T::m_gapWidth, Public);
    c.Field("displayCellH", &T::displayCellH, Public);
    c.Field("m_gapHeight", &T::m_gapHeight, Public);
    c.Field("m_initClipRange", &T::m_initClipRange, Public);
    c.Field("m_defClipRange", &T::m_defClipRange, Public);
    c.Field("realCellNum", &T::realCellNum, Public);
    // These four are read from the squad again at each refresh, so a value set on them elsewhere
    // does not last.
    c.Field("m_unitIds", &T::m_unitIds, Family | NotSerialized);
    c.Field("m_units", &T::m_units, Family | NotSerialized);
    c.Field("m_leaderId", &T::m_leaderId, Family | NotSerialized);
    c.Field("m_friendPosIdx", &T::m_friendPosIdx, Family | NotSerialized);
    c.Field("m_squadData", &T::m_squadData, Family | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Init", &T::Init, Public);
    c.Method("createListWithData", &T::createListWithData, Public);
    c.Method("RefreshListContent", &T::RefreshListContent, Public);
    c.Method("destroyList", &T::destroyList, Public);
    c.Property("CurrentSquadSize", &T::get_CurrentSquadSize, nullptr, Public);
}
