#include "game/ui/lists/ExpandableItemList.h"

#include "game/ui/Extensions.h"
#include "game/ui/lists/DraggablePanel.h"
#include "game/ui/lists/ExpandableLists.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;

objrt::Coro ExpandableListItem::ExpandItemCoroutine()
{
    co_yield nullptr;
}

objrt::Coro ExpandableListItem::CloseItemCoroutine()
{
    co_yield nullptr;
}

void ExpandableListItem::ItemStartResize(bool expand)
{
    if (!ExpandableLists::Alive(m_List))
        return;
    Ref<ExpandableItemList> list = m_List->GetComponent<ExpandableItemList>();
    if (ExpandableLists::Alive(list))
        list->OnItemStartResize(get_gameObject()->get_name(), expand);
}

void ExpandableItemList::ctor()
{
    BaseDynamicSizeList::ctor();
    m_WaitingFramesCnt = UIExpandList::kWaitingFrames;
}

Ref<UlviBase::Task> ExpandableItemList::OnItemStartResize(Ref<System::String> name, bool expand)
{
    ExpandableLists::Enqueue<ExpandableItemList, ResizeQueueEntry>(*this, name, expand);
    if (get_isResizing())
        return m_ResizingCoroutine;
    m_ResizingCoroutine = VantaExtensions::CoroutineExtensions::StartTask(this, StartResizeProcess());
    return m_ResizingCoroutine;
}

// One row at a time, each with its own layout loop; the queue is read again after each.
objrt::Coro ExpandableItemList::StartResizeProcess()
{
    while (m_ResizingQueue && m_ResizingQueue->get_Count() > 0)
    {
        Ref<ResizeQueueEntry> entry = m_ResizingQueue->Dequeue();
        m_ResizingItem = GetItem(entry->m_ItemName);
        PreItemResizing(entry->m_Expand);
        co_yield nullptr;
        if (!ExpandableLists::Alive(m_ResizingItem))
            continue;
        m_preExtent =
            WidgetMath::CalculateRelativeWidgetBounds(get_transform(), m_ResizingItem->get_transform()).get_extents();
        Ref<ExpandableListItem> item = m_ResizingItem->GetComponent<ExpandableListItem>();
        Ref<UlviBase::Task> animation = nullptr;
        if (ExpandableLists::Alive(item))
            animation = VantaExtensions::CoroutineExtensions::StartTask(
                this, entry->m_Expand ? item->ExpandItemCoroutine() : item->CloseItemCoroutine());
        Ref<UlviBase::Task> layout =
            VantaExtensions::CoroutineExtensions::StartTask(this, UpdateItemResizing(animation));
        while (layout->get_Running())
            co_yield nullptr;
        co_yield nullptr;
    }
}

void ExpandableItemList::PreItemResizing(bool expand)
{
    ExpandableLists::PreItemResizing(*this, expand);
}

objrt::Coro ExpandableItemList::UpdateItemResizing(Ref<UlviBase::Task> animation)
{
    while (true)
    {
        const bool animating = animation && animation->get_Running();
        if (!animating && m_WaitingFramesLeft < 1)
        {
            m_preExtent = Vector3::get_zero();
            co_return;
        }
        UpdateItemResizing();
        UpdateItemPosition();
        if (!animating)
            m_WaitingFramesLeft -= 1;
        UpdatePanelSimBound(m_DataListSize);
        if (ExpandableLists::Alive(m_panel))
            m_panel->UpdateScrollbars(true);
        co_yield nullptr;
    }
}

void ExpandableItemList::UpdateItemResizing()
{
    ExpandableLists::MeasureResizingItem(*this);
}

void ExpandableItemList::UpdateItemPosition()
{
    ExpandableLists::LayOutRows(*this);
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::ExpandableListItem, "", "ExpandableListItem")
{
    using T = game::ExpandableListItem;
    c.Ctor(&T::ctor);
    c.Method("ExpandItemCoroutine", &T::ExpandItemCoroutine, Public);
    c.Method("CloseItemCoroutine", &T::CloseItemCoroutine, Public);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("ItemStartResize", &T::ItemStartResize, Public);
}

OBJRT_REGISTER(game::ExpandableItemList, "", "ExpandableItemList")
{
    using T = game::ExpandableItemList;
    c.Field("m_ResizingItem", &T::m_ResizingItem, Private | NotSerialized);
    c.Field("m_preExtent", &T::m_preExtent, Private | NotSerialized);
    c.Field("m_WaitingFramesCnt", &T::m_WaitingFramesCnt, Private | NotSerialized);
    c.Field("m_WaitingFramesLeft", &T::m_WaitingFramesLeft, Private | NotSerialized);
    c.Field("m_ResizingCoroutine", &T::m_ResizingCoroutine, Private | NotSerialized);
    c.Field("m_ResizingQueue", &T::m_ResizingQueue, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("isResizing", &T::get_isResizing, nullptr, Public);
    c.Method("OnItemStartResize", &T::OnItemStartResize, Public);
    c.Method("StartResizeProcess", &T::StartResizeProcess, Private);
    c.Method("PreItemResizing", &T::PreItemResizing, Private);
    c.Method("UpdateItemPosition", &T::UpdateItemPosition, Private);
}
