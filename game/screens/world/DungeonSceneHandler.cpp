/*
 * Builds a zone's dungeon map, binds its nodes to the player's quests and opens the quest whose
 * node is clicked. The scene handler's Awake clones and sorts the nodes, then starts
 * PopulateDungeonData, which matches quests to nodes by number, sets their look and marks the
 * quest reached last. Clicks and the request handled in Start both depend on the m_levelData bound
 * there. The draggable panel moves the map by itself and reports through static start and stop
 * events. The registrations at the end expose these classes to the runtime by name.
 */
#include "game/screens/world/DungeonSceneHandler.h"

#include "api/Physics.h"
#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "api/Resources.h"
#include "game/base/CompositeTasks.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/UnitAssetCollection.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/ConstrainAnimatedUnit.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaSoundService.h"
#include "game/content/UnitAssetService.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/MonsterRecords.h"
#include "game/data/records/QuestLevelRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/home/HeaderLayerHandler.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "game/ui/UIButtonAction.h"
#include "game/widgets/SpringPanel.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UIButtonReactions.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UISprite.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"

#include <algorithm>
#include <string>
#include <vector>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
using VantaExtensions::GeneralExtensions;
namespace VE = VantaEngine;

namespace
{
// Missing or destroyed objects are skipped, which lets a node prefab leave out indicators and
// effects without its callers checking for them.
void Show(const Ref<VE::GameObject>& object, bool shown)
{
    if (Alive(object))
        object->SetActive(shown);
}
void Fire(const Ref<UlviAction>& event)
{
    // Listeners receive an empty array and not null, so they can read its length without a check.
    VantaExtensions::DelegateExtensions::InvokeEvent(event, objrt::Array<Ref<System::Object>>::New(0));
}
bool Contains(const Ref<DungeonSceneHandler::Levels>& quests, const Ref<MLevelStats>& quest)
{
    // Quests are compared by ID, so two different objects that describe the same quest count as
    // equal. A null list or a null quest gives false.
    if (quests && quest)
        for (Ref<MLevelStats> q : *quests)
            if (q && q->get_ID() == quest->get_ID())
                return true;
    return false;
}
// The "stars" of a quest's history record: -1 without a record or entry.
int32_t StarsOf(const Ref<MLevelStats>& quest)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<UlviBase::Dict> history = player ? player->GetPlayerHistory(String::NewUtf8("level_stats"), quest->get_ID())
                                         : Ref<UlviBase::Dict>(nullptr);
    Ref<System::Object> stars = nullptr;
    // Returning -1 keeps "never recorded" apart from a recorded 0: SetStarRate hides the star row
    // for -1 but shows empty stars for 0, and SetSelected shows the new label only for -1.
    if (!history || !history->TryGetValue(String::NewUtf8("stars"), stars))
        return -1;
    return UlviBase::form::ToInt32(stars);
}
// Setting a layer affects just the one object, so the whole subtree is walked recursively; a child
// left on its old layer could be missed by the camera that draws the node.
void SetLayerDeep(const Ref<VE::GameObject>& object, int32_t layer)
{
    object->set_layer(layer);
    Ref<VE::Transform> t = object->get_transform();
    for (int32_t i = 0; i < t->get_childCount(); ++i)
        SetLayerDeep(t->GetChild(i)->get_gameObject(), layer);
}
}

// ---- node

void DungeonNodeHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    // This is only a starting value: the scene handler replaces it with the number taken from the
    // place's name once the node has been cloned.
    m_nodeId = 1;
    m_nodeLockColor = VE::Color::get_grey();
    m_unitScale = 70.0f;
}

void DungeonNodeHandler::Awake()
{
    // An effect wired in the prefab wins; otherwise it is looked up by name under m_fxEffect. An
    // effect found that way is a child, so it can be seen only while m_fxEffect is active too.
    if (!Alive(m_fxEffectUnlock) && Alive(m_fxEffect))
        if (Ref<VE::Transform> unlock = m_fxEffect->get_transform()->Find(String::NewUtf8("FXw_NodeUnlock")))
            m_fxEffectUnlock = unlock->get_gameObject();
    Show(m_partyIndicator, false);
}

void DungeonNodeHandler::Start()
{
    // The number is written in Start and not in Awake because the scene handler assigns m_nodeId
    // after Instantiate, when the clone's Awake has already run.
    if (Alive(m_nodeIdxNumber))
        m_nodeIdxNumber->set_text(objrt::fmt::ToString(m_nodeId));
}

Ref<UISprite> DungeonNodeHandler::NodeSprite()
{
    // Returns null when there is no live selector or no sprite below it; callers have to test the
    // result.
    return Alive(m_selectorObj) ? m_selectorObj->GetComponentInChildren<UISprite>() : Ref<UISprite>(nullptr);
}

