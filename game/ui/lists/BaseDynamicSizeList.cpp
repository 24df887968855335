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

#include "game/ui/lists/RingListRegistration.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::BaseDynamicSizeListItem, "", "BaseDynamicSizeListItem")
{
    using T = game::BaseDynamicSizeListItem;
    game::RegisterRingListItem<T>(c);
}

OBJRT_REGISTER(game::BaseDynamicSizeList, "", "BaseDynamicSizeList")
{
    using T = game::BaseDynamicSizeList;
    game::RegisterRingListFields<T>(c);
    game::RegisterRingListMethods<T>(c);
}
