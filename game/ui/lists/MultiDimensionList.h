#pragma once
// The grid form of the object list: pooled items laid out in rows of a fixed number
// of cells at fixed column and row pitches. While a vertical grid is dragged each
// cell checks its place; a cell that left the pooled window jumps by the pool's rows
// to the other end and takes the index there. Cells past the data stay active but
// are scaled to nothing, so they keep their position task.
#include "game/ui/lists/UIObjectList.h"

namespace game
{
class MultiDimensionListItem;

class MultiDimensionList : public UIObjectList
{
    OBJRT_CLASS(MultiDimensionList, UIObjectList)

public:
    int32_t m_heightGap;
    int32_t m_widthGap;
    int32_t m_numItemPerRow;
    int32_t m_visibleRow;

    void ctor();
    // Builds the grid: a pool of the smaller of createCount and dataCount cells.
    virtual void CreateList(int32_t createCount, int32_t dataCount, int32_t itemsPerRow, int32_t widthGap,
                            int32_t heightGap, ListType listType, bool loop);
    void InitializeList(int32_t count, int32_t itemsPerRow) override;
    // The extra distance down to data row `row` before the row pitch: none here; a
    // grid with a wider gap at one row says so.
    virtual float RowOffsetBefore(int32_t) { return 0.0f; }
    // Whether the pool names its cells by their position; a grid whose cells name
    // themselves after what they show says no (a cell was renamed twice per refill).
    virtual bool NamesCellsByPosition() { return true; }
    void Init() override { UIObjectList::Init(); }
    void RefreshListContent(int32_t index) override;
    // What RefreshListContent does to the item found at index: for an override that has
    // already looked the item up.
    void RefreshItem(int32_t index, const objrt::Ref<MultiDimensionListItem>& item);
    void ScrollToEnd() override;
    int32_t GetRowCount() override;
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // The content's position when its last row is at the bottom of the view.
    virtual VantaEngine::Vector3 GetEndPos();

    // Data rows for the data count (0 without cells per row).
    int32_t Rows();
};

class MultiDimensionListItem : public UIObjectListItem
{
    OBJRT_CLASS(MultiDimensionListItem, UIObjectListItem)

public:
    int32_t m_currentRow;
    int32_t m_currentCol;
    int32_t m_realRow;
    int32_t m_realCol;
    int32_t m_createdRow;
    int32_t m_createdCol;
    int32_t m_extendedRealItemCount;

    void ctor() { UIObjectListItem::ctor(); }
    using UIObjectListItem::InitItem;
    virtual void InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow, int32_t dataCount,
                          int32_t widthGap, int32_t heightGap, ListType listType, bool loop);
    void UpdateItem(int32_t index) override;
    // Empty cells stay active at a scale of 0.000001.
    void setEmpty(bool empty);
    bool CheckPosition() override;
    // The grid's position check: the list's bounds fetched on the first step, then a
    // check now and at the end of every frame until the task is killed (a drag's end)
    // or the cell is deactivated; it never ends by itself.
    objrt::Coro SwitchItemPosProcess() override;
};
}