void DungeonNodeHandler::SetNodeSprite(bool unlocked)
{
    // Sprite and tint change together: an unlocked node gets "node_1" in white, a locked one
    // "node_2" in m_nodeLockColor.
    if (Ref<UISprite> sprite = NodeSprite(); Alive(sprite))
    {
        GeneralExtensions::SetSprite(sprite, String::NewUtf8(unlocked ? "node_1" : "node_2"), true, 0);
        sprite->set_color(unlocked ? VE::Color::get_white() : m_nodeLockColor);
    }
    // The button's colour reactions are switched off on a locked node, so that hovering or
    // pressing does not overwrite the lock tint.
    if (Ref<UIButtonColor> color = GetComponent<UIButtonColor>(); Alive(color))
        color->set_enabled(unlocked);
}

void DungeonNodeHandler::setConnected(bool connected)
{
    // Swaps the sprite only; unlike SetNodeSprite it leaves the tint and the button reactions as
    // they were.
    if (Ref<UISprite> sprite = NodeSprite(); Alive(sprite))
        GeneralExtensions::SetSprite(sprite, String::NewUtf8(connected ? "node_1" : "node_2"), true, 0);
}

void DungeonNodeHandler::SetNumberSpriteUnLock(bool shown) { Show(m_nodeIdxIndicator, shown); }
void DungeonNodeHandler::SetEffectActive(bool shown) { Show(m_fxEffect, shown); }
void DungeonNodeHandler::SetEffectUnlockActive(bool shown) { Show(m_fxEffectUnlock, shown); }
void DungeonNodeHandler::SetBonusZone(bool shown) { Show(m_bonusDescIndicatorObj, shown); }

void DungeonNodeHandler::SetStarRate(int32_t stars)
{
    // A negative count means there is no record, so the whole row is hidden instead of being drawn
    // with empty stars.
    if (stars < 0)
    {
        Show(m_startIndicator, false);
        return;
    }
    Show(m_startIndicator, true);
    // With three sprites and stars = 2, indexes 0 and 1 become full and index 2 empty. A count
    // above the number of sprites simply fills them all.
    if (m_starSprites)
        for (int32_t i = 0; i < m_starSprites->Length(); ++i)
            if (Ref<UISprite> star = (*m_starSprites)[i]; Alive(star))
                GeneralExtensions::SetSprite(star, String::NewUtf8(i < stars ? "star_full" : "star_empty"), false, 0);
}

void DungeonNodeHandler::SetSelected()
{
    // The flag also keeps LoadBossUnit from loading a unit for this node; PopulateDungeonData
    // clears it again before choosing the node to select.
    m_isSelected = true;
    if (m_levelData && Alive(m_newIndicateLabel))
        m_newIndicateLabel->get_gameObject()->SetActive(StarsOf(m_levelData) < 0);
    Show(m_partyIndicator, true);
}

void DungeonNodeHandler::SetDeadZone(bool dead)
{
    // A dead node must not react at all, so the click message, the press scaling and the collider
    // are switched together with the visible parts.
    if (Ref<UIButtonAction> message = GetComponent<UIButtonAction>(); Alive(message))
        message->set_enabled(!dead);
    if (Ref<UIButtonScale> scale = GetComponent<UIButtonScale>(); Alive(scale))
        scale->set_enabled(!dead);
    if (Ref<VE::BoxCollider> box = GetComponent<VE::BoxCollider>(); Alive(box))
        box->set_enabled(!dead);
    Show(m_selectorObj, !dead);
    if (Alive(m_nodeIdxNumber))
        m_nodeIdxNumber->get_gameObject()->SetActive(!dead);
    Show(m_nodeIdxIndicator, !dead);
    // The bonus marker is hidden in both directions. Bringing a node back to life does not restore
    // it; that takes a separate SetBonusZone call.
    Show(m_bonusDescIndicatorObj, false);
}

void DungeonNodeHandler::SetBossZone(bool boss)
{
    // Works one way only: it hides the number on a boss node, and passing false changes nothing
    // and does not bring the number back.
    if (!boss || m_dungeonType != DungeonNodeType::BOSS)
        return;
    if (Alive(m_nodeIdxNumber))
        m_nodeIdxNumber->get_gameObject()->SetActive(false);
    Show(m_nodeIdxIndicator, false);
}

void DungeonNodeHandler::LoadBossUnit()
{
    // Needs a bound quest on a boss node that is not selected. The waves are then read from the
    // player's battleData, so that has to be filled before the call.
    if (m_isSelected || !m_levelData || m_dungeonType != DungeonNodeType::BOSS)
        return;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<BattleData> battle = player ? player->battleData : nullptr;
    auto waves = battle ? battle->get_waveList() : nullptr;
    if (!waves || waves->get_Count() == 0)
        return;
    Ref<WaveData> last = waves->get_Item(waves->get_Count() - 1);
    if (!last || !last->bossUnits)
        return;
    Ref<BossUnit> boss = nullptr;
    // Null entries are removed from the wave's own list. Walking down from the end keeps the
    // indexes still to be visited valid, since RemoveAt shifts only later items: [null, A, null]
    // loses index 2, keeps 1, loses 0 and ends as [A], so item 0 is then a real boss.
    for (int32_t i = last->bossUnits->get_Count() - 1; i >= 0; --i)
        if (!last->bossUnits->get_Item(i))
            last->bossUnits->RemoveAt(i);
    if (last->bossUnits->get_Count() == 0)
        return;
    boss = last->bossUnits->get_Item(0);
    // Without a metadata record for the boss no load is started and the node keeps its plain look.
    if (!boss->getMetaMobData())
        return;
    StartCoroutine(LoadUnit(boss->unit_id, true));
    D::Log(String::NewUtf8("LOAD UNIT"), false);
}

