/*
 * Shows a chapter map whose nodes are scene objects named by number, and matches them with dungeon
 * records. Awake gathers the nodes and their colliders into two parallel lists; Init then compares
 * each node's record with the player's current dungeon, sets its look and whether it can be
 * clicked, and scrolls to the current node. A click goes the other way, from the object's name to
 * a record, and raises a static event with the record's ID. Awake has to run before Init, which
 * works on the lists it fills.
 */
#include "game/screens/home/UIMapHandler.h"

#include "api/Physics.h"
#include "api/Transform.h"
#include "game/base/D.h"
#include "game/base/Records.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/DungeonRecords.h"
#include "game/screens/menus/NodeStarHandler.h"
#include "game/screens/units/StarLockContainer.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UIDraggablePanel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UISprite.h"
#include "objrt/box.h"
#include "objrt/fmt.h"

#include <map>
#include <vector>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// Null goes in and null comes out, both for a missing node and for a child that is not found, so
// callers need only one test on the result.
Ref<VE::GameObject> Child(const Ref<VE::GameObject>& node, const char* name)
{
    if (!node)
        return nullptr;
    Ref<VE::Transform> child = node->get_transform()->Find(String::NewUtf8(name));
    return child ? child->get_gameObject() : nullptr;
}

// The first record whose Node is that number.
Ref<MDungeonData> RecordOfNode(const Ref<UIMapHandler::DungeonList>& list, int32_t node)
{
    for (int32_t i = 0; list && i < list->get_Count(); ++i)
        if (Ref<MDungeonData> record = list->get_Item(i); record && record->get_Node() == node)
            return record;
    return nullptr;
}

// The node's star and lock holder, or none.
Ref<NodeStarHandler> StarsOfNode(const Ref<VE::GameObject>& go)
{
    // A node without a container, or a container without its lock object, gives null, and the star
    // and lock methods then leave that node alone.
    Ref<StarLockContainer> container = go ? go->GetComponent<StarLockContainer>() : nullptr;
    if (!container || !container->m_starLockObj)
        return nullptr;
    return container->m_starLockObj->GetComponent<NodeStarHandler>();
}
}

Ref<VE::GameObject> UIMapHandler::get_GetFirstOldharthNode()
{
    if (m_objNodeList && m_objNodeList->get_Count() > 0)
        return m_objNodeList->get_Item(0);
    D::Error(String::NewUtf8("[UIMapHandler] GetFirstOldharthNode is not available!"), false);
    return nullptr;
}

// Stays null, with an error logged, until Init has met a record whose ID equals the player's
// current dungeon.
Ref<VE::GameObject> UIMapHandler::get_GetCurrentSelectNode()
{
    if (m_currentNode)
        return m_currentNode;
    D::Error(String::NewUtf8("[UIMapHandler] GetCurrentSelectNode is not available!"), false);
    return nullptr;
}

void UIMapHandler::Awake()
{
    if (Ref<UIPanel> panel = GetComponent<UIPanel>())
        m_panel = panel->get_gameObject();
    if (Ref<UIDraggablePanel> drag = GetComponentInChildren<UIDraggablePanel>())
        m_dragPanel = drag->get_gameObject();
    // Both lists are made before the parent check, so they exist, though empty, even when no
    // parent node is set.
    m_objNodeList = objrt::New<NodeList>();
    m_nodeColliders = objrt::New<ColliderLists>();
    if (!m_parentNode)
        return;
    Ref<VE::Transform> parent = m_parentNode->get_transform();
    for (int32_t i = 0; i < parent->get_childCount(); ++i)
    {
        Ref<VE::GameObject> child = parent->GetChild(i)->get_gameObject();
        int32_t number = 0;
        // Only children with a number for a name are nodes; other objects under the parent are
        // passed over. The number itself is not kept, and Init takes list position i for node i +
        // 1. The numbered children must therefore stand in the order 1, 2, 3 and so on without
        // gaps.
        if (!objrt::fmt::TryParseInt32(child->get_name(), number))
            continue;
        m_objNodeList->Add(child);
        // Added in step with the node list, so one index serves both. Keeping the colliders here
        // spares Init a search through each node's children.
        m_nodeColliders->Add(child->GetComponentsInChildren<VE::Collider>(true));
        SetIndicator(child, false);
    }
}

