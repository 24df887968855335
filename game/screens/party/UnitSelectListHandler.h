#pragma once
// The grid of the player's units from which a squad is built: the units sorted by one
// kind (largest key first), only acquired units of the elements in the filter, the
// last row padded with empty cells. Each cell (UnitSelectListItem) draws one unit and
// turns taps and sideways drags into the grid's static events; the squad the cells
// report on is that of the grid's squad-editing popup.
#include "System/Collections/Generic/List.h"
#include "System/Collections/NonGeneric.h"
#include "api/GameObject.h"
#include "api/values/Color.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/MultiDimensionList.h"
#include "game/base/Task.h"
#include "objrt/coro.h"
#include "runtime/objects/ComponentSetVersion.h"
#include "runtime/objects/HierarchyVersion.h"

namespace VantaEngine
{
class BoxCollider;
}

namespace game
{
class Unit;
class UILabel;
class UISprite;
class UITexture;
class UIButton;
class UnitRarityControlNew;
class UnitSelectPopupHandler;
class UnitSelectListItem;
class MXDraggablePanel;
class MXDraggablePanelOnDragStarted;
class MXDraggablePanelOnDragFinished;

class UnitSelectListHandler : public MultiDimensionList
{
    OBJRT_CLASS(UnitSelectListHandler, MultiDimensionList)

public:
    using Units = System::Collections::Generic::List<objrt::Ref<Unit>>;
    using UnitArray = objrt::Array<objrt::Ref<Unit>>;
    using Elements = System::Collections::ArrayList;
    using Items = System::Collections::Generic::List<objrt::Ref<UnitSelectListItem>>;
    struct Statics
    {
        objrt::Ref<UlviAction> OnSortComplete;
        objrt::Ref<UlviAction> OnPanelDragStarted;
        objrt::Ref<UlviAction> OnPanleDragEnded;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UnitSelectListHandler>(); }

    objrt::Ref<UILabel> m_labelSort;
    objrt::Ref<UILabel> m_labelUnitCount;
    objrt::Ref<UnitSelectPopupHandler> m_popupHandler;
    objrt::Ref<Units> m_unitList;
    int32_t m_selectedUnitId;
    objrt::Ref<Units> m_InventoryUnitList;
    objrt::Ref<Units> m_displayList;
    objrt::Ref<UnitArray> m_selectedUnitList;
    int32_t m_currentSort;
    objrt::Ref<Elements> m_currentElem;
    objrt::Ref<System::String> localizedUnitText;
    bool m_isPvp;
    bool m_isTweening;
    int32_t m_excessToFillList;
    objrt::Ref<Items> m_unitListItems;
    int64_t m_unitListItemsHierarchy;
    int64_t m_unitListItemsComponents;
    // What every cell is given (the display list, the arena flag, the selection and the
    // sort), made again only when one of them changed; never changed once handed out.
    objrt::Ref<ListRecycling::Data> m_cellData;

    void ctor();
    void Init() override;
    void InitList(objrt::Ref<Units> unitList, bool isPvp, bool isResetPosition);
    void InitList(objrt::Ref<Units> unitList, int32_t selectedUnitId, bool isPvp);
    void InitList(objrt::Ref<Units> unitList, objrt::Ref<UnitArray> selectedUnitList, bool isPvp);
    // Same filter (in any order) and same kind: nothing; otherwise re-sorts.
    void SortBy(objrt::Ref<Elements> elems, int32_t sortType);
    void ToggleSort();
    void OnSortClicked();
    void RefreshListContent(int32_t index) override;
    // A cell names itself after the unit it shows (an empty cell after its position).
    bool NamesCellsByPosition() override { return false; }
    // The list's own CreateList stands beside the base list's, which it does not replace.
    using Base::CreateList;
    void CreateList(bool doResetPosition);
    // The same, always scrolled back to the start; the list is not used.
    void CreateList(objrt::Ref<Units> includeNullUnitsList);

    bool get_IsPvp() { return m_isPvp; }
    bool get_IsTweening() { return m_isTweening; }
    void set_IsTweening(bool value) { m_isTweening = value; }
    objrt::Ref<Units> GetDisplayUnit() { return m_displayList; }
    // The active cells below the grid in hierarchy order; the list is kept and shared
    // until the hierarchy or a component set changes anywhere (callers only read it).
    objrt::Ref<Items> GetUnitListItems()
    {
        if (m_unitListItems.Raw() != nullptr &&
            m_unitListItemsHierarchy == static_cast<int64_t>(HierarchyVersion::Get()) &&
            m_unitListItemsComponents == static_cast<int64_t>(ComponentSetVersion::Get()))
            return m_unitListItems;
        return MakeUnitListItems();
    }
    objrt::Ref<Items> MakeUnitListItems();
    objrt::Ref<VantaEngine::GameObject> GetUnitListItemForIndex(int32_t index);

    int32_t IsInCurrentSquad(int32_t unitId);
    int32_t GetCurrentLeaderID();
    bool IsAllyExistInSquad();
    bool IsSquadFull();