objrt::Coro DungeonNodeHandler::LoadUnit(uint32_t unitId, bool isBossUnit)
{
    Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>();
    Ref<VE::Object> asset = assets->getAsset(unitId, UNIT_ASSET_TYPE::PREFAB);
    // A prefab that is already loaded skips this wait. After loading, the lookup is repeated, and
    // if it still finds nothing the coroutine ends without touching the unit shown so far.
    if (!Alive(asset))
    {
        Ref<UlviBase::Task> load = UlviBase::Task::Create(this, assets->loadSingleUnitFlow(unitId, 2), true);
        co_yield load->get_UntilDone();
        asset = assets->getAsset(unitId, UNIT_ASSET_TYPE::PREFAB);
    }
    if (!Alive(asset))
        co_return;
    Ref<UlviBase::Task> again = UlviBase::Task::Create(this, assets->loadSingleUnitFlow(unitId, 2), true);
    co_yield again->get_UntilDone();
    Ref<VE::GameObject> unit = VE::Object::Instantiate(asset).As<VE::GameObject>();
    if (!Alive(unit))
        co_return;
    // The former unit goes only once its replacement has been instantiated, so repeated calls
    // leave one unit per node and a failed load keeps the old one.
    if (Alive(m_unitObj))
        VE::Object::Destroy(m_unitObj);
    // The unit hangs at the origin of a plain wrapper object. Position, scale and mirroring are
    // applied to the wrapper, which leaves the unit's own transform free of them.
    m_unitObj = objrt::New<VE::GameObject>(String::NewUtf8("Unit"));
    unit->get_transform()->set_parent(m_unitObj->get_transform());
    unit->get_transform()->set_localPosition(VE::Vector3(0, 0, 0));
    if (Ref<AnimationPlayer> animation = unit->GetComponent<AnimationPlayer>(); Alive(animation))
        animation->play(UnitAnimName::IDLE, true);
    // The unit's collider is disabled so that it cannot catch touches in front of the node's own
    // collider.
    if (Ref<VE::BoxCollider> box = unit->GetComponent<VE::BoxCollider>(); Alive(box))
        box->set_enabled(false);
    unit->AddComponent<ConstrainAnimatedUnit>();
    // Must come after the unit has been parented to m_unitObj, because SetLayerDeep reaches only
    // what is already below it.
    SetLayerDeep(m_unitObj, get_gameObject()->get_layer());
    if (Alive(m_unitObjRoot))
        m_unitObj->get_transform()->set_parent(m_unitObjRoot->get_transform());
    // Local position and scale are set after parenting, since changing the parent recomputes them
    // to keep the object's place in the world.
    m_unitObj->get_transform()->set_localPosition(VE::Vector3(0, 0, -100));
    // With the default scale of 70 a boss gets (70, 70, 1) and another unit (-70, 70, 1), which
    // mirrors it horizontally.
    m_unitObj->get_transform()->set_localScale(VE::Vector3(isBossUnit ? m_unitScale : -m_unitScale, m_unitScale, 1));
    // Shifts the wrapper down from the position set above, so it ends at (0, -9, -100).
    m_unitObj->get_transform()->set_localPosition(m_unitObj->get_transform()->get_localPosition() + VE::Vector3(0, -9, 0));
}

int32_t SortDungeonById::Compare(Ref<VE::GameObject> a, Ref<VE::GameObject> b)
{
    // Sorts by the numeric m_nodeId, lowest first, so 9 comes before 10 although the text "10"
    // would sort first. Both objects must carry a DungeonNodeHandler, as neither is checked.
    Ref<DungeonNodeHandler> left = a->GetComponent<DungeonNodeHandler>();
    Ref<DungeonNodeHandler> right = b->GetComponent<DungeonNodeHandler>();
    return left->m_nodeId < right->m_nodeId ? -1 : 1;
}

// ---- panel

bool DungeonDraggablePanel::RestrictWithinBounds(bool instant)
{
    // Returns true only if the map lay outside its limits and a correction was made or started.
    if (!Alive(m_Panel))
        return false;
    Bounds b = get_bounds();
    const Vector3 mn = b.get_min(), mx = b.get_max();
    // The upper x is the content's upper bound plus the offset, so a map wider than
    // the view can reach its right end (the lower bound there would pin it).
    Vector2 lower(mn.x - m_boundaryOffset.x, mn.y - m_boundaryOffset.y);
    // The offset widens the content box on each side: content from -300 to 900 with an x offset of
    // 50 is treated as -350 to 950, and y works the same way.
    Vector2 upper(mx.x + m_boundaryOffset.x, mx.y + m_boundaryOffset.y);
    Vector3 constraint = m_Panel->CalculateConstrainOffset(lower, upper);
    // Tiny corrections are treated as none, so rounding noise does not start a spring or raise the
    // stop event again and again.
    if (constraint.get_magnitude() <= 0.001f)
        return false;
    if (instant || dragEffect != DragEffect::MomentumAndSpring)
    {
        // The immediate move also clears momentum and scroll; what was left of them would push the
        // map out of its limits again in the next frames.
        MoveRelative(constraint);
        m_Momentum = Vector3::get_zero();
        m_Scroll = 0.0f;
    }
    else
        SpringPanel::Begin(m_Panel->get_gameObject(), get_transform()->get_localPosition() + constraint, 13.0f);
    // Raised for both kinds of correction. With the spring this is the moment the glide begins,
    // not when it comes to rest.
    Fire(S().OnStopDrag);
    return true;
}