void UIMapHandler::Init(Ref<DungeonList> nodeDataList)
{
    // A null or empty list leaves the map and any earlier records untouched.
    if (!nodeDataList || nodeDataList->get_Count() == 0)
        return;
    m_nodeDataList = nodeDataList;
    const int32_t count = m_objNodeList ? m_objNodeList->get_Count() : 0;
    // The map ends scrolled to the current node, else to the first: one scroll at the
    // end (each moves every node's transform).
    Ref<VE::GameObject> scrollTo = count > 0 ? m_objNodeList->get_Item(0) : nullptr;
    // The first record of each node number, and the elite twins of the records'
    // chapters (the first elite record of a chapter and node), each found once.
    auto byNode = objrt::Array<Ref<MDungeonData>>::New(count + 1);
    // Walking backwards lets the earliest record win: if entries 2 and 5 both have node 3, entry 5
    // is stored first and entry 2 then replaces it. The array has count + 1 places so that node
    // numbers index it directly, and numbers outside 1 to count are dropped.
    for (int32_t i = nodeDataList->get_Count() - 1; i >= 0; --i)
        if (Ref<MDungeonData> record = nodeDataList->get_Item(i))
            if (const int32_t node = record->get_Node(); node >= 1 && node <= count)
                (*byNode)[node] = record;
    // Maps a chapter to its elite dungeon IDs by node number. It is filled on the first request
    // for a chapter, so a chapter's elite list is fetched once however many big nodes ask for it.
    std::map<int32_t, std::vector<int32_t>> elites;
    auto eliteOf = [&](const Ref<MDungeonData>& record) {
        const int32_t chapter = record->get_Chapter(), node = record->get_Node();
        auto found = elites.find(chapter);
        if (found == elites.end())
        {
            // An ID of 0 means the node has no elite twin, and ShowStars reads it that way.
            std::vector<int32_t> ids(static_cast<size_t>(count) + 1, 0);
            Ref<DungeonList> list = GameUtility::GetDungeonNodeList(chapter, DUNGEON_TYPE::Elite);
            for (int32_t i = list->get_Count() - 1; i >= 0; --i)
                if (Ref<MDungeonData> elite = list->get_Item(i))
                    if (const int32_t n = elite->get_Node(); n >= 1 && n <= count)
                        ids[n] = static_cast<int32_t>(elite->get_ID());
            found = elites.emplace(chapter, std::move(ids)).first;
        }
        // The index is in range because the records passed in come from byNode, which only took
        // node numbers from 1 to count.
        return found->second[node];
    };
    // Progress is judged by comparing record IDs, not node numbers, so IDs have to rise along the
    // map. With a current ID of 105, node 104 is passed, 105 is current and 106 is still ahead.
    const int64_t cur = GameUtility::GetGamePlayer()->m_curNormalNode;
    const bool smallNodes = GameUtility::get_IsSmallNodeEnable();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<MDungeonData> record = (*byNode)[i + 1];
        // A node without a record keeps the look and colliders it already has.
        if (!record)
            continue;
        const int64_t id = record->get_ID();
        const bool big = record->get_BigNode() != 0;
        Ref<VE::GameObject> node = m_objNodeList->get_Item(i);
        if (id == cur)
        {
            SetNodeEnable(node, true);
            EnableColliders(i, true);
            // Full green marks the current node.
            SetNodeColor(node, VE::Color{0, 1, 0, 1});
            // The remembered node is what get_GetCurrentSelectNode and SetArrowIndicator work on.
            // If no record matches, the earlier value stays.
            m_currentNode = node;
            SetIndicator(node, true);
            scrollTo = node;
            if (big)
                ShowStars(node, record, eliteOf(record));
        }
        else if (id > cur)
        {
            // Nodes still ahead are drawn but cannot be clicked, and only the big ones carry a
            // lock.
            SetNodeEnable(node, true);
            EnableColliders(i, false);
            if (big)
                SetLock(node);
        }
        else if (big)
        {
            // Big nodes already passed stay open to clicks and show the stars gained on them.
            SetNodeEnable(node, true);
            EnableColliders(i, true);
            ShowStars(node, record, eliteOf(record));
        }
        else
        {
            // Small nodes already passed follow the small-node setting in both respects: coloured
            // and clickable, or neither.
            SetNodeEnable(node, smallNodes);
            EnableColliders(i, smallNodes);
        }
    }
    ScrollToNode(scrollTo);
}

