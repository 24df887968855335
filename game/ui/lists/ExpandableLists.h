#pragma once
// What the two expandable lists share (the one on the base UI list and the one on the
// dynamic-size list): the request queue, scrolling a row into the window before it
// opens, measuring the row being resized against the window and the simulated content
// size, and laying the rows out again in ring order. Each list runs its own resize
// process over these steps. Then the bodies of the rows' and lists' common bases
// (UIExpandList.h), which each list instantiates in its source file.
#include "api/VantaObject.h"
#include "game/ui/Extensions.h"
#include "game/ui/lists/UIExpandList.h"
#include "game/ui/lists/ListRecycling.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/WidgetMath.h"

#include <string>

namespace game::ExpandableLists
{
using VantaEngine::Vector3;
using objrt::Ref;
namespace VE = VantaEngine;

inline bool Alive(const Ref<VE::Object>& o)
{
    return VE::Object::op_Implicit(o);
}

// Queues (name, expand), preceded by a close of the row resized last when another row
// opens; the waiting frames start again.
template <class L, class Entry> void Enqueue(L& l, Ref<System::String> name, bool expand)
{
    if (!l.m_ResizingQueue)
        l.m_ResizingQueue = objrt::New<typename L::Queue>();
    if (expand && Alive(l.m_ResizingItem) &&
        objrt::ToUtf8(l.m_ResizingItem->get_name()) != (name ? objrt::ToUtf8(name) : std::string()))
        l.m_ResizingQueue->Enqueue(objrt::New<Entry>(l.m_ResizingItem->get_name(), false));
    l.m_ResizingQueue->Enqueue(objrt::New<Entry>(name, expand));
    l.m_WaitingFramesLeft = l.m_WaitingFramesCnt;
}

template <class L> void PreItemResizing(L& l, bool expand)
{
    if (!expand || !Alive(l.m_ResizingItem) || !Alive(l.m_panel))
        return;
    objrt::Ref<UIPanel> panel = l.m_panel->template GetComponent<UIPanel>();
    if (!Alive(panel))
        return;
    const VE::Vector4 clip = panel->get_clipRange();
    const Vector3 p = l.GetItemPosRelativeToClipping(l.m_ResizingItem);
    const Vector3 e = l.m_preExtent;
    if (l.m_listType == ListType::Vertical)
    {
        if (p.y < 0.0f)
            l.m_panel->MoveRelative(Vector3(0.0f, p.y, 0.0f));
        else if (p.y + 2.0f * e.y > clip.w)
            l.m_panel->MoveRelative(Vector3(0.0f, p.y + 2.0f * e.y - clip.w, 0.0f));
    }
    else if (p.x < 0.0f)
        l.m_panel->MoveRelative(Vector3(-p.x, 0.0f, 0.0f));
    else if (p.x + 2.0f * e.x > clip.z)
        l.m_panel->MoveRelative(Vector3(clip.z - p.x - 2.0f * e.x, 0.0f, 0.0f));
}

template <class L> void MeasureResizingItem(L& l)
{
    if (!Alive(l.m_ResizingItem))
        return;
    const VE::Bounds b = WidgetMath::CalculateRelativeWidgetBounds(l.get_transform(), l.m_ResizingItem->get_transform());
    const Vector3 p = l.GetItemPosRelativeToClipping(l.m_ResizingItem);
    const Vector3 x = b.get_extents();
    const Vector3 over = p + x * 2.0f - l.m_ClippingSize;
    if (Alive(l.m_panel))
    {
        if (l.m_listType == ListType::Horizontal && over.x > 0.0f)
            l.m_panel->MoveRelative(Vector3(-over.x, 0.0f, 0.0f));
        else if (l.m_listType == ListType::Vertical && over.y > 0.0f)
            l.m_panel->MoveRelative(Vector3(0.0f, over.y, 0.0f));
    }
    l.m_DataListSize = l.m_DataListSize + (x - l.m_preExtent) * 2.0f;
    if (Alive(l.m_panel))
        l.m_panel->m_ListSize = l.m_listType == ListType::Vertical ? l.m_DataListSize.y : l.m_DataListSize.x;
    l.m_preExtent = x;
}

template <class L> void LayOutRows(L& l)
{
    Ref<VE::GameObject> first = l.GetFirstItem();
    if (!Alive(first) || l.m_createdItemCnt < 1)
        return;
    Ref<VE::Transform> list = l.get_transform();
    const Vector3 start = first->get_transform()->get_localPosition();
    float x = start.x;
    float y = start.y;
    int32_t k = l.m_FirstItemName;
    for (int32_t i = 0; i < l.m_createdItemCnt; ++i)
    {
        Ref<VE::GameObject> row = l.GetItem(System::String::NewUtf8(std::to_string(k)));
        k = ListRecycling::Wrap(k + 1, l.m_createdItemCnt);
        if (!Alive(row))
            continue;
        Ref<VE::Transform> t = row->get_transform();
        t->set_parent(list);
        t->set_localPosition(Vector3(x, y, 0.0f));
        t->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
        const Vector3 e = WidgetMath::CalculateRelativeWidgetBounds(list, t).get_extents();
        if (l.m_listType == ListType::Horizontal)
            x += 2.0f * e.x;
        else
            y -= 2.0f * e.y;
    }
}
}

namespace game
{
template <class B, class L> objrt::Coro ExpandableRow<B, L>::ExpandItemCoroutine()
{
    co_yield nullptr;
}

template <class B, class L> objrt::Coro ExpandableRow<B, L>::CloseItemCoroutine()
{
    co_yield nullptr;
}

template <class B, class L> void ExpandableRow<B, L>::ItemStartResize(bool expand)
{
    if (!ExpandableLists::Alive(this->m_List))
        return;
    objrt::Ref<L> list = this->m_List->template GetComponent<L>();
    if (ExpandableLists::Alive(list))
        list->OnItemStartResize(this->get_gameObject()->get_name(), expand);
}

template <class B, class S>
objrt::Ref<UlviBase::Task> ExpandableRows<B, S>::OnItemStartResize(objrt::Ref<System::String> name, bool expand)
{
    S& self = static_cast<S&>(*this);
    ExpandableLists::Enqueue<S, ResizeQueueEntry>(self, name, expand);
    if (get_isResizing())
        return m_ResizingCoroutine;
    m_ResizingCoroutine = VantaExtensions::CoroutineExtensions::StartTask(this, self.StartResizeProcess());
    return m_ResizingCoroutine;
}

template <class B, class S> void ExpandableRows<B, S>::PreItemResizing(bool expand)
{
    ExpandableLists::PreItemResizing(static_cast<S&>(*this), expand);
}

template <class B, class S> void ExpandableRows<B, S>::UpdateItemResizing()
{
    ExpandableLists::MeasureResizingItem(static_cast<S&>(*this));
}

template <class B, class S> void ExpandableRows<B, S>::UpdateItemPosition()
{
    ExpandableLists::LayOutRows(static_cast<S&>(*this));
}
} // namespace game