void DungeonDraggablePanel::Press(bool pressed)
{
    MXDraggablePanel::Press(pressed);
    // Touching the map during a focus move can interrupt its spring. Starting it again on release
    // brings the map to m_focusPos, which focusProcess is waiting for.
    if (!pressed && m_isFocusOn)
        SpringPanel::Begin(get_gameObject(), m_focusPos, 5.0f);
}

void DungeonDraggablePanel::Drag(Vector2 delta)
{
    if (m_DropDrag)
        return;
    // Read before the base call, because that call may set m_DragStarted. Comparing before and
    // after raises OnStartDrag once per drag, on the step where it really starts, and only if
    // smoothDragStart is on.
    const bool starting = smoothDragStart && !m_DragStarted;
    MXDraggablePanel::Drag(delta);
    if (starting && m_DragStarted)
        Fire(S().OnStartDrag);
}

void DungeonDraggablePanel::SetFocusPos(Args args)
{
    // One focus move at a time: a request that comes in while another is running is dropped, not
    // queued.
    if (m_focusTask && m_focusTask->get_Running())
        return;
    // The target is expected as the first argument. An empty array, a null or an object of another
    // type leaves the map where it is.
    Ref<VE::GameObject> node = args && args->Length() > 0 ? (*args)[0].As<VE::GameObject>() : nullptr;
    if (!Alive(node))
        return;
    m_focusTask = UlviBase::Task::Create(this, focusProcess(node), true);
}

objrt::Coro DungeonDraggablePanel::focusProcess(Ref<VE::GameObject> node)
{
    Ref<VE::Transform> parent = node->get_transform()->get_parent();
    Ref<VE::Transform> grand = parent ? parent->get_parent() : nullptr;
    // The target position is built from the node's parent and grandparent, so a node with fewer
    // than two levels above it cannot be focused.
    if (!parent || !grand)
        co_return;
    const Vector3 p = parent->get_localPosition(), g = grand->get_localPosition();
    // The map moves opposite to the node's place: with the parent at (120, 40) and the grandparent
    // at (-20, 10) the sums are 100 and 50, so the map goes to (-100, -50). The node's own local
    // position is not counted.
    m_focusPos = Vector3(-(p.x + g.x), -(p.y + g.y), 0.0f);
    SpringPanel::Begin(get_gameObject(), m_focusPos, 5.0f);
    Fire(S().OnStartDrag);
    // Set before the wait so that Press knows, for as long as the move lasts, that it must restart
    // the spring on release.
    m_isFocusOn = true;
    restrictWithinPanel = true;
    // Checks once per frame until the spring has brought the map to the target; the stop event and
    // the cleanup below depend on getting there.
    while (get_transform()->get_localPosition() != m_focusPos)
        co_yield nullptr;
    m_isFocusOn = false;
    if (Ref<SpringPanel> spring = GetComponent<SpringPanel>(); Alive(spring))
        VE::Object::Destroy(spring);
    Fire(S().OnStopDrag);
    restrictWithinPanel = false;
}

void DungeonDraggablePanel::SetFocusOff()
{
    m_focusPos = get_transform()->get_position();
    // Once the flag is cleared, releasing a touch no longer springs the map back towards the
    // focus. Destroying the spring then stops a glide that is still under way.
    m_isFocusOn = false;
    if (Ref<SpringPanel> spring = GetComponent<SpringPanel>(); Alive(spring))
        VE::Object::Destroy(spring);
    Fire(S().OnStopDrag);
    restrictWithinPanel = false;
}

// ---- scene

void DungeonSceneHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    // Both lists exist from construction on, because the code that walks them does not test for
    // null.
    m_dungeonNodeList = objrt::New<Nodes>();
    m_levelStats = objrt::New<Levels>();
}

