#pragma once
// The team formation layer: a grid of the player's units outside the formation,
// sortable and filtered by element, and six team slots. Holding a unit for more than a
// second lifts it into a floating frame; the slot under the finger lights cyan (room
// left) or red (the team is full); releasing over a slot places, moves or swaps the
// unit, and a team unit released right of the marker leaves the team. The formation
// lives in the layer only.
#include "System/Collections/Generic/List.h"
#include "System/Collections/NonGeneric.h"
#include "api/GameObject.h"
#include "api/values/Color.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/MultiDimensionList.h"

namespace VantaEngine
{
class Collider;
}

namespace game
{
class MXDraggablePanel;
class MXDraggablePanelOnDragStarted;
class MXDraggablePanelOnDragFinished;
class Unit;
class UILabel;
class UIPanel;
class UIRoot;
class UISprite;
class UITexture;
class UnitRarityControlNew;

// One cell of the grid; the team slots are cells of the same kind.
class UITeamFormationDragListItem : public MultiDimensionListItem
{
    OBJRT_CLASS(UITeamFormationDragListItem, MultiDimensionListItem)

public:
    using Units = System::Collections::Generic::List<objrt::Ref<Unit>>;
    static constexpr float PRESS_HOLD_INTERVAL = 1.0f;

    struct Statics
    {
        // [cell object, unit, false, cell index], when a hold starts a drag.
        objrt::Ref<UlviAction> OnUnitSelected;
        // [], while a drag from a cell moves.
        objrt::Ref<UlviAction> OnDragMove;
        // [cell], before OnUnitSelected.
        objrt::Ref<UlviAction> OnDragStarted;
        // [], when a dragging cell is released.
        objrt::Ref<UlviAction> OnDragEnded;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UITeamFormationDragListItem>(); }

    objrt::Bool m_unitHoldEnable;
    objrt::Ref<UITexture> m_imgIcon;
    objrt::Ref<UILabel> m_labelLevel;
    objrt::Ref<UISprite> m_imgIconLabelBar;
    objrt::Ref<UnitRarityControlNew> m_unitRarityControl;
    objrt::Ref<Units> m_unitList;
    uint32_t m_unitID;
    objrt::Ref<Unit> m_unitData;
    float m_lastPressedTime;
    objrt::Bool m_bSelected;
    int32_t m_sortType;
    float m_DynamicSizeBounds;
    objrt::Bool m_isDragging;
    objrt::Bool m_hasUnit;

    void ctor() { MultiDimensionListItem::ctor(); }
    using MultiDimensionListItem::InitItem;
    void InitItem(VantaEngine::Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow,
                  int32_t dataCount, int32_t widthGap, int32_t heightGap, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void PopulateData(int32_t index);
    void PopulateData(objrt::Ref<Unit> unit);
    void RefreshData() { PopulateData(m_unitData); }
    void setEmptyFrame();
    void TurnOffChildrens();
    void SetBottomLabel();
    void SetIconColor(VantaEngine::Color color);
    void SetSelected(bool flag);
    bool IsSelected();
    void ResetCount();
    bool HasUnit() { return m_hasUnit; }
    uint32_t GetUnitID() { return m_unitID; }
    objrt::Ref<Unit> GetUnitData() { return m_unitData; }
    void OnPress(bool pressed);
    void OnDrag(VantaEngine::Vector2 delta);
    void LateUpdate() override;
};

// The grid of candidate units.
class UITeamFormationDragListHandler : public MultiDimensionList
{
    OBJRT_CLASS(UITeamFormationDragListHandler, MultiDimensionList)

public:
    using Units = System::Collections::Generic::List<objrt::Ref<Unit>>;
    static constexpr int32_t ITEM_SIZE = 125;
    static constexpr int32_t ITEM_PER_ROW = 5;

    struct Statics
    {
        objrt::Ref<UlviAction> OnSortComplete;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UITeamFormationDragListHandler>(); }

    objrt::Ref<UILabel> m_labelSort;
    objrt::Ref<UILabel> m_labelUnitCount;
    objrt::Ref<UIPanel> m_UIPanel;
    VantaEngine::Vector3 m_defaultPosition;
    VantaEngine::Vector4 m_defaultClipRange;
    objrt::Ref<Units> m_unitList;
    objrt::Ref<Units> m_displayList;
    int32_t m_currentSort;
    objrt::Ref<System::Collections::ArrayList> m_currentElem;

