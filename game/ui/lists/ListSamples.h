#pragma once
// A sample of the dynamic-size list for the widget bundle: it builds itself at start
// (in its direction, without looping) over a number of entries with no data behind them, and its rows tint their first
// sprite by pool position (even: the first colour, odd: the second), so recycled rows
// can be told apart while the list is dragged.
#include "api/values/Color.h"
#include "game/ui/lists/BaseDynamicSizeList.h"

namespace game
{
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
}