void DungeonSceneHandler::Awake()
{
    Ref<PopupService> popups = Popups();
    // A background layer that is still up is removed before the map builds its own screen.
    if (Alive(popups->GetBackgroundLayerObj()))
        VE::Object::Destroy(popups->GetBackgroundLayerObj());
    m_dungeonNodeList = objrt::New<Nodes>();
    Ref<String> folder = MorvaConstant::S().UI_ELEMENT_DIRECTORY;
    Ref<String> name = MorvaConstant::S().MORVA_DUNGEON_NODE_UI;
    Ref<VE::GameObject> prefab =
        VE::Resources::Load(String::NewUtf8((folder ? objrt::ToUtf8(folder) : "") + (name ? objrt::ToUtf8(name) : "")),
                            objrt::TypeOf<VE::GameObject>())
            .As<VE::GameObject>();
    if (Alive(prefab))
    {
        // The prefab is active while it is being cloned, so each clone runs its Awake during
        // Instantiate. It is switched off again after the loop, as it is a loaded asset and not
        // part of the scene.
        prefab->SetActive(true);
        Ref<SortDungeonById> order = objrt::New<SortDungeonById>();
        for (int32_t i = 0; m_positionList && i < m_positionList->Length(); ++i)
        {
            Ref<VE::GameObject> place = (*m_positionList)[i];
            if (!Alive(place))
                continue;
            Ref<VE::GameObject> node =
                VE::Object::Instantiate(prefab, place->get_transform()->get_position(), VE::Quaternion::get_identity())
                    .As<VE::GameObject>();
            node->SetActive(true);
            Ref<DungeonNodeHandler> handler = node->GetComponent<DungeonNodeHandler>();
            if (Alive(handler))
            {
                int32_t id = 0;
                // The place's object name carries the node number: a place named "7" gives node 7.
                // The id starts at 0 for names that are not numbers.
                objrt::fmt::TryParseInt32(place->get_name(), id);
                handler->m_nodeId = id;
                // m_DungeonTypeList runs parallel to m_positionList by index; places beyond its
                // end become NORMAL nodes.
                handler->m_dungeonType = m_DungeonTypeList && i < m_DungeonTypeList->Length() ? (*m_DungeonTypeList)[i]
                                                                                             : DungeonNodeType::NORMAL;
            }
            if (Alive(m_dungeonListObj))
                node->get_transform()->set_parent(m_dungeonListObj->get_transform());
            const bool boss = Alive(handler) && handler->m_dungeonType == DungeonNodeType::BOSS;
            // The scale is set after parenting so that it holds relative to the list object. Boss
            // nodes keep full size and the others are drawn at 0.8.
            node->get_transform()->set_localScale(boss ? VE::Vector3(1, 1, 1) : VE::Vector3(0.8f, 0.8f, 0.8f));
            if (Ref<UIButtonAction> message = node->GetComponent<UIButtonAction>(); Alive(message))
                message->m_target = get_gameObject();
            m_dungeonNodeList->Add(node);
            // Sorting makes the list order follow the node numbers and not the order of
            // m_positionList. PopulateDungeonData relies on this when it pairs index i with node
            // number i + 1.
            m_dungeonNodeList->SortWith([&](const Ref<VE::GameObject>& a, const Ref<VE::GameObject>& b) {
                return order->Compare(a, b);
            });
        }
        prefab->SetActive(false);
    }
    popups->ShowStaminaLayer();
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // Stays 0 without a player or a zone ID, which gives the key "AREA_0"; a zone ID of "3" gives
    // "AREA_3".
    int32_t area = 0;
    if (player && player->get_CurrentParentZoneID())
        objrt::fmt::TryParseInt32(player->get_CurrentParentZoneID(), area);
    popups->ShowHeaderLayer(LocalizationService::GetLocalizedText(String::NewUtf8("AREA_" + std::to_string(area)),
                                                                  get_gameObject()),
                            false, true);
    // Comes last because the task works on the node list built above.
    m_currentTask = UlviBase::Task::Create(this, PopulateDungeonData(), true);
}