    void ctor();
    void InitList(objrt::Ref<Units> units, bool firstTime, bool resetPosition);
    void SortUnit();
    void GetVisibleType();
    void RefreshList();
    void ResetPosition();
    void SortBy(objrt::Ref<System::Collections::ArrayList> elements, int32_t sortType);
    void ToggleSort(int32_t sort, bool refresh, bool resetPosition);
    void OnSortClicked(int32_t sort);
    int32_t get_CurrentSort() { return m_currentSort; }
    void set_CurrentSort(int32_t value) { m_currentSort = value; }
    objrt::Ref<Units> GetUnitList() { return m_unitList; }
};

// The floating frame under the finger during a drag.
class DraggableUnitFrameHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DraggableUnitFrameHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        objrt::Ref<UlviAction> m_DragAction;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<DraggableUnitFrameHandler>(); }

    objrt::Ref<UITexture> m_imgIcon;
    objrt::Ref<UILabel> m_labelLevel;
    objrt::Ref<UISprite> m_imgIconLabelBar;
    objrt::Ref<UnitRarityControlNew> m_unitRarityControl;
    objrt::Ref<UIRoot> m_nguiUIRoot;
    objrt::Ref<Unit> m_unitData;
    uint32_t m_unitID;
    int32_t m_sortType;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void OnEnable();
    void OnDisable();
    void InitData(objrt::Ref<Unit> unit);
    void OnDragAction(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    void SetBottomLabel();
    objrt::Ref<Unit> GetUnitData() { return m_unitData; }

    objrt::Ref<UlviAction> m_onMove;
};

class UITeamFormationLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UITeamFormationLayerHandler, VantaEngine::RiziBehaviour)

public:
    using Slots = System::Collections::Generic::List<objrt::Ref<UITeamFormationDragListItem>>;
    using Units = objrt::Array<objrt::Ref<Unit>>;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    static constexpr int32_t kTeamSize = 6;

    objrt::Ref<VantaEngine::GameObject> m_templateListUnit;
    objrt::Ref<DraggableUnitFrameHandler> m_draggableUnit;
    objrt::Ref<Slots> m_TeamSlotList;
    objrt::Ref<VantaEngine::Transform> m_dragThreshouldPoint;
    objrt::Bool m_bDragging;
    objrt::Ref<UITeamFormationDragListHandler> m_unitDragListHandler;
    objrt::Ref<MXDraggablePanel> m_dragPanel;
    objrt::Ref<UITeamFormationDragListItem> m_unitDraggedParent;
    objrt::Ref<VantaEngine::GameObject> m_curSelUnit;
    objrt::Ref<VantaEngine::GameObject> m_prevSelUnit;
    int32_t m_currentUnitIndex;
    objrt::Ref<Unit> m_currentUnit;
    objrt::Ref<System::Collections::ArrayList> m_sortElem;
    int32_t m_sortType;
    objrt::Ref<UITeamFormationDragListItem> m_currentUnitDropSpace;
    objrt::Bool m_bCollidedWithTeamFrame;
    objrt::Ref<Units> m_UnitsInTeam;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Awake();
    void OnEnable();
    void OnDisable();
    void Init();
    void PopulateUnitList(bool firstTime);
    void populateTeamList();
    void SelectDefaultUnit();
    void OnSortClicked();
    void SortByParameters(Args args);
    void OnUnitClicked(objrt::Ref<VantaEngine::GameObject> cell) { ProcessUnitClicked(cell); }
    void OnRefreshEvent();
    void OnUnitHoldEvent(Args) {}
    void OnUnitDragStarted(Args args);
    void OnUnitDragMoved(Args args);
    void OnUnitDragEnded(Args args);
    void OnDragStarted() { m_bDragging = true; }
    void OnDragEnded() { m_bDragging = false; }
    bool CanAddAnotherUnitToTeam();
    bool IsItemFromPlayerTeamList(objrt::Ref<UITeamFormationDragListItem> cell);
    int32_t GetIndexOfUnitInPlayerTeamList(objrt::Ref<Unit> unit);
    static bool IsInside2D(objrt::Ref<VantaEngine::Collider> collider, VantaEngine::Vector3 point);
    void PrepareSpaceForUnitDrop(objrt::Ref<UITeamFormationDragListItem> slot);
    bool ProcessUnitClicked(objrt::Ref<VantaEngine::GameObject> cell);

    // The world point of the last touch, where the hover and the marker test read it;
    // tests and the layer's camera-less set-ups put it here.
    static VantaEngine::Vector3 TouchWorldPoint();

    objrt::Ref<UlviAction> m_onHold, m_onStart, m_onMove, m_onEnd, m_onSort;
    objrt::Ref<MXDraggablePanelOnDragStarted> m_onPanelDragStarted;
    objrt::Ref<MXDraggablePanelOnDragFinished> m_onPanelDragFinished;

private:
    void Subscribe(bool add);
    void AllSlotsWhite();
};
}