void UIMapHandler::ScrollToNode(Ref<VE::GameObject> node)
{
    if (!node || !m_dragPanel)
        return;
    const float x = node->get_transform()->get_localPosition().x;
    Ref<VE::Transform> content = m_dragPanel->get_transform();
    VE::Vector3 at = content->get_localPosition();
    // The content moves by the opposite of the node's x: a node at 320 puts the content at -320.
    // The write is skipped when the content is already there, which avoids moving all the nodes
    // under it for nothing.
    if (at.x != -x)
        content->set_localPosition(VE::Vector3{-x, at.y, at.z});
    Ref<UIPanel> panel = m_dragPanel->GetComponent<UIPanel>();
    Ref<UIDraggablePanel> drag = m_dragPanel->GetComponent<UIDraggablePanel>();
    // Both components are needed for the clip; without them the content has still been moved, but
    // the window is left as it was.
    if (!panel || !drag)
        return;
    // Only the clip's centre x changes: the window centres on the node, which now stands
    // at the panel's origin.
    VE::Vector4 clip = panel->get_clipRange();
    panel->set_clipRange(VE::Vector4{x, clip.y, clip.z, clip.w});
    // Runs after the new clip range is in place, so that the limits are applied to the new view
    // and not to the old one.
    drag->RestrictWithinBounds(true);
}

void UIMapHandler::SetIndicator(Ref<VE::GameObject> node, bool bEnable)
{
    if (Ref<VE::GameObject> indicator = Child(node, "Indicator"))
        indicator->SetActive(bEnable);
}

// The flag only governs the coloured part. The plain body is switched on in either case, so a
// disabled node still shows on the map.
void UIMapHandler::SetNodeEnable(Ref<VE::GameObject> node, bool bEnable)
{
    if (Ref<VE::GameObject> body = Child(node, "node"))
        body->SetActive(true);
    if (Ref<VE::GameObject> color = Child(node, "node_color"))
        color->SetActive(bEnable);
}

// Searches the node's colliders afresh on each call, so it also works for an object that is not in
// the node list, unlike EnableColliders.
void UIMapHandler::SetCollider(Ref<VE::GameObject> node, bool bEnable)
{
    if (!node)
        return;
    Ref<objrt::Array<Ref<VE::Collider>>> colliders = node->GetComponentsInChildren<VE::Collider>(true);
    for (int32_t i = 0; colliders && i < colliders->Length(); ++i)
        (*colliders)[i]->set_enabled(bEnable);
}

// The index is the position in the node list, one less than the node number. It must be in range,
// as it is not checked here.
void UIMapHandler::EnableColliders(int32_t index, bool bEnable)
{
    Ref<objrt::Array<Ref<VE::Collider>>> colliders = m_nodeColliders->get_Item(index);
    // The colliders were gathered in Awake, so any that have been destroyed since are skipped.
    for (int32_t i = 0; colliders && i < colliders->Length(); ++i)
        if (Ref<VE::Collider> collider = (*colliders)[i]; Alive(collider))
            collider->set_enabled(bEnable);
}

void UIMapHandler::SetNodeColor(Ref<VE::GameObject> node, VE::Color color)
{
    if (Ref<VE::GameObject> colored = Child(node, "node_color"))
        if (Ref<UISprite> sprite = colored->GetComponent<UISprite>())
            sprite->set_color(color);
}

// Reads the player's "level_stats" history for one dungeon ID. Normal and elite dungeons go
// through the same lookup, and without a player or a history entry the result is 0 stars.
int32_t UIMapHandler::StarsOf(int32_t dungeonId)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<UlviBase::Dict> history = player ? player->GetPlayerHistory(String::NewUtf8("level_stats"), dungeonId) : nullptr;
    if (!history)
        return 0;
    return objrt::New<UlviBase::DictionaryExtended>(history)->Get<int32_t>(GameConstant::KEY_LEVEL_STARS_GAINED);
}

// For updating a single node: it looks up the elite twin itself, whereas Init calls ShowStars
// directly with IDs from its own per-chapter table.
void UIMapHandler::SetNodeStar(Ref<VE::GameObject> go, Ref<MDungeonData> nodeData)
{
    if (nodeData)
        ShowStars(go, nodeData, GameUtility::GetEliteDungeonID(nodeData));
}

