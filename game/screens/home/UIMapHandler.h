#pragma once
// The chapter's quest map on the home screen: a row of node objects, one per
// dungeon of the chapter. Init marks the player's current node (green, with its
// indicator, scrolled to), the cleared ones (stars on big nodes) and the ones ahead
// (not tappable, big ones locked and grey). A tap on a node raises OnNodeClickEvent
// with the dungeon's id.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/values/Color.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class MDungeonData;

class UIMapHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIMapHandler, VantaEngine::RiziBehaviour)

public:
    using NodeList = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    using DungeonList = System::Collections::Generic::List<objrt::Ref<MDungeonData>>;

    struct Statics
    {
        // One argument: the tapped dungeon's id (a boxed uint32).
        objrt::Ref<UlviAction> OnNodeClickEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UIMapHandler>(); }

    objrt::Ref<VantaEngine::GameObject> m_parentNode;
    objrt::Ref<NodeList> m_objNodeList;
    objrt::Ref<VantaEngine::GameObject> m_panel;
    objrt::Ref<VantaEngine::GameObject> m_dragPanel;
    objrt::Ref<DungeonList> m_nodeDataList;
    objrt::Ref<VantaEngine::GameObject> m_currentNode;
    // The colliders of each node and its children, in the order of m_objNodeList.
    using ColliderLists = System::Collections::Generic::List<objrt::Ref<objrt::Array<objrt::Ref<VantaEngine::Collider>>>>;
    objrt::Ref<ColliderLists> m_nodeColliders;

    objrt::Ref<VantaEngine::GameObject> GetMainPanel() { return m_panel; }
    objrt::Ref<VantaEngine::GameObject> GetDragPanel() { return m_dragPanel; }
    // The first node, for the tutorial's pointer; null (logged) without nodes.
    objrt::Ref<VantaEngine::GameObject> get_GetFirstOldharthNode();
    // The current node; null (logged) before Init found it.
    objrt::Ref<VantaEngine::GameObject> get_GetCurrentSelectNode();

    // The node list from the children of m_parentNode named by integers, in child
    // order, with every indicator hidden.
    void Awake();
    // Node i shows the record whose Node is i + 1. A null or empty list changes nothing.
    void Init(objrt::Ref<DungeonList> nodeDataList);
    // Scrolls the drag panel so that the node stands at the clip centre.
    void ScrollToNode(objrt::Ref<VantaEngine::GameObject> node);
    void SetIndicator(objrt::Ref<VantaEngine::GameObject> node, bool bEnable);
    void SetNodeEnable(objrt::Ref<VantaEngine::GameObject> node, bool bEnable);
    void SetCollider(objrt::Ref<VantaEngine::GameObject> node, bool bEnable);
    void SetNodeColor(objrt::Ref<VantaEngine::GameObject> node, VantaEngine::Color color);
    // Normal and elite stars from the player's "level_stats" history.
    void SetNodeStar(objrt::Ref<VantaEngine::GameObject> go, objrt::Ref<MDungeonData> nodeData);
    void SetLock(objrt::Ref<VantaEngine::GameObject> go);
    void SetArrowIndicator(bool bEnable);
    // A node's button: raises OnNodeClickEvent once with the record's id.
    void OnNodeClicked(objrt::Ref<VantaEngine::GameObject> go);

    // The "stars" entry of the player's "level_stats" history for a dungeon, 0 when missing.
    static int32_t StarsOf(int32_t dungeonId);

private:
    void EnableColliders(int32_t index, bool bEnable);
    // The normal stars of the record and those of its elite twin (0: none).
    void ShowStars(objrt::Ref<VantaEngine::GameObject> go, objrt::Ref<MDungeonData> nodeData, int32_t eliteId);
};
}