objrt::Coro DungeonSceneHandler::PopulateDungeonData()
{
    m_levelStats->Clear();
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    int32_t area = 0;
    if (player && player->get_CurrentParentZoneID())
        objrt::fmt::TryParseInt32(player->get_CurrentParentZoneID(), area);
    m_thisZoneData = player ? player->GetParentZone(static_cast<uint32_t>(area)) : nullptr;
    Ref<Levels> quests = m_thisZoneData ? m_thisZoneData->GetZoneQuests(false) : nullptr;
    if (quests)
        m_levelStats = quests;
    Ref<Levels> unlocked = m_thisZoneData ? m_thisZoneData->GetUnlockedQuests() : nullptr;
    // Each node is first put into its locked look. A node that finds no quest below therefore
    // stays locked and, having no m_levelData, ignores clicks.
    for (Ref<VE::GameObject> node : *m_dungeonNodeList)
        if (Ref<DungeonNodeHandler> handler = node->GetComponent<DungeonNodeHandler>(); Alive(handler))
        {
            handler->SetNumberSpriteUnLock(false);
            handler->SetNodeSprite(false);
            handler->SetEffectActive(false);
            handler->SetEffectUnlockActive(false);
        }
    auto monsters = objrt::New<Ids>();
    const uint32_t reached = m_thisZoneData ? m_thisZoneData->reached_quest_id : 0;
    // Stops at the shorter of the two lists: with 5 nodes and 3 quests only indexes 0 to 2 are
    // handled.
    for (int32_t i = 0; i < m_dungeonNodeList->get_Count() && i < m_levelStats->get_Count(); ++i)
    {
        Ref<VE::GameObject> node = m_dungeonNodeList->get_Item(i);
        node->SetActive(true);
        Ref<MLevelStats> quest = nullptr;
        // Node numbers start at 1 while the index starts at 0, so index 0 looks for node 1. The
        // order of the quest list does not matter, and the first match wins.
        for (Ref<MLevelStats> q : *m_levelStats)
            if (q && q->get_NodeId() == i + 1)
            {
                quest = q;
                break;
            }
        Ref<DungeonNodeHandler> handler = node->GetComponent<DungeonNodeHandler>();
        if (!quest || !Alive(handler))
            continue;
        // A quest without a battle of its own (no dungeon record, no wave to choose)
        // shows no monsters; the node still opens.
        Ref<WaveData> shown = nullptr;
        try
        {
            Ref<BattleData> battle = player->GetBattleForQuest(quest->get_ID(), false);
            shown = battle ? battle->GetUnitsToDisplay() : nullptr;
        }
        catch (const objrt::ManagedException&)
        {
            D::Warn(String::NewUtf8("[DungeonSceneHandler] - No battle for quest " + std::to_string(quest->get_ID())),
                    false);
        }
        if (shown)
            if (auto records = shown->GetAllMetaObjects())
                for (Ref<UlviBase::MBaseObject> record : *records)
                    if (record && !monsters->Contains(record->get_ID()))
                        monsters->Add(record->get_ID());
        // From here on the node can answer clicks, and Start can find it by its quest ID.
        handler->m_levelData = quest;
        if (Contains(unlocked, quest))
        {
            handler->SetNodeSprite(true);
            handler->SetNumberSpriteUnLock(true);
            handler->SetEffectActive(true);
        }
        handler->SetBonusZone(false);
        handler->SetStarRate(StarsOf(quest));
        // The quest reached last is left out of the boss step, since the selection pass at the end
        // gives that node its own look.
        if (quest->get_ID() == reached)
            continue;
        if (handler->m_dungeonType == DungeonNodeType::BOSS)
        {
            // On the other boss nodes the unit stands in place of the number, so the number marker
            // is hidden again even if it was just switched on.
            handler->LoadBossUnit();
            handler->SetNumberSpriteUnLock(false);
        }
    }
    Ref<UlviBase::Task> thumbs = UlviBase::Task::Create(this, LoadMonsterThumbnail(monsters), true);
    // Selection waits until the thumbnails have been loaded, so the party marker and the unlock
    // effect appear only after that.
    co_yield thumbs->get_UntilDone();
    for (Ref<VE::GameObject> node : *m_dungeonNodeList)
    {
        Ref<DungeonNodeHandler> handler = node->GetComponent<DungeonNodeHandler>();
        if (!Alive(handler))
            continue;
        // Selection is cleared on each node before the test, so running this again after progress
        // leaves only the reached quest's node selected.
        handler->m_isSelected = false;
        if (handler->m_levelData && handler->m_levelData->get_ID() == reached)
        {
            handler->SetSelected();
            handler->SetEffectUnlockActive(true);
            handler->SetNumberSpriteUnLock(false);
        }
    }
}

objrt::Coro DungeonSceneHandler::LoadMonsterThumbnail(Ref<Ids> ids)
{
    // The asset service turns the IDs into tasks; LoadParallelTask runs them side by side, and
    // this coroutine ends when that group is done.
    Ref<Tasks> tasks = UlviBase::Service::Get<UnitAssetService>()->generateListLoadTask(ids, 4, false);
    Ref<UlviBase::Task> all = UlviBase::Task::Create(this, LoadParallelTask(tasks), true);
    co_yield all->get_UntilDone();
}

objrt::Coro DungeonSceneHandler::LoadParallelTask(Ref<Tasks> tasks)
{
    Ref<UlviBase::ParallelTasks> parallel = objrt::New<UlviBase::ParallelTasks>(Ref<VE::RiziBehaviour>(this));
    // Tasks are added before the group starts. A null list leaves the group empty, and it is still
    // started and waited for.
    if (tasks)
        for (Ref<UlviBase::Task> task : *tasks)
            parallel->addTask(task);
    parallel->Start();
    co_yield parallel->get_UntilDone();
}

void DungeonSceneHandler::Start()
{
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playBGM(String::NewUtf8("BGM_QUEST"), 1.0f, 1.0f, 128);
    // 0 means that no quest was asked for. Any other value is a quest ID whose node is opened as
    // if the player had clicked it, with the same unlock check.
    if (S().m_achievementLocId == 0)
        return;
    for (Ref<VE::GameObject> node : *m_dungeonNodeList)
        if (Ref<DungeonNodeHandler> handler = node->GetComponent<DungeonNodeHandler>();
            Alive(handler) && handler->m_levelData && handler->m_levelData->get_ID() == S().m_achievementLocId)
        {
            OnDungeonNodeClicked(node);
            break;
        }
    // The request is static and outlives this scene, so it is cleared even when no node matched;
    // otherwise the next visit would try to open it again.
    S().m_achievementLocId = 0;
}

