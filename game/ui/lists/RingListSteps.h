#pragma once
// The per-frame steps of the lists that lay a ring of items one after the other by
// their measured bounds (BaseDynamicSizeList over the lists' panel, BaseUIList over
// MXDraggablePanel): watch the first item, move it to the far end when it left the
// window at the start, or the last one in front when room opens before the first.
// List and Item are the list class and its item component. Then the bodies of the
// lists' common base (RingList.h), which each list instantiates in its source file.
#include "api/VantaObject.h"
#include "game/ui/lists/ListRecycling.h"
#include "game/ui/lists/RingList.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/WidgetMath.h"

#include <cstdlib>
#include <string>

namespace game::ring_list
{
inline bool Alive(const objrt::Ref<VantaEngine::Object>& o)
{
    return VantaEngine::Object::op_Implicit(o);
}

// Places count items from the template one after the other, each filled before it is
// measured; items past the last one placed are deactivated.
template <class List> void Initialize(List& list, int32_t count)
{
    using Vector3 = VantaEngine::Vector3;
    objrt::Ref<VantaEngine::Transform> transform = list.get_transform();
    Vector3 offset = Vector3::get_zero();
    int32_t placed = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        objrt::Ref<VantaEngine::GameObject> item =
            ListRecycling::Place(transform, list.m_createdItems, list.m_listItemTemplate, i, offset);
        if (!Alive(item))
            break;
        ++placed;
        list.RefreshListContent(i);
        // Placed before its size is known, sized once its content is filled.
        const Vector3 extents =
            WidgetMath::CalculateRelativeWidgetBounds(transform, item->get_transform()).get_extents();
        if (list.m_listType == ListType::Horizontal)
            offset.x += 2.0f * extents.x;
        else
            offset.y -= 2.0f * extents.y;
    }
    ListRecycling::DeactivateFrom(list.m_createdItems, placed);
    list.m_createdItemCnt = placed;
    list.m_FirstItemName = 0;
}

// The item at a pool position gets the data and its row.
template <class List, class Item> void RefreshContent(List& list, int32_t index)
{
    objrt::Ref<VantaEngine::GameObject> go = ListRecycling::At(list.m_createdItems, index);
    if (!Alive(go))
        return;
    objrt::Ref<Item> item = go->template GetComponent<Item>();
    if (!Alive(item))
        return;
    item->SetData(list.m_data);
    item->InitItem(index);
}

// The panel's bounds as if every row of the data existed.
template <class List> void SetSimulatedBounds(List& list, VantaEngine::Vector3 listSize)
{
    using Vector3 = VantaEngine::Vector3;
    if (!Alive(list.m_panel))
        return;
    const Vector3 min = list.m_InitBound.get_min();
    const Vector3 max = list.m_InitBound.get_max();
    VantaEngine::Bounds b;
    if (list.m_listType == ListType::Vertical)
        b.SetMinMax(Vector3(min.x, max.y - listSize.y, min.z), max);
    else
        b.SetMinMax(min, Vector3(min.x + listSize.x, max.y, max.z));
    list.m_panel->set_bounds(b);
}

// The item named by its pool position ("0" to n − 1), or none.
template <class List> objrt::Ref<VantaEngine::GameObject> ItemNamed(List& list, int32_t name)
{
    if (list.m_createdItemCnt < 1)
        return nullptr;
    objrt::Ref<VantaEngine::Transform> child = list.get_transform()->Find(System::String::NewUtf8(std::to_string(name)));
    return Alive(child) ? child->get_gameObject() : objrt::Ref<VantaEngine::GameObject>(nullptr);
}

template <class List> objrt::Ref<VantaEngine::GameObject> FirstItem(List& list)
{
    return ItemNamed(list, list.m_FirstItemName);
}

template <class List> objrt::Ref<VantaEngine::GameObject> LastItem(List& list)
{
    if (list.m_createdItemCnt < 1)
        return nullptr;
    return ItemNamed(list, ListRecycling::Wrap(list.m_createdItemCnt + list.m_FirstItemName - 1, list.m_createdItemCnt));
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

namespace game
{
template <class S, class I, class P> void RingList<S, I, P>::StartWith(objrt::Ref<UIPanel> clip)
{
    Init();
    if (ring_list::Alive(m_listItemTemplate))
        m_listItemTemplate->SetActive(false);
    if (ring_list::Alive(clip))
    {
        const VantaEngine::Vector4 range = clip->get_clipRange();
        m_ClippingPos = Vector3(range.x, range.y, 0.0f);
        m_ClippingStartPos = m_ClippingPos;
        m_ClippingSize = Vector3(range.z, range.w, 0.0f);
    }
    m_firstItemPos = Vector3::get_zero();
    m_ListGoingUpOrLeft = true;
}

template <class S, class I, class P> void RingList<S, I, P>::MeasureAndSizePanel()
{
    if (ring_list::Alive(m_listItemTemplate))
        m_TemplateBounds =
            WidgetMath::CalculateRelativeWidgetBounds(get_transform(), m_listItemTemplate->get_transform(), true);
    m_DataListSize = m_TemplateBounds.get_extents() * 2.0f * static_cast<float>(m_dataCount);
    m_InitBound = WidgetMath::CalculateRelativeWidgetBounds(get_transform());
    if (!ring_list::Alive(m_panel))
        return;
    UpdatePanelSimBound(m_DataListSize);
    m_panel->m_ListSize = m_listType == ListType::Horizontal ? m_DataListSize.x : m_DataListSize.y;
    m_panel->UpdateScrollbars(false);
}

template <class S, class I, class P> void RingList<S, I, P>::InitializeList(int32_t count)
{
    ring_list::Initialize(self(), count);
}

template <class S, class I, class P> void RingList<S, I, P>::RefreshListContent(int32_t index)
{
    ring_list::RefreshContent<S, I>(self(), index);
}

template <class S, class I, class P> void RingList<S, I, P>::UpdatePanelSimBound(Vector3 listSize)
{
    ring_list::SetSimulatedBounds(self(), listSize);
}

template <class S, class I, class P>
objrt::Ref<VantaEngine::GameObject> RingList<S, I, P>::GetItem(objrt::Ref<System::String> name)
{
    if (m_createdItemCnt < 1)
        return nullptr;
    objrt::Ref<VantaEngine::Transform> child = get_transform()->Find(name);
    return ring_list::Alive(child) ? child->get_gameObject() : objrt::Ref<VantaEngine::GameObject>(nullptr);
}

template <class S, class I, class P> objrt::Ref<VantaEngine::GameObject> RingList<S, I, P>::ItemNamed(int32_t name)
{
    return ring_list::ItemNamed(self(), name);
}

template <class S, class I, class P> objrt::Ref<VantaEngine::GameObject> RingList<S, I, P>::GetFirstItem()
{
    return ring_list::FirstItem(self());
}

template <class S, class I, class P> objrt::Ref<VantaEngine::GameObject> RingList<S, I, P>::GetLastItem()
{
    return ring_list::LastItem(self());
}

template <class S, class I, class P> void RingList<S, I, P>::UpdateWhenListDragging()
{
    ring_list::UpdateWhenDragging<S, I>(self());
}

template <class S, class I, class P> void RingList<S, I, P>::OnListHitTopOrLeft()
{
    ring_list::HitTopOrLeft<S, I>(self());
}

template <class S, class I, class P> void RingList<S, I, P>::OnListHitBottomOrRight()
{
    ring_list::HitBottomOrRight<S, I>(self());
}
} // namespace game
