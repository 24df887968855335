/*
 * Splits the dungeon map into per-node handlers, a draggable panel and a scene handler that owns
 * the list of node objects. The scene keeps nodes as game objects, so a node's own state is
 * reached through the DungeonNodeHandler on it. Panel and scene announce drags and selection
 * changes through static delegates, which lets a listener subscribe without a reference to either
 * object. Longer work, such as loading units and thumbnails or gliding to a node, is declared as
 * coroutines, with task handles kept in fields.
 */
#pragma once
// The dungeon map scene: the quests of the player's current area as nodes on a
// scrollable map (locked or open, their numbers, stars, the party marker and a boss
// unit on boss nodes), entering a quest by tapping its node, and the way back to
// area selection; the map's panel that glides to and holds a focused node.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/values/Color.h"
#include "game/base/Task.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/MXDraggablePanel.h"
#include "objrt/coro.h"

namespace game
{
class ParentZone;
class MLevelStats;
class UILabel;
class UISprite;
class UITexture;

// The width is fixed and both values are written out, so adding a name doesn't shift the numbers
// already in use.
enum class DungeonNodeType : int32_t
{
    NORMAL = 0,
    BOSS = 1,
};

// Holds a node's data next to the objects that draw it. Each setter covers one aspect, such as
// lock, number, stars or boss, so a node's look is put together from several calls.
class DungeonNodeHandler : public VantaEngine::RiziBehaviour
{
    // Repeats the C++ base class for the runtime, so the two have to be changed together.
    OBJRT_CLASS(DungeonNodeHandler, VantaEngine::RiziBehaviour)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using Sprites = objrt::Array<objrt::Ref<UISprite>>;

    int32_t m_nodeId;
    DungeonNodeType m_dungeonType;
    GO m_bonusDescIndicatorObj;
    GO m_selectorObj;
    GO m_unitObjRoot;
    objrt::Ref<MLevelStats> m_levelData;
    objrt::Ref<UILabel> m_nodeIdxNumber;
    GO m_nodeIdxIndicator;
    objrt::Ref<UILabel> m_newIndicateLabel;
    objrt::Ref<UILabel> m_BonusLabel;
    objrt::Ref<Sprites> m_starSprites;
    GO m_startIndicator;
    objrt::Bool m_isSelected;
    VantaEngine::Color m_nodeLockColor;
    GO m_fxEffect;
    GO m_fxEffectUnlock;
    GO m_partyIndicator;
    GO m_unitObj;
    float m_unitScale;

    void ctor();
    void Awake();
    void Start();
    int32_t get_NodeId() { return m_nodeId; }
    DungeonNodeType get_DungType() { return m_dungeonType; }
    objrt::Ref<MLevelStats> get_LevelData() { return m_levelData; }
    objrt::Ref<UILabel> get_IndexNumberUiLabel() { return m_nodeIdxNumber; }
    bool get_IsSelected() { return m_isSelected; }
    void SetNodeSprite(bool unlocked);
    void SetNumberSpriteUnLock(bool shown);
    void SetEffectActive(bool shown);
    void SetEffectUnlockActive(bool shown);
    void SetSelected();
    // Clears just the flag; m_selectorObj and the other visuals are left as they are.
    void SetUnselected() { m_isSelected = false; }
    void setConnected(bool connected);
    void SetBonusZone(bool shown);
    void SetStarRate(int32_t stars);
    void SetDeadZone(bool dead);
    void SetBossZone(bool boss);
    void LoadBossUnit();
    objrt::Coro LoadUnit(uint32_t unitId, bool isBossUnit);

private:
    objrt::Ref<UISprite> NodeSprite();
};

// Orders node objects by the node number of their handlers (never equal).
class SortDungeonById : public System::Object
{
    OBJRT_CLASS(SortDungeonById, System::Object)

public:
    void ctor() { System::Object::ctor(); }
    int32_t Compare(objrt::Ref<VantaEngine::GameObject> a, objrt::Ref<VantaEngine::GameObject> b);
};

class DungeonDraggablePanel : public MXDraggablePanel
{
    OBJRT_CLASS(DungeonDraggablePanel, MXDraggablePanel)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    // Shared by the whole class, not kept per panel: a subscriber hears the drags of whichever
    // panel raises them and has to remove its own handler, since the delegates outlive a destroyed
    // panel.
    struct Statics
    {
        objrt::Ref<UlviAction> OnStopDrag;
        objrt::Ref<UlviAction> OnStartDrag;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<DungeonDraggablePanel>(); }

