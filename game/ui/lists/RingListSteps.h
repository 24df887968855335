#pragma once
// The per-frame steps of the lists that lay a ring of items one after the other by
// their measured bounds (BaseDynamicSizeList over the lists' panel, BaseUIList over
// MXDraggablePanel): watch the first item, move it to the far end when it left the
// window at the start, or the last one in front when room opens before the first.
// List and Item are the list class and its item component.
#include "api/VantaObject.h"
#include "game/ui/lists/ListRecycling.h"
#include "game/widgets/WidgetMath.h"

#include <cstdlib>
#include <string>

namespace game::ring_list
{
inline bool Alive(const objrt::Ref<VantaEngine::Object>& o)
{
    return VantaEngine::Object::op_Implicit(o);
}

// The first item moves a pool further on, to the end of the ring.
template <class List, class Item> void HitTopOrLeft(List& list)
{
    using Vector3 = VantaEngine::Vector3;
    const int32_t n = list.m_createdItemCnt;
    objrt::Ref<VantaEngine::GameObject> first = list.GetFirstItem();
    if (n < 1 || !Alive(first))
        return;
    objrt::Ref<Item> item = first->template GetComponent<Item>();
    if (!Alive(item))
        return;
    if (!list.m_loop && item->m_dataIndex >= list.m_dataCount - n)
        return;
    item->m_dataIndex += n;
    const Vector3 extents = WidgetMath::CalculateRelativeWidgetBounds(list.get_transform()).get_extents();
    if (list.m_loop)
        item->m_dataIndex = ListRecycling::Wrap(item->m_dataIndex, n);
    item->UpdateItem();
    objrt::Ref<VantaEngine::Transform> t = first->get_transform();
    t->set_localPosition(t->get_localPosition() + (list.m_listType == ListType::Vertical
                                                       ? Vector3(0.0f, -2.0f * extents.y, 0.0f)
                                                       : Vector3(2.0f * extents.x, 0.0f, 0.0f)));
    list.m_FirstItemName = ListRecycling::Wrap(list.m_FirstItemName + 1, n);
}

// The last item moves a pool back, in front of the first.
template <class List, class Item> void HitBottomOrRight(List& list)
{
    using Vector3 = VantaEngine::Vector3;
    const int32_t n = list.m_createdItemCnt;
    objrt::Ref<VantaEngine::GameObject> last = list.GetLastItem();
    if (n < 1 || !Alive(last))
        return;
    objrt::Ref<Item> item = last->template GetComponent<Item>();
    if (!Alive(item))
        return;
    if (!list.m_loop && item->m_dataIndex < n)
        return;
    const int32_t j = item->m_dataIndex - n;
    if (!(list.m_loop && j < 0))
        item->m_dataIndex = j;
    item->UpdateItem();
    const Vector3 extents = WidgetMath::CalculateRelativeWidgetBounds(list.get_transform()).get_extents();
    objrt::Ref<VantaEngine::Transform> t = last->get_transform();
    t->set_localPosition(t->get_localPosition() + (list.m_listType == ListType::Vertical
                                                       ? Vector3(0.0f, 2.0f * extents.y, 0.0f)
                                                       : Vector3(-2.0f * extents.x, 0.0f, 0.0f)));
    // Items keep the names "0" to n − 1 for life; the moved one is the new head.
    std::string name = last->get_name()->ToUtf8();
    list.m_FirstItemName = static_cast<int32_t>(std::strtol(name.c_str(), nullptr, 10));
}

// Once a frame while dragged: which way the list goes, and which end to recycle.
template <class List, class Item> void UpdateWhenDragging(List& list)
{
    using Vector3 = VantaEngine::Vector3;
    using Bounds = VantaEngine::Bounds;
    if (list.m_createdItemCnt < 1)
        return;
    objrt::Ref<VantaEngine::GameObject> first = list.GetFirstItem();
    objrt::Ref<VantaEngine::GameObject> last = list.GetLastItem();
    if (!Alive(first) || !Alive(last))
        return;
    objrt::Ref<VantaEngine::Transform> transform = list.get_transform();
    const Bounds firstBounds = WidgetMath::CalculateRelativeWidgetBounds(transform, first->get_transform());
    const Bounds lastBounds = WidgetMath::CalculateRelativeWidgetBounds(transform, last->get_transform());
    const Vector3 p = list.GetItemPosRelativeToClipping(first);
    const Vector3 moved = list.m_firstItemPos - p;
    const bool vertical = list.m_listType == ListType::Vertical;
    list.m_ListGoingUpOrLeft = vertical ? moved.y > 0.0f : moved.x > 0.0f;
    const float c = vertical ? p.y : p.x;
    const float s = vertical ? 2.0f * firstBounds.get_extents().y : 2.0f * lastBounds.get_extents().x;
    const float threshold = list.m_loop ? -s * 2.0f : -s;
    if (c <= threshold)
        HitTopOrLeft<List, Item>(list);
    else if (c > 0.0f)
        HitBottomOrRight<List, Item>(list);
    objrt::Ref<VantaEngine::GameObject> head = list.GetFirstItem();
    if (Alive(head))
        list.m_firstItemPos = list.GetItemPosRelativeToClipping(head);
}
} // namespace game::ring_list
