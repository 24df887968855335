/*
 * Works through queued expand and close requests in a coroutine, finishing one row before taking
 * the next. For each row it scrolls, records the extent, starts the row's animation and then waits
 * on a second coroutine that measures and lays out every frame. The two coroutines share
 * m_ResizingItem, m_preExtent and m_WaitingFramesLeft, so only one layout loop may run at a time.
 */
#include "game/ui/lists/ExpandableItemList.h"

#include "game/ui/Extensions.h"
#include "game/ui/lists/DraggablePanel.h"
#include "game/ui/lists/ExpandableLists.h"

namespace game
{
template class ExpandableRow<BaseDynamicSizeListItem, ExpandableItemList>;
template class ExpandableRows<BaseDynamicSizeList, ExpandableItemList>;

namespace VE = VantaEngine;
using objrt::Ref;

void ExpandableItemList::ctor()
{
    BaseDynamicSizeList::ctor();
    StartWaiting();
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
        // The row may be gone after the yielded frame; its request is then dropped and the next
        // one taken.
        if (!ExpandableLists::Alive(m_ResizingItem))
            continue;
        // Baseline for the first measuring pass, which adds only twice the change in extent to
        // m_DataListSize: 50 growing to 80 adds 60.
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

objrt::Coro ExpandableItemList::UpdateItemResizing(Ref<UlviBase::Task> animation)
{
    while (true)
    {
        const bool animating = animation && animation->get_Running();
        // Layout outlasts the animation until the waiting frames are used up. Enqueue refills
        // them, so a request arriving meanwhile prolongs this loop.
        if (!animating && m_WaitingFramesLeft < 1)
        {
            m_preExtent = Vector3::get_zero();
            co_return;
        }
        // Measuring comes first because it updates the m_DataListSize passed to
        // UpdatePanelSimBound below.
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

}

#include "api/CommonClasses.h"
#include "game/ui/lists/RingListRegistration.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::ExpandableListItem, "", "ExpandableListItem")
{
    game::RegisterExpandableListItem<game::ExpandableListItem>(c);
}

OBJRT_REGISTER(game::ExpandableItemList, "", "ExpandableItemList")
{
    game::RegisterExpandableList<game::ExpandableItemList>(c);
}