    Vector3 m_focusPos;
    objrt::Bool m_isFocusOn;
    Vector2 m_boundaryOffset;
    objrt::Ref<UlviBase::Task> m_focusTask;

    void ctor() { MXDraggablePanel::ctor(); }
    // These two empty overrides replace the base panel's versions, so whatever the base does on
    // enable and disable doesn't run for this panel.
    void OnEnable() override {}
    void OnDisable() override {}
    bool RestrictWithinBounds(bool instant) override;
    void Press(bool pressed) override;
    void Drag(Vector2 delta) override;
    // Takes the untyped argument array of a UlviAction, so it can be attached directly as an event
    // handler; SetFocusOff takes no arguments and can't.
    void SetFocusPos(Args args);
    void SetFocusOff();
    objrt::Coro focusProcess(objrt::Ref<VantaEngine::GameObject> node);
};

// The map's background; it carries nothing.
class DungeonSelectHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DungeonSelectHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UITexture> m_background;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start() {}
    void Update() {}
};

class DungeonSceneHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DungeonSceneHandler, VantaEngine::RiziBehaviour)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using Nodes = System::Collections::Generic::List<GO>;
    using Levels = System::Collections::Generic::List<objrt::Ref<MLevelStats>>;
    using Ids = System::Collections::Generic::List<uint32_t>;
    using Tasks = System::Collections::Generic::List<objrt::Ref<UlviBase::Task>>;
    // Also one set per class: the values and handlers stay when a scene object goes away, so the
    // next scene handler finds what the last one left.
    struct Statics
    {
        uint32_t m_achievementLocId;
        int32_t m_achievementType;
        objrt::Ref<UlviAction> OnDungeonNodeSelected;
        objrt::Ref<UlviAction> OnDungeonNodeUnselected;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<DungeonSceneHandler>(); }

    GO m_dungeonListObj;
    objrt::Ref<Nodes> m_dungeonNodeList;
    objrt::Ref<objrt::Array<GO>> m_positionList;
    objrt::Ref<objrt::Array<DungeonNodeType>> m_DungeonTypeList;
    objrt::Ref<ParentZone> m_thisZoneData;
    objrt::Ref<Levels> m_levelStats;
    objrt::Ref<UlviBase::Task> m_currentTask;
    objrt::Ref<UlviAction> m_backHandler;

    void ctor();
    void Awake();
    void Start();
    void OnEnable();
    void OnDisable();
    objrt::Coro PopulateDungeonData();
    void OnDungeonNodeClicked(GO node);
    // A press on the background and an unselect event end in the same call, with null for all
    // three arguments; the event's own arguments are dropped.
    void OnBgPressed(Args) { dungeonNodeSelect(nullptr, nullptr, nullptr); }
    void OnDungeonUnselected(Args) { dungeonNodeSelect(nullptr, nullptr, nullptr); }
    void dungeonNodeSelect(objrt::Ref<System::Object>, objrt::Ref<System::Object>, objrt::Ref<System::Object>);
    void OnBackButtonClicked(Args);
    void AutoOpenNode() {}
    objrt::Coro LoadMonsterThumbnail(objrt::Ref<Ids> ids);
    objrt::Coro LoadParallelTask(objrt::Ref<Tasks> tasks);
    objrt::Ref<UlviBase::Task> get_CurrentTask() { return m_currentTask; }
    // Hands out the list itself and not a copy, so a caller that sorts or adds to it changes the
    // scene's own list.
    objrt::Ref<Nodes> get_DungeonNodeList() { return m_dungeonNodeList; }
};
}