    // The sort of Algorithms: ordering, arena squad first, caption, display list.
    void SortUnit();
    // Filter and fillers into the display list, refilled in place.
    void GetVisibleType();

private:
    void OnGridDragStarted();
    void OnGridDragFinished();
};

class UnitSelectListItem : public MultiDimensionListItem
{
    OBJRT_CLASS(UnitSelectListItem, MultiDimensionListItem)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using Units = UnitSelectListHandler::Units;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    struct Statics
    {
        // [unit, unit is in the squad, list item, true for a tap, false when a drag starts]
        objrt::Ref<UlviAction> OnUnitSelected;
        // [unit, unit is in the squad]
        objrt::Ref<UlviAction> OnUnitRemoveEvent;
        // [world position of the dragged thumbnail, unit, unit is in the squad]
        objrt::Ref<UlviAction> OnDropUnitSelected;
        objrt::Ref<UlviAction> OnClearClicked;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UnitSelectListItem>(); }
    // Sideways pointer travel, in screen pixels, past which a drag moves the unit.
    static constexpr float kMinDragOffset = 30.0f;

    objrt::Ref<UITexture> m_imgIcon;
    objrt::Ref<UnitSelectListHandler> m_unitSelectListHandler;
    GO m_friendEmptyFrame;
    GO m_unitFrame;
    objrt::Ref<UILabel> m_labelBottom;
    objrt::Ref<UnitRarityControlNew> m_unitRarityControl;
    objrt::Ref<UILabel> m_labelLevel;
    objrt::Ref<UISprite> m_levelThumbnail;
    GO m_squadOverlay;
    GO m_promotionBG;
    GO m_leaderIcon;
    GO m_friendIcon;
    objrt::Ref<UILabel> m_labelSelectedNumber;
    objrt::Ref<UILabel> m_promotionLabel;
    int32_t m_selectedUnitID;
    int32_t m_unitDBID;
    objrt::Ref<Units> m_unitList;
    objrt::Ref<Unit> m_unitData;
    bool m_bSelected;
    bool m_isInSquad;
    bool m_isDragged;
    bool m_isAllyUnit;
    bool m_isPVP;
    int32_t m_sortType;
    GO m_infoPopup;
    objrt::Ref<MXDraggablePanel> m_dragPanel;
    bool m_bIsPanelDragging;
    objrt::Ref<UIButton> uiButton;
    objrt::Ref<VantaEngine::BoxCollider> collider;
    float startingX;
    float minDragOffset;
    // The cell's game object once asked for (a component stays on the game object it
    // was added to for its whole life); not a script field, so a copy starts without.
    objrt::Ref<VantaEngine::GameObject> m_ownGameObject;

    void ctor();
    void Awake();
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    using MultiDimensionListItem::InitItem;
    void InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow, int32_t dataCount,
                  int32_t widthGap, int32_t heightGap, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    void PopulateData(int32_t index);
    void SetBottomLabel();

    objrt::Ref<Unit> GetUnitData() { return m_unitData; }
    // The game object of a live cell (callers test the cell first).
    objrt::Ref<VantaEngine::GameObject> OwnGameObject()
    {
        if (m_ownGameObject.Raw() == nullptr)
            m_ownGameObject = get_gameObject();
        return m_ownGameObject;
    }
    bool IsSelected() { return m_bSelected; }
    void SetSelected(bool selected) { m_bSelected = selected; }
    bool IsInSquad() { return m_isInSquad; }
    objrt::Ref<UILabel> GetSelectedNumberLabel() { return m_labelSelectedNumber; }
    void SetIconColor(VantaEngine::Color color);

    // The cell's touch messages: a press and its release, a tap, a drag.
    void OnPress(bool pressed);
    void OnClick() { OnPartyUnitClick(); }
    void OnPartyUnitPress();
    void OnPartyUnitRelease();
    void OnPartyUnitClick();
    void OnDrag(VantaEngine::Vector2 delta);
    void DragStarted();
    void DragFinished() {}
    void ProcessUnitEvent(bool p_bIsUnitClicked);
    void RepositionDragPanel();
    // [0]: the pressed object; opens the unit's details when it is this cell.
    void OnShowUnitDetailsPopup(Args param);
    // A long press on the cell (the tooltip's press event) opens the unit's details.
    void OnEnable() override;
    void OnDisable() override;
    objrt::Coro LoadUnitThumbnail(uint32_t unitID);
    // The icon at once when the thumbnail is loaded, else through the load; a load
    // still running for another unit is stopped first, one for the same unit goes on.
    void ShowThumbnail(uint32_t unitID);
    objrt::Coro WaitToDestroyThumbnail();

private:
    bool Tweening();

public:
    objrt::Ref<MXDraggablePanelOnDragStarted> m_onDragStarted;
    objrt::Ref<MXDraggablePanelOnDragFinished> m_onDragFinished;
    objrt::Ref<UlviAction> m_onTooltipPress;
    objrt::Ref<UlviBase::Task> m_thumbnailTask;
    uint32_t m_thumbnailUnit;

private:
    void SetIcon();
};
}
