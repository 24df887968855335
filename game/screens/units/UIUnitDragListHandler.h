#pragma once
// The five-wide grid of unit cards every unit screen shows. The list sorts the units
// it is handed by one of eight modes, filters them by element, merges in the units
// the player does not own yet (summonable ones first, the rest behind a separator
// row) and lays the result out on the pooled grid. A card shows one unit, greys out
// units not owned, reports a press-and-hold and recycles itself while the grid
// scrolls.
#include "System/Collections/Generic/List.h"
#include "System/Collections/NonGeneric.h"
#include "api/KeptLookups.h"
#include "api/values/Color.h"
#include "game/plugins/UlviAction.h"
#include "game/screens/party/SortHandler.h"
#include "game/ui/lists/MultiDimensionList.h"

namespace game
{
class Unit;
class UILabel;
class UIPanel;
class UISlider;
class UISprite;
class UITexture;
class UnitRarityControlNew;

class UIUnitDragListHandler : public MultiDimensionList
{
    OBJRT_CLASS(UIUnitDragListHandler, MultiDimensionList)

public:
    using Units = System::Collections::Generic::List<objrt::Ref<Unit>>;

    static constexpr int32_t ITEM_HEIGHT = 150;
    static constexpr int32_t ITEM_WIDTH = 125;
    static constexpr int32_t ITEM_PER_ROW = 5;

    struct Statics
    {
        // Fired, without values, after the sort button re-sorted the grid.
        objrt::Ref<UlviAction> OnSortComplete;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UIUnitDragListHandler>(); }

    objrt::Ref<UILabel> m_labelSort;
    objrt::Ref<UILabel> m_labelUnitCount;
    objrt::Ref<VantaEngine::GameObject> m_UnObtainedUnitsLabel;
    objrt::Ref<UIPanel> m_UIPanel;
    Vector3 m_defaultPosition;
    Vector4 m_defaultClipRange;
    objrt::Ref<Units> m_unitList;
    objrt::Ref<Units> m_displayList;
    objrt::Ref<Units> m_unObtainedUnits;
    int32_t m_currentSort;
    objrt::Ref<System::Collections::ArrayList> m_currentElem;
    int32_t m_splitRow;
    int32_t m_ItemSizeAfterSplit;
    // What the cards were last handed (see RefreshList).
    objrt::Ref<Units> m_cardUnits;

    void ctor();
    // The grid's layout: rows of `itemsPerRow` cards at the column and row pitches,
    // lowered by m_ItemSizeAfterSplit from the split row on.
    void InitializeList(int32_t count, int32_t itemsPerRow) override;
    void RefreshListContent(int32_t index) override;
    virtual void InitList(objrt::Ref<Units> units);
    virtual void RefreshList();
    virtual void GetVisibleType();
    void SortUnit();
    void SortBy(objrt::Ref<System::Collections::ArrayList> elements, int32_t sort);
    void ToggleSort();
    void OnSortClicked();
    int32_t get_CurrentSort() { return m_currentSort; }
    void set_CurrentSort(int32_t value) { m_currentSort = value; }
    objrt::Ref<Units> GetUnitList() { return m_unitList; }
    objrt::Ref<Units> GetDisplayUnitList() { return m_displayList; }
    objrt::Ref<VantaEngine::GameObject> findItemGameObjWithUnitId(uint32_t unitId);
    void ResetPosition();
    void InitListForTesting(objrt::Ref<Units> units);

    // The sort key of a mode for a unit; modes without a key give 0.
    static int64_t SortKey(const objrt::Ref<Unit>& unit, int32_t mode);
    // The text with its first letter upper-cased.
    static objrt::Ref<System::String> UppercaseFirst(objrt::Ref<System::String> text);
};

class UIUnitDragListItem : public MultiDimensionListItem
{
    OBJRT_CLASS(UIUnitDragListItem, MultiDimensionListItem)

public:
    using Units = UIUnitDragListHandler::Units;

    static constexpr float PRESS_HOLD_INTERVAL = 1.0f;

    struct Statics
    {
        // A card held: [card object, unit, in-squad flag, data index].
        objrt::Ref<UlviAction> OnUnitSelected;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UIUnitDragListItem>(); }

    objrt::Bool m_unitHoldEnable;
    objrt::Ref<UITexture> m_imgIcon;
    objrt::Ref<UILabel> m_labelLevel;
    objrt::Ref<UISprite> m_levelThumbnail;
    objrt::Ref<UnitRarityControlNew> m_unitRarityControl;
    objrt::Ref<VantaEngine::GameObject> m_objUnitCost;
    objrt::Ref<UILabel> m_labelShardCount;
    objrt::Ref<UISlider> m_shardCountSlider;
    objrt::Ref<UISprite> m_notificationIcon;
    objrt::Ref<UILabel> m_promotionLevelLabel;
    objrt::Ref<UISprite> m_promotionLevelBG;
    objrt::Ref<VantaEngine::GameObject> m_TTSanimation;
    objrt::Ref<UILabel> m_animationLabel;
    objrt::Ref<UITexture> m_animationTexture;
    objrt::Ref<UISprite> m_imgFrame;
    objrt::Ref<UILabel> m_labelUnitCost;
    // The pick order shown on a material card; the other grids' cards have none.
    objrt::Ref<UILabel> m_labelSelectedNumber;

    objrt::Ref<Units> m_unitList;
    uint32_t m_unitID;
    objrt::Ref<Unit> m_unitData;
    float m_lastPressedTime;
    objrt::Bool m_bSelected;
    objrt::Bool m_isInSquad;
    int32_t m_sortType;
    float m_DynamicSizeBounds;
    int32_t m_splitRow;
    int32_t m_ItemSizeAfterSplit;

    void ctor() { MultiDimensionListItem::ctor(); }
    void UpdateItem(int32_t index) override;
    using MultiDimensionListItem::InitItem;
    void InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow, int32_t dataCount,
                  int32_t widthGap, int32_t heightGap, ListType listType, bool loop) override;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    virtual void PopulateData(int32_t index);
    void SetDataForSplitSize(int32_t splitRow, int32_t splitSize);
    uint32_t GetUnitID() { return m_unitID; }
    objrt::Ref<Unit> GetUnitData() { return m_unitData; }
    bool IsInSquad() { return m_isInSquad; }
    bool IsSelected();
    void SetSelected(bool selected);
    void SetIconColor(VantaEngine::Color color);
    void ResetCount();
    void RefreshCount() {}
    objrt::Ref<UILabel> GetSelectedNumberLabel() { return m_labelSelectedNumber; }
    void SetImageShader();
    // One step: the shader again (once the icon's texture has arrived).
    objrt::Coro SetImageShaderTask();
    void SetBottomLabel();
    void OnPress(bool pressed);
    void LateUpdate() override;
    // One recycling check of a vertical grid with the split row's extra gap.
    bool CheckPosition() override;
    // The card's recycling: the grid's position task, each step the card's rule above
    // (the split row's wider gap kept as cards jump by the pool's rows).
    objrt::Coro SwitchItemPosProcess() override;

private:
    objrt::Coro IconFlow(uint32_t unitId);
    // The card's "ImgHighlight" child, looked for at every fill.
    VantaEngine::KeptChild m_keptHighlight;
};
}