void DungeonSceneHandler::OnEnable()
{
    // Created once and reused, so that OnDisable removes exactly the delegate that was added here,
    // however often the object is switched on and off.
    if (!m_backHandler)
        m_backHandler = objrt::NewDelegate<UlviAction>(this, &DungeonSceneHandler::OnBackButtonClicked);
    objrt::AddHandler(HeaderLayerHandler::S().onHeaderbuttonClicked, m_backHandler);
}

void DungeonSceneHandler::OnDisable()
{
    // The header event is static and would go on calling this handler after it was disabled if the
    // delegate stayed attached.
    objrt::RemoveHandler(HeaderLayerHandler::S().onHeaderbuttonClicked, m_backHandler);
}

void DungeonSceneHandler::OnDungeonNodeClicked(GO node)
{
    // A dead node, or one to which no quest has been bound yet, is ignored.
    Ref<DungeonNodeHandler> handler = Alive(node) ? node->GetComponent<DungeonNodeHandler>() : nullptr;
    if (!Alive(handler) || !handler->m_levelData)
        return;
    Ref<MLevelStats> quest = handler->m_levelData;
    Ref<Levels> unlocked = m_thisZoneData ? m_thisZoneData->GetUnlockedQuests() : nullptr;
    // A quest that is not unlocked is refused, except on the first node: node 4 returns here,
    // while node 1 goes on even if it is not in the unlocked list.
    if (!Contains(unlocked, quest) && quest->get_NodeId() > 1)
        return;
    // Listeners hear of the deselection before the quest is entered, so they can still react while
    // the map is in charge.
    dungeonNodeSelect(nullptr, nullptr, nullptr);
    if (m_thisZoneData)
        m_thisZoneData->EnterIntoQuest(quest->get_ID());
}

void DungeonSceneHandler::dungeonNodeSelect(Ref<System::Object>, Ref<System::Object>, Ref<System::Object>)
{
    // The three parameters are not read. The event is raised only when the map has nodes.
    if (m_dungeonNodeList->get_Count() > 0)
        Fire(S().OnDungeonNodeUnselected);
}

void DungeonSceneHandler::OnBackButtonClicked(Args)
{
    Ref<PopupService> popups = Popups();
    // While the battle confirmation is open, the back button is not handled here, so the map is
    // not left from underneath it.
    if (Alive(popups->get_GetBattleConfirmationLayer()))
        return;
    // Awake put up the header and stamina layers through the popup service, so they are taken down
    // here before switching to the area selection.
    if (Alive(popups->GetHeaderLayerObj()))
        VE::Object::DestroyObject(popups->GetHeaderLayerObj());
    if (Alive(popups->get_GetStaminaLayerObj()))
        VE::Object::DestroyObject(popups->get_GetStaminaLayerObj());
    UlviBase::Service::Get<SceneService>()->EnterAreaSelect(true, nullptr);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::DungeonNodeType, "", "DungeonNodeType")
{
    // Node types are registered as serialized numbers in the fields below, so changing 0 or 1
    // would give stored data another meaning.
    c.Enum({{"NORMAL", 0}, {"BOSS", 1}});
}

// The strings are the names under which the runtime finds these members, so a renamed member needs
// care here. Fields marked NotSerialized hold state set while running, such as the bound quest;
// the public ones can be wired in the prefab.
OBJRT_REGISTER(game::DungeonNodeHandler, "", "DungeonNodeHandler")
{
    using T = game::DungeonNodeHandler;
    c.Field("m_nodeId", &T::m_nodeId, Public);
    c.Field("m_dungeonType", &T::m_dungeonType, Public);
    c.Field("m_bonusDescIndicatorObj", &T::m_bonusDescIndicatorObj, Public);
    c.Field("m_selectorObj", &T::m_selectorObj, Public);
    c.Field("m_unitObjRoot", &T::m_unitObjRoot, Public);
    c.Field("m_levelData", &T::m_levelData, Private | NotSerialized);
    c.Field("m_nodeIdxNumber", &T::m_nodeIdxNumber, Public);
    c.Field("m_nodeIdxIndicator", &T::m_nodeIdxIndicator, Public);
    c.Field("m_newIndicateLabel", &T::m_newIndicateLabel, Public);
    c.Field("m_BonusLabel", &T::m_BonusLabel, Public);
    c.Field("m_starSprites", &T::m_starSprites, Public);
    c.Field("m_startIndicator", &T::m_startIndicator, Public);
    c.Field("m_isSelected", &T::m_isSelected, Private | NotSerialized);
    c.Field("m_nodeLockColor", &T::m_nodeLockColor, Public);
    c.Field("m_fxEffect", &T::m_fxEffect, Public);
    c.Field("m_fxEffectUnlock", &T::m_fxEffectUnlock, Public);
    c.Field("m_partyIndicator", &T::m_partyIndicator, Public);
    c.Field("m_unitObj", &T::m_unitObj, Private | NotSerialized);
    c.Field("m_unitScale", &T::m_unitScale, Public);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    // The null in the setter's place makes this property read-only, as with the ones below it.
    c.Property("NodeId", &T::get_NodeId, nullptr, Public);
    c.Property("DungType", &T::get_DungType, nullptr, Public);
    c.Property("LevelData", &T::get_LevelData, nullptr, Public);
    c.Property("IndexNumberUiLabel", &T::get_IndexNumberUiLabel, nullptr, Public);
    c.Property("IsSelected", &T::get_IsSelected, nullptr, Public);
    c.Method("SetNodeSprite", &T::SetNodeSprite, Public);
    c.Method("SetStarRate", &T::SetStarRate, Public);
    c.Method("SetSelected", &T::SetSelected, Public);
    c.Method("SetUnselected", &T::SetUnselected, Public);
    c.Method("SetDeadZone", &T::SetDeadZone, Public);
    c.Method("SetBossZone", &T::SetBossZone, Public);
    c.Method("LoadBossUnit", &T::LoadBossUnit, Public);
    c.Method("LoadUnit", &T::LoadUnit, Public);
}