void UIMapHandler::ShowStars(Ref<VE::GameObject> go, Ref<MDungeonData> nodeData, int32_t eliteId)
{
    Ref<NodeStarHandler> stars = StarsOfNode(go);
    if (!stars)
        return;
    const int32_t normal = StarsOf(static_cast<int32_t>(nodeData->get_ID()));
    // Without an elite twin the elite count is 0 and no history is looked up.
    const int32_t elite = eliteId == 0 ? 0 : StarsOf(eliteId);
    stars->setStar(normal, elite);
}

void UIMapHandler::SetLock(Ref<VE::GameObject> go)
{
    // A node with no star and lock holder gets neither the lock nor the grey tint.
    Ref<NodeStarHandler> stars = StarsOfNode(go);
    if (!stars)
        return;
    stars->setLock();
    // Three quarters brightness on each colour channel greys the first sprite found under the
    // node, and the alpha stays full.
    if (Ref<UISprite> sprite = go->GetComponentInChildren<UISprite>())
        sprite->set_color(VE::Color{0.75f, 0.75f, 0.75f, 1});
}

void UIMapHandler::SetArrowIndicator(bool bEnable)
{
    if (!m_currentNode)
    {
        D::Error(String::NewUtf8("[UIMapHandler] - SetArrowIndicator node is null"), false);
        return;
    }
    SetIndicator(m_currentNode, bEnable);
}

void UIMapHandler::OnNodeClicked(Ref<VE::GameObject> go)
{
    int32_t nodeId = 0;
    // A missing object or a name that is not a number falls back to node 0. Init places only nodes
    // from 1 upwards, so such a click normally finds no record and raises no event.
    if (!go || !objrt::fmt::TryParseInt32(go->get_name(), nodeId))
        nodeId = 0;
    Ref<MDungeonData> record = RecordOfNode(m_nodeDataList, nodeId);
    if (!record)
        return;
    // Listeners receive one argument, the record's ID boxed as an unsigned 32-bit number, and have
    // to read it back as that type.
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = objrt::Box(static_cast<uint32_t>(record->get_ID()));
    // The event is static, so its listeners hear clicks from every map handler, not from one
    // instance.
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnNodeClickEvent, args);
}
}

using namespace objrt::attrs;

// EnableColliders, StarsOf and ShowStars are not registered, so they can be called from C++ but
// not found by name here.
OBJRT_REGISTER(game::UIMapHandler, "", "UIMapHandler")
{
    using T = game::UIMapHandler;
    c.Field("m_parentNode", &T::m_parentNode, Public);
    c.Field("m_objNodeList", &T::m_objNodeList, Private);
    c.Field("m_panel", &T::m_panel, Private);
    c.Field("m_dragPanel", &T::m_dragPanel, Private);
    c.Field("m_nodeDataList", &T::m_nodeDataList, Private);
    c.Field("m_currentNode", &T::m_currentNode, Private);
    // Not serialized, because Awake rebuilds it from the scene together with the node list.
    c.Field("m_nodeColliders", &T::m_nodeColliders, Private | NotSerialized);
    c.StaticField("OnNodeClickEvent", &T::Statics::OnNodeClickEvent, Public);
    c.Method("GetMainPanel", &T::GetMainPanel, Public);
    c.Method("GetDragPanel", &T::GetDragPanel, Public);
    c.Property("GetFirstOldharthNode", &T::get_GetFirstOldharthNode, nullptr, Public);
    c.Property("GetCurrentSelectNode", &T::get_GetCurrentSelectNode, nullptr, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("ScrollToNode", &T::ScrollToNode, Public);
    c.Method("SetIndicator", &T::SetIndicator, Public);
    c.Method("SetNodeEnable", &T::SetNodeEnable, Public);
    c.Method("SetCollider", &T::SetCollider, Public);
    c.Method("SetNodeColor", &T::SetNodeColor, Public);
    c.Method("SetNodeStar", &T::SetNodeStar, Public);
    c.Method("SetLock", &T::SetLock, Public);
    c.Method("SetArrowIndicator", &T::SetArrowIndicator, Public);
    c.Method("OnNodeClicked", &T::OnNodeClicked, Public);
}
