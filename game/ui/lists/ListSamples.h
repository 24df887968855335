#pragma once
// Samples of the lists. A sample of the dynamic-size list for the widget bundle: it builds itself at start
// (in its direction, without looping) over a number of entries with no data behind them, and its rows tint their first
// sprite by pool position (even: the first colour, odd: the second), so recycled rows
// can be told apart while the list is dragged.
#include "api/values/Color.h"
#include "game/ui/lists/BaseDynamicSizeList.h"
#include "game/ui/lists/MultiDimensionList.h"
#include "game/ui/lists/UIObjectList.h"

namespace game
{
class UILabel;
class ScrollIndicator;

class SampleDynamicSizeList : public BaseDynamicSizeList
{
    OBJRT_CLASS(SampleDynamicSizeList, BaseDynamicSizeList)

public:
    int32_t m_entries;
    int32_t m_rows;
    ListType m_direction;

    void ctor() { BaseDynamicSizeList::ctor(); }
    void Start();
};

class SampleDynamicSizeListItem : public BaseDynamicSizeListItem
{
    OBJRT_CLASS(SampleDynamicSizeListItem, BaseDynamicSizeListItem)

public:
    VantaEngine::Color m_evenColor;
    VantaEngine::Color m_oddColor;

    void ctor() { BaseDynamicSizeListItem::ctor(); }
    void InitItem(int32_t index) override;
};

// An object list row that shows its data entry's text in its label; an index outside
// the data shows nothing new.
class SampleObjectListItem : public UIObjectListItem
{
    OBJRT_CLASS(SampleObjectListItem, UIObjectListItem)

public:
    objrt::Ref<UILabel> m_label;
    objrt::Ref<ListRecycling::Data> m_entries;

    void ctor() { UIObjectListItem::ctor(); }
    void SetData(objrt::Ref<ListRecycling::Data> data) override { m_entries = data; }
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
};

// A sample of the grid list for the widget bundle: at start it builds its grid (its
// pool, entries, cells per row and pitches from the scene, vertical, without looping)
// and gives its page dots one dot a page.
class SampleGridList : public MultiDimensionList
{
    OBJRT_CLASS(SampleGridList, MultiDimensionList)

public:
    int32_t m_entries;
    int32_t m_createCount;
    int32_t m_cellWidth;
    int32_t m_cellHeight;
    objrt::Ref<ScrollIndicator> m_indicator;
    int32_t m_pages;

    void ctor() { MultiDimensionList::ctor(); }
    void Start();
};

// A grid cell that shows its data entry's text in its label; a cell past the data
// keeps its text (it is scaled to nothing).
class SampleGridListItem : public MultiDimensionListItem
{
    OBJRT_CLASS(SampleGridListItem, MultiDimensionListItem)

public:
    objrt::Ref<UILabel> m_label;
    objrt::Ref<ListRecycling::Data> m_entries;

    void ctor() { MultiDimensionListItem::ctor(); }
    void SetData(objrt::Ref<ListRecycling::Data> data) override { m_entries = data; }
    using MultiDimensionListItem::InitItem;
    void InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow, int32_t dataCount,
                  int32_t widthGap, int32_t heightGap, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
};
}
