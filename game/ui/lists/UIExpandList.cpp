#include "game/ui/lists/UIExpandList.h"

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
    if (!m_ResizingQueue)
        m_ResizingQueue = objrt::New<Queue>();
    // Opening another row closes the row resized last first, open or not.
    if (expand && ExpandExists(m_ResizingItem) && objrt::ToUtf8(m_ResizingItem->get_name()) != (name ? objrt::ToUtf8(name) : std::string()))
        m_ResizingQueue->Enqueue(objrt::New<ResizeQueueEntry>(m_ResizingItem->get_name(), false));
    m_ResizingQueue->Enqueue(objrt::New<ResizeQueueEntry>(name, expand));
    m_WaitingFramesLeft = m_WaitingFramesCnt;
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
    if (!expand || !ExpandExists(m_ResizingItem) || !ExpandExists(m_panel))
        return;
    Ref<UIPanel> panel = m_panel->GetComponent<UIPanel>();
    if (!ExpandExists(panel))
        return;
    const VE::Vector4 clip = panel->get_clipRange();
    const Vector3 p = GetItemPosRelativeToClipping(m_ResizingItem);
    const Vector3 e = m_preExtent;
    if (m_listType == ListType::Vertical)
    {
        if (p.y < 0.0f)
            m_panel->MoveRelative(Vector3(0.0f, p.y, 0.0f));
        else if (p.y + 2.0f * e.y > clip.w)
            m_panel->MoveRelative(Vector3(0.0f, p.y + 2.0f * e.y - clip.w, 0.0f));
    }
    else if (p.x < 0.0f)
        m_panel->MoveRelative(Vector3(-p.x, 0.0f, 0.0f));
    else if (p.x + 2.0f * e.x > clip.z)
        m_panel->MoveRelative(Vector3(clip.z - p.x - 2.0f * e.x, 0.0f, 0.0f));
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
    if (!ExpandExists(m_ResizingItem))
        return;
    const VE::Bounds b = WidgetMath::CalculateRelativeWidgetBounds(get_transform(), m_ResizingItem->get_transform());
    const Vector3 p = GetItemPosRelativeToClipping(m_ResizingItem);
    const Vector3 x = b.get_extents();
    const Vector3 over = p + x * 2.0f - m_ClippingSize;
    if (ExpandExists(m_panel))
    {
        if (m_listType == ListType::Horizontal && over.x > 0.0f)
            m_panel->MoveRelative(Vector3(-over.x, 0.0f, 0.0f));
        else if (m_listType == ListType::Vertical && over.y > 0.0f)
            m_panel->MoveRelative(Vector3(0.0f, over.y, 0.0f));
    }
    m_DataListSize = m_DataListSize + (x - m_preExtent) * 2.0f;
    if (ExpandExists(m_panel))
        m_panel->m_ListSize = m_listType == ListType::Vertical ? m_DataListSize.y : m_DataListSize.x;
    m_preExtent = x;
}

void UIExpandList::UpdateItemPosition()
{
    Ref<VE::GameObject> first = GetFirstItem();
    if (!ExpandExists(first) || m_createdItemCnt < 1)
        return;
    Ref<VE::Transform> list = get_transform();
    const Vector3 start = first->get_transform()->get_localPosition();
    float x = start.x;
    float y = start.y;
    int32_t k = m_FirstItemName;
    for (int32_t i = 0; i < m_createdItemCnt; ++i)
    {
        Ref<VE::GameObject> row = GetItem(System::String::NewUtf8(std::to_string(k)));
        k = ListRecycling::Wrap(k + 1, m_createdItemCnt);
        if (!ExpandExists(row))
            continue;
        Ref<VE::Transform> t = row->get_transform();
        t->set_parent(list);
        t->set_localPosition(Vector3(x, y, 0.0f));
        t->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
        const Vector3 e = WidgetMath::CalculateRelativeWidgetBounds(list, t).get_extents();
        if (m_listType == ListType::Horizontal)
            x += 2.0f * e.x;
        else
            y -= 2.0f * e.y;
    }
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
