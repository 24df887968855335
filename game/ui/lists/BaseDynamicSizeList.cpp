/*
 * Supplies the parts of the size-measuring ring list that depend on its own panel: start-up,
 * building the list and reading the clip position. CreateList settles the pool size, has the
 * shared ring code lay the items out and then sizes the panel. Positions are measured against
 * m_ClippingPos, which is read from the UIPanel again for each query.
 */
#include "game/ui/lists/BaseDynamicSizeList.h"
#include "game/ui/lists/RingListSteps.h"

#include "api/VantaObject.h"
#include "game/ui/lists/DraggablePanel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/WidgetMath.h"
#include "game/base/Alive.h"

namespace game
{
// The header declares this instantiation extern, so the ring's code is generated here, where
// RingListSteps.h is included.
template class RingList<BaseDynamicSizeList, BaseDynamicSizeListItem, DraggablePanel>;

namespace VE = VantaEngine;
using objrt::Ref;

void BaseDynamicSizeList::ctor()
{
    VE::RiziBehaviour::ctor();
    CreatePool();
}

void BaseDynamicSizeList::Awake()
{
    StartWith(GetComponent<UIPanel>());
}

void BaseDynamicSizeList::CreateList(int32_t displayCount, int32_t dataCount, ListType listType, bool loop)
{
    m_dataCount = std::max<int32_t>(0, dataCount);
    m_listType = listType;
    m_loop = loop;
    // Nothing to show builds nothing, looping or not.
    m_createdItemCnt = m_dataCount > 0 ? ListRecycling::PoolSize(displayCount, m_dataCount, loop) : 0;
    InitializeList(m_createdItemCnt);
    MeasureAndSizePanel();
}

void BaseDynamicSizeList::UpdateClippingPos()
{
    // Without a live panel the last known clip position stays in use.
    Ref<UIPanel> panel = GetComponent<UIPanel>();
    if (!Alive(panel))
        return;
    const VE::Vector4 clip = panel->get_clipRange();
    m_ClippingPos = Vector3(clip.x, clip.y, 0.0f);
}

BaseDynamicSizeList::Vector3 BaseDynamicSizeList::GetItemPosRelativeToClipping(Ref<VE::GameObject> item)
{
    UpdateClippingPos();
    const Vector3 local = item->get_transform()->get_localPosition();
    // Example: start y 0, clip y -300 and an item at y -500 give 200, so larger values lie further
    // down.
    if (m_listType == ListType::Vertical)
        return (m_ClippingPos - local) - m_ClippingStartPos;
    return (local - m_ClippingPos) - m_ClippingStartPos;
}
}

#include "game/ui/lists/RingListRegistration.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::BaseDynamicSizeListItem, "", "BaseDynamicSizeListItem")
{
    using T = game::BaseDynamicSizeListItem;
    game::RegisterRingListItem<T>(c);
}

OBJRT_REGISTER(game::BaseDynamicSizeList, "", "BaseDynamicSizeList")
{
    using T = game::BaseDynamicSizeList;
    game::RegisterRingListFields<T>(c);
    game::RegisterRingListMethods<T>(c);
}
