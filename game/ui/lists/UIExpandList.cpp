/*
 * Runs the queued open and close requests of an expandable list and keeps its layout in step while
 * rows change size. StartResizeProcess takes the requests one by one, starts each row's animation,
 * then starts the UpdateItemResizing coroutine and waits for it. That coroutine lays the rows out
 * again every frame until the animation has ended and the waiting frames are used up. Both work on
 * m_ResizingItem, m_preExtent and m_WaitingFramesLeft.
 */
#include "game/ui/lists/UIExpandList.h"

#include "game/ui/lists/ExpandableLists.h"

#include "api/VantaObject.h"
#include "game/ui/Extensions.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/WidgetMath.h"

#include <string>

namespace game
{
// The header declares these two instantiations extern, so they must stand in exactly one source
// file, with the bodies from ExpandableLists.h in view.
template class ExpandableRow<BaseUIListItem, UIExpandList>;
template class ExpandableRows<BaseUIList, UIExpandList>;

namespace VE = VantaEngine;
using objrt::Ref;
using VE::Vector3;

namespace
{
bool ExpandExists(const Ref<VE::Object>& o)
{
    return VE::Object::op_Implicit(o);
}
}

// ---------------------------------------------------------------------------

void UIExpandList::ctor()
{
    BaseUIList::ctor();
    StartWaiting();
}

objrt::Coro UIExpandList::StartResizeProcess()
{
    Ref<UlviBase::Task> animation = nullptr;
    while (m_ResizingQueue && m_ResizingQueue->get_Count() > 0)
    {
        Ref<ResizeQueueEntry> entry = m_ResizingQueue->Dequeue();
        m_ResizingItem = GetItem(entry->m_ItemName);
        PreItemResizing(entry->m_Expand);
        co_yield nullptr;
        // Tested after the yield, as the row may have gone during that frame; the request is then
        // dropped and the next one taken.
        if (!ExpandExists(m_ResizingItem))
            continue;
        // Half the row's size, measured before its animation starts to change it.
        m_preExtent =
            WidgetMath::CalculateRelativeWidgetBounds(get_transform(), m_ResizingItem->get_transform()).get_extents();
        Ref<UIExpandListItem> item = m_ResizingItem->GetComponent<UIExpandListItem>();
        if (ExpandExists(item))
            animation = VantaExtensions::CoroutineExtensions::StartTask(
                this, entry->m_Expand ? item->ExpandItemCoroutine() : item->CloseItemCoroutine());
    }
    // Gets the task started last, or null if no row was animated; with null only the waiting
    // frames are run down.
    Ref<UlviBase::Task> layout = VantaExtensions::CoroutineExtensions::StartTask(this, UpdateItemResizing(animation));
    while (layout->get_Running())
        co_yield nullptr;
}

objrt::Coro UIExpandList::UpdateItemResizing(Ref<UlviBase::Task> animation)
{
    while (true)
    {
        const bool animating = animation && animation->get_Running();
        if (!animating && m_WaitingFramesLeft < 1)
        {
            m_preExtent = Vector3::get_zero();
            if (ExpandExists(m_panel))
            {
                m_panel->RestrictWithinBounds(false);
                m_panel->UpdateScrollbars(true);
            }
            co_return;
        }
        UpdateItemResizing();
        UpdateItemPosition();
        // The countdown starts once the animation has ended: with 3 frames left, three more
        // layouts run and the next pass finishes.
        if (!animating)
            m_WaitingFramesLeft -= 1;
        UpdatePanelSimBound(m_DataListSize);
        if (ExpandExists(m_panel))
            m_panel->UpdateScrollbars(true);
        co_yield nullptr;
    }
}

}

#include "api/CommonClasses.h"
#include "game/ui/lists/RingListRegistration.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::ResizeQueueEntry, "", "ResizeQueueEntry")
{
    using T = game::ResizeQueueEntry;
    c.Field("m_ItemName", &T::m_ItemName, Public);
    c.Field("m_Expand", &T::m_Expand, Public);
    c.Ctor(static_cast<void (T::*)()>(&T::ctor));
    c.Ctor(static_cast<void (T::*)(objrt::Ref<System::String>, bool)>(&T::ctor));
}

OBJRT_REGISTER(game::UIExpandListItem, "", "UIExpandListItem")
{
    game::RegisterExpandableListItem<game::UIExpandListItem>(c);
}

OBJRT_REGISTER(game::UIExpandList, "", "UIExpandList")
{
    game::RegisterExpandableList<game::UIExpandList>(c);
}
