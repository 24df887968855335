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

objrt::Coro UIExpandListItem::ExpandItemCoroutine()
{
    co_yield nullptr;
}

objrt::Coro UIExpandListItem::CloseItemCoroutine()
{
    co_yield nullptr;
}

void UIExpandListItem::ItemStartResize(bool expand)
{
    if (!ExpandExists(m_List))
        return;
    Ref<UIExpandList> list = m_List->GetComponent<UIExpandList>();
    if (ExpandExists(list))
        list->OnItemStartResize(get_gameObject()->get_name(), expand);
}

// ---------------------------------------------------------------------------

void UIExpandList::ctor()
{
    BaseUIList::ctor();
    m_WaitingFramesCnt = kWaitingFrames;
}

Ref<UlviBase::Task> UIExpandList::OnItemStartResize(Ref<System::String> name, bool expand)
{
    ExpandableLists::Enqueue<UIExpandList, ResizeQueueEntry>(*this, name, expand);
    if (get_isResizing())
        return m_ResizingCoroutine;
    m_ResizingCoroutine = VantaExtensions::CoroutineExtensions::StartTask(this, StartResizeProcess());
    return m_ResizingCoroutine;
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
        if (!ExpandExists(m_ResizingItem))
            continue;
        m_preExtent =
            WidgetMath::CalculateRelativeWidgetBounds(get_transform(), m_ResizingItem->get_transform()).get_extents();
        Ref<UIExpandListItem> item = m_ResizingItem->GetComponent<UIExpandListItem>();
        if (ExpandExists(item))
            animation = VantaExtensions::CoroutineExtensions::StartTask(
                this, entry->m_Expand ? item->ExpandItemCoroutine() : item->CloseItemCoroutine());
    }
    Ref<UlviBase::Task> layout = VantaExtensions::CoroutineExtensions::StartTask(this, UpdateItemResizing(animation));
    while (layout->get_Running())
        co_yield nullptr;
}

void UIExpandList::PreItemResizing(bool expand)
{
    ExpandableLists::PreItemResizing(*this, expand);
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
        if (!animating)
            m_WaitingFramesLeft -= 1;
        UpdatePanelSimBound(m_DataListSize);
        if (ExpandExists(m_panel))
            m_panel->UpdateScrollbars(true);
        co_yield nullptr;
    }
}

void UIExpandList::UpdateItemResizing()
{
    ExpandableLists::MeasureResizingItem(*this);
}

void UIExpandList::UpdateItemPosition()
{
    ExpandableLists::LayOutRows(*this);
}
}

#include "api/CommonClasses.h"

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
    using T = game::UIExpandListItem;
    c.Ctor(&T::ctor);
    c.Method("ExpandItemCoroutine", &T::ExpandItemCoroutine, Public);
    c.Method("CloseItemCoroutine", &T::CloseItemCoroutine, Public);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("ItemStartResize", &T::ItemStartResize, Public);
}

OBJRT_REGISTER(game::UIExpandList, "", "UIExpandList")
{
    using T = game::UIExpandList;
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
