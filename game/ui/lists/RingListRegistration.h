#pragma once
// Registration the two ring lists (fixed-size and dynamic-size items) share: their items'
// fields and methods, the lists' fields up to the scrolling state, and the lists' methods,
// each in the order both classes register them.
#include "api/CommonClasses.h"
#include "objrt/register.h"

namespace game
{
template <class T, class C>
void RegisterRingListItem(C& c)
{
    using namespace objrt::attrs;
    c.Field("m_List", &T::m_List, Family);
    c.Field("m_dataIndex", &T::m_dataIndex, Public);
    c.Ctor(&T::ctor);
    c.Method("SetData", &T::SetData, Public);
    c.Method("InitItem", &T::InitItem, Public);
    c.Method("UpdateItem", &T::UpdateItem, Public);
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

template <class T, class C>
void RegisterRingListMethods(C& c)
{
    using namespace objrt::attrs;
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("SetData", &T::SetData, Public);
    c.Method("CreateList", &T::CreateList, Public);
    c.Method("InitializeList", &T::InitializeList, Public);
    c.Method("Init", &T::Init, Public);
    c.Method("RefreshListContent", &T::RefreshListContent, Public);
    c.Method("UpdateList", &T::UpdateList, Public);
    c.Method("UpdatePanelSimBound", &T::UpdatePanelSimBound, Public);
    c.Method("GetItem", &T::GetItem, Public);
    c.Method("GetFirstItem", &T::GetFirstItem, Public);
    c.Method("GetLastItem", &T::GetLastItem, Public);
    c.Method("GetItemPosRelativeToClipping", &T::GetItemPosRelativeToClipping, Public);
    c.Method("UpdateClippingPos", &T::UpdateClippingPos, Public);
    c.Method("OnListHitTopOrLeft", &T::OnListHitTopOrLeft, Public);
    c.Method("OnListHitBottomOrRight", &T::OnListHitBottomOrRight, Public);
}
}