OBJRT_REGISTER(game::SortDungeonById, "", "SortDungeonById")
{
    using T = game::SortDungeonById;
    c.Ctor(&T::ctor);
    c.Method("Compare", &T::Compare, Public);
}

// The two events are registered as static fields: they belong to the class and not to one panel,
// so a listener needs no reference to the panel.
OBJRT_REGISTER(game::DungeonDraggablePanel, "", "DungeonDraggablePanel")
{
    using T = game::DungeonDraggablePanel;
    c.StaticField("OnStopDrag", &T::Statics::OnStopDrag, Public);
    c.StaticField("OnStartDrag", &T::Statics::OnStartDrag, Public);
    c.Field("m_focusPos", &T::m_focusPos, Private | NotSerialized);
    c.Field("m_isFocusOn", &T::m_isFocusOn, Private | NotSerialized);
    c.Field("m_boundaryOffset", &T::m_boundaryOffset, Public);
    c.Field("m_focusTask", &T::m_focusTask, Private | NotSerialized);
    c.Ctor(&T::ctor);
    // The Virtual flag marks methods that take part in overriding, so calls made through the base
    // panel type reach the versions of this class.
    c.Method("OnEnable", &T::OnEnable, Public | Virtual);
    c.Method("OnDisable", &T::OnDisable, Public | Virtual);
    c.Method("RestrictWithinBounds", &T::RestrictWithinBounds, Public | Virtual);
    c.Method("Press", &T::Press, Public | Virtual);
    c.Method("Drag", &T::Drag, Public | Virtual);
    c.Method("SetFocusPos", &T::SetFocusPos, Public);
    c.Method("SetFocusOff", &T::SetFocusOff, Public);
    c.Method("focusProcess", &T::focusProcess, Public);
}

OBJRT_REGISTER(game::DungeonSelectHandler, "", "DungeonSelectHandler")
{
    using T = game::DungeonSelectHandler;
    c.Field("m_background", &T::m_background, Public);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}

OBJRT_REGISTER(game::DungeonSceneHandler, "", "DungeonSceneHandler")
{
    using T = game::DungeonSceneHandler;
    // Being static, the requested quest ID survives a scene change, which is how a request set
    // before this scene loads reaches Start.
    c.StaticField("m_achievementLocId", &T::Statics::m_achievementLocId, Public);
    c.StaticField("m_achievementType", &T::Statics::m_achievementType, Public);
    c.StaticField("OnDungeonNodeSelected", &T::Statics::OnDungeonNodeSelected, Public);
    c.StaticField("OnDungeonNodeUnselected", &T::Statics::OnDungeonNodeUnselected, Public);
    c.Field("m_dungeonListObj", &T::m_dungeonListObj, Public);
    c.Field("m_dungeonNodeList", &T::m_dungeonNodeList, Private | NotSerialized);
    c.Field("m_positionList", &T::m_positionList, Public);
    c.Field("m_DungeonTypeList", &T::m_DungeonTypeList, Public);
    // Zone, quests, nodes and the running task are rebuilt on each visit, so they are kept out of
    // serialization; only the list object, the places and their types come from the scene.
    c.Field("m_thisZoneData", &T::m_thisZoneData, Private | NotSerialized);
    c.Field("m_levelStats", &T::m_levelStats, Private | NotSerialized);
    c.Field("m_currentTask", &T::m_currentTask, Private | NotSerialized);
    c.Field("m_backHandler", &T::m_backHandler, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("PopulateDungeonData", &T::PopulateDungeonData, Public);
    c.Method("OnDungeonNodeClicked", &T::OnDungeonNodeClicked, Public);
    c.Method("OnBgPressed", &T::OnBgPressed, Public);
    c.Method("OnDungeonUnselected", &T::OnDungeonUnselected, Public);
    c.Method("dungeonNodeSelect", &T::dungeonNodeSelect, Public);
    c.Method("OnBackButtonClicked", &T::OnBackButtonClicked, Public);
    c.Method("AutoOpenNode", &T::AutoOpenNode, Public);
    c.Method("LoadMonsterThumbnail", &T::LoadMonsterThumbnail, Public);
    c.Method("LoadParallelTask", &T::LoadParallelTask, Public);
    c.Property("CurrentTask", &T::get_CurrentTask, nullptr, Public);
    c.Property("DungeonNodeList", &T::get_DungeonNodeList, nullptr, Public);
}
