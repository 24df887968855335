#pragma once
// Registration the two ring lists (fixed-size and dynamic-size items) share: their items'
// fields and methods, the lists' fields up to the scrolling state, and the lists' methods,
// each in the order both classes register them; and the same for the expandable lists on
// them.
#include "api/CommonClasses.h"
#include "objrt/register.h"

namespace game
{
// A method of T's plain base (RingList.h) as a method of T, which is how T registers it.
template <class T, class R, class B, class... A> constexpr auto Own(R (B::*method)(A...))
{
    return static_cast<R (T::*)(A...)>(method);
}

template <class T, class C>
void RegisterRingListItem(C& c)
{
    using namespace objrt::attrs;
    c.Field("m_List", &T::m_List, Family);
    c.Field("m_dataIndex", &T::m_dataIndex, Public);
    c.Ctor(&T::ctor);
    c.Method("SetData", Own<T>(&T::SetData), Public | Virtual);
    c.Method("InitItem", Own<T>(&T::InitItem), Public | Virtual);
    c.Method("UpdateItem", Own<T>(&T::UpdateItem), Public | Virtual);
}

template <class T, class C>
void RegisterRingListFields(C& c)
{
    using namespace objrt::attrs;
    c.Field("m_listItemTemplate", &T::m_listItemTemplate, Family);
    c.template Attr<VantaEngine::SerializeField>();
    c.Field("m_panel", &T::m_panel, Family);
    c.template Attr<VantaEngine::SerializeField>();
    c.Field("m_listType", &T::m_listType, Family);
    c.Field("m_size", &T::m_size, Family);
    c.Field("m_createdItemCnt", &T::m_createdItemCnt, Family);
    c.Field("m_dataCount", &T::m_dataCount, Family);
    c.Field("m_createdItems", &T::m_createdItems, Family | NotSerialized);
    c.Field("m_data", &T::m_data, Private | NotSerialized);
    c.Field("m_loop", &T::m_loop, Private);
    c.Field("m_FirstItemName", &T::m_FirstItemName, Family | NotSerialized);
    c.Field("m_ClippingPos", &T::m_ClippingPos, Family | NotSerialized);
    c.Field("m_ClippingSize", &T::m_ClippingSize, Family | NotSerialized);
    c.Field("m_ClippingStartPos", &T::m_ClippingStartPos, Family | NotSerialized);
    c.Field("m_TemplateBounds", &T::m_TemplateBounds, Family | NotSerialized);
    c.Field("m_DataListSize", &T::m_DataListSize, Family | NotSerialized);
    c.Field("m_InitBound", &T::m_InitBound, Private | NotSerialized);
    c.Field("m_firstItemPos", &T::m_firstItemPos, Private | NotSerialized);
    c.Field("m_ListGoingUpOrLeft", &T::m_ListGoingUpOrLeft, Family | NotSerialized);
}

// `updateListAccess`: the access of UpdateList, protected on the fixed-size ring list.
template <class T, class C>
void RegisterRingListMethods(C& c, uint16_t updateListAccess = objrt::attrs::Public)
{
    using namespace objrt::attrs;
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Update", Own<T>(&T::Update), Private);
    c.Method("SetData", Own<T>(&T::SetData), Public);
    c.Method("CreateList", &T::CreateList, Public);
    c.Method("InitializeList", Own<T>(&T::InitializeList), Public);
    c.Method("Init", Own<T>(&T::Init), Public | Virtual);
    c.Method("RefreshListContent", Own<T>(&T::RefreshListContent), Public | Virtual);
    c.Method("UpdateList", Own<T>(&T::UpdateList), updateListAccess | Virtual);
    c.Method("UpdatePanelSimBound", Own<T>(&T::UpdatePanelSimBound), Public);
    c.Method("GetItem", Own<T>(&T::GetItem), Public);
    c.Method("GetFirstItem", Own<T>(&T::GetFirstItem), Public);
    c.Method("GetLastItem", Own<T>(&T::GetLastItem), Public);
    c.Method("GetItemPosRelativeToClipping", &T::GetItemPosRelativeToClipping, Public);
    c.Method("UpdateClippingPos", &T::UpdateClippingPos, Public);
    c.Method("OnListHitTopOrLeft", Own<T>(&T::OnListHitTopOrLeft), Public);
    c.Method("OnListHitBottomOrRight", Own<T>(&T::OnListHitBottomOrRight), Public);
}

// The expandable lists' items and lists (on either ring list): the items' methods, and the
// lists' resize state and methods, each in the order both classes register them.
template <class T, class C>
void RegisterExpandableListItem(C& c)
{
    using namespace objrt::attrs;
    c.Ctor(&T::ctor);
    c.Method("ExpandItemCoroutine", Own<T>(&T::ExpandItemCoroutine), Public | Virtual);
    c.Method("CloseItemCoroutine", Own<T>(&T::CloseItemCoroutine), Public | Virtual);
    c.Method("Start", Own<T>(&T::Start), Private);
    c.Method("Update", Own<T>(&T::Update), Private);
    c.Method("ItemStartResize", Own<T>(&T::ItemStartResize), Public);
}

template <class T, class C>
void RegisterExpandableList(C& c)
{
    using namespace objrt::attrs;
    c.Field("m_ResizingItem", &T::m_ResizingItem, Private | NotSerialized);
    c.Field("m_preExtent", &T::m_preExtent, Private | NotSerialized);
    c.Field("m_WaitingFramesCnt", &T::m_WaitingFramesCnt, Private | NotSerialized);
    c.Field("m_WaitingFramesLeft", &T::m_WaitingFramesLeft, Private | NotSerialized);
    c.Field("m_ResizingCoroutine", &T::m_ResizingCoroutine, Private | NotSerialized);
    c.Field("m_ResizingQueue", &T::m_ResizingQueue, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("isResizing", Own<T>(&T::get_isResizing), nullptr, Public);
    c.Method("OnItemStartResize", Own<T>(&T::OnItemStartResize), Public);
    c.Method("StartResizeProcess", &T::StartResizeProcess, Private);
    c.Method("PreItemResizing", Own<T>(&T::PreItemResizing), Private);
    c.Method("UpdateItemPosition", Own<T>(&T::UpdateItemPosition), Private);
}
}
