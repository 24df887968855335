#pragma once
// The row of page dots of a paged or looping list: one dot a page, centred on the
// indicator, the current page's dot at its sprite's size and the others at 0.4 of it.
#include "api/Behaviours.h"
#include "game/ui/lists/ListRecycling.h"

namespace game
{
class ScrollIndicator : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ScrollIndicator, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_indicatorTemplate;
    float m_gapSize;
    uint32_t m_scrollCount;
    objrt::Ref<ListRecycling::Items> m_indicatorList;

    void ctor();
    // Rebuilds the row with `count` dots and highlights the first.
    void CreateScrollIndicator(uint32_t count);
    void CreateIndicatorDots();
    // Highlights dot `index`; an index past the dots changes nothing.
    void setIndicator(uint32_t index);
};
}
