#include "game/ui/lists/BaseDynamicSizeList.h"
#include "game/ui/lists/RingListSteps.h"

#include "api/VantaObject.h"
#include "game/ui/lists/DraggablePanel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/WidgetMath.h"
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;

namespace
{
}

void BaseDynamicSizeList::ctor()
{
    VE::RiziBehaviour::ctor();
    m_createdItems = objrt::New<ListRecycling::Items>();
}

void BaseDynamicSizeList::Awake()
{
    Init();
    if (Alive(m_listItemTemplate))
        m_listItemTemplate->SetActive(false);
    Ref<UIPanel> panel = GetComponent<UIPanel>();
    if (Alive(panel))
    {
        const VE::Vector4 clip = panel->get_clipRange();
        m_ClippingPos = Vector3(clip.x, clip.y, 0.0f);
        m_ClippingStartPos = m_ClippingPos;
        m_ClippingSize = Vector3(clip.z, clip.w, 0.0f);
    }
    m_firstItemPos = Vector3::get_zero();
    m_ListGoingUpOrLeft = true;
}

void BaseDynamicSizeList::InitializeList(int32_t count)
{
    ring_list::Initialize(*this, count);
}

void BaseDynamicSizeList::CreateList(int32_t displayCount, int32_t dataCount, ListType listType, bool loop)
{
    m_dataCount = std::max<int32_t>(0, dataCount);
    m_listType = listType;
    m_loop = loop;
    // Nothing to show builds nothing, looping or not.
    m_createdItemCnt = m_dataCount > 0 ? ListRecycling::PoolSize(displayCount, m_dataCount, loop) : 0;
    InitializeList(m_createdItemCnt);
    if (Alive(m_listItemTemplate))
        m_TemplateBounds =
            WidgetMath::CalculateRelativeWidgetBounds(get_transform(), m_listItemTemplate->get_transform(), true);
    m_DataListSize = m_TemplateBounds.get_extents() * 2.0f * static_cast<float>(m_dataCount);
    m_InitBound = WidgetMath::CalculateRelativeWidgetBounds(get_transform());
    if (!Alive(m_panel))
        return;
    UpdatePanelSimBound(m_DataListSize);
    m_panel->m_ListSize = m_listType == ListType::Horizontal ? m_DataListSize.x : m_DataListSize.y;
    m_panel->UpdateScrollbars(false);
}

void BaseDynamicSizeList::RefreshListContent(int32_t index)
{
    ring_list::RefreshContent<BaseDynamicSizeList, BaseDynamicSizeListItem>(*this, index);
}

void BaseDynamicSizeList::UpdatePanelSimBound(Vector3 listSize)
{
    ring_list::SetSimulatedBounds(*this, listSize);
}

Ref<VE::GameObject> BaseDynamicSizeList::GetItem(Ref<System::String> name)
{
    if (m_createdItemCnt < 1)
        return nullptr;
    Ref<VE::Transform> child = get_transform()->Find(name);
    return ring_list::Alive(child) ? child->get_gameObject() : Ref<VE::GameObject>(nullptr);
}

Ref<VE::GameObject> BaseDynamicSizeList::ItemNamed(int32_t name)
{
    return ring_list::ItemNamed(*this, name);
}

Ref<VE::GameObject> BaseDynamicSizeList::GetFirstItem()
{
    return ring_list::FirstItem(*this);
}

Ref<VE::GameObject> BaseDynamicSizeList::GetLastItem()
{
    return ring_list::LastItem(*this);
}

void BaseDynamicSizeList::UpdateClippingPos()
{
    Ref<UIPanel> panel = GetComponent<UIPanel>();
    if (!Alive(panel))
        return;
    const VE::Vector4 clip = panel->get_clipRange();
    m_ClippingPos = Vector3(clip.x, clip.y, 0.0f);
}

BaseDynamicSizeList::Vector3 BaseDynamicSizeList::GetItemPosRelativeToClipping(Ref<VE::GameObject> item)
{
    UpdateClippingPos();
    const Vector3 local = item->get_transform()->get_localPosition();
    if (m_listType == ListType::Vertical)
        return (m_ClippingPos - local) - m_ClippingStartPos;
    return (local - m_ClippingPos) - m_ClippingStartPos;
}

void BaseDynamicSizeList::UpdateWhenListDragging()
{
    ring_list::UpdateWhenDragging<BaseDynamicSizeList, BaseDynamicSizeListItem>(*this);
}

void BaseDynamicSizeList::OnListHitTopOrLeft()
{
    ring_list::HitTopOrLeft<BaseDynamicSizeList, BaseDynamicSizeListItem>(*this);
}

void BaseDynamicSizeList::OnListHitBottomOrRight()
{
    ring_list::HitBottomOrRight<BaseDynamicSizeList, BaseDynamicSizeListItem>(*this);
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::BaseDynamicSizeListItem, "", "BaseDynamicSizeListItem")
{
    using T = game::BaseDynamicSizeListItem;
    c.Field("m_List", &T::m_List, Family);
    c.Field("m_dataIndex", &T::m_dataIndex, Public);
    c.Ctor(&T::ctor);
    c.Method("SetData", &T::SetData, Public);
    c.Method("InitItem", &T::InitItem, Public);
    c.Method("UpdateItem", &T::UpdateItem, Public);
}

OBJRT_REGISTER(game::BaseDynamicSizeList, "", "BaseDynamicSizeList")
{
    using T = game::BaseDynamicSizeList;
    c.Field("m_listItemTemplate", &T::m_listItemTemplate, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_panel", &T::m_panel, Family);
    c.Attr<VantaEngine::SerializeField>();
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
