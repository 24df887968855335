#include "game/ui/lists/BaseUIList.h"
#include "game/ui/lists/RingListSteps.h"

#include "api/VantaObject.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/WidgetMath.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;

namespace
{
bool UIListExists(const Ref<VE::Object>& o)
{
    return VE::Object::op_Implicit(o);
}
}

void BaseUIList::ctor()
{
    VE::RiziBehaviour::ctor();
    m_createdItems = objrt::New<ListRecycling::Items>();
}

void BaseUIList::Awake()
{
    Init();
    if (UIListExists(m_listItemTemplate))
        m_listItemTemplate->SetActive(false);
    Ref<UIPanel> panel = ClipPanel();
    if (UIListExists(panel))
    {
        const VE::Vector4 clip = panel->get_clipRange();
        m_ClippingPos = Vector3(clip.x, clip.y, 0.0f);
        m_ClippingStartPos = m_ClippingPos;
        m_ClippingSize = Vector3(clip.z, clip.w, 0.0f);
    }
    m_firstItemPos = Vector3::get_zero();
    m_ListGoingUpOrLeft = true;
}

void BaseUIList::InitializeList(int32_t count)
{
    ring_list::Initialize(*this, count);
}

void BaseUIList::CreateList(int32_t createCount, int32_t dataCount, int32_t gapSize, ListType listType, bool loop)
{
    m_dataCount = std::max<int32_t>(0, dataCount);
    m_listType = listType;
    m_loop = loop;
    m_gapSize = static_cast<float>(gapSize);
    // A loop over no rows still builds one item (showing row 0).
    m_createdItemCnt = ListRecycling::PoolSize(createCount, m_dataCount, loop);
    InitializeList(m_createdItemCnt);
    if (UIListExists(m_listItemTemplate))
        m_TemplateBounds =
            WidgetMath::CalculateRelativeWidgetBounds(get_transform(), m_listItemTemplate->get_transform(), true);
    m_DataListSize = m_TemplateBounds.get_extents() * 2.0f * static_cast<float>(m_dataCount);
    m_InitBound = WidgetMath::CalculateRelativeWidgetBounds(get_transform());
    if (!UIListExists(m_panel))
        return;
    UpdatePanelSimBound(m_DataListSize);
    m_panel->m_ListSize = m_listType == ListType::Horizontal ? m_DataListSize.x : m_DataListSize.y;
    m_panel->UpdateScrollbars(false);
}

void BaseUIList::RefreshListContent(int32_t index)
{
    ring_list::RefreshContent<BaseUIList, BaseUIListItem>(*this, index);
}

void BaseUIList::UpdatePanelSimBound(Vector3 listSize)
{
    ring_list::SetSimulatedBounds(*this, listSize);
}

Ref<VE::GameObject> BaseUIList::GetItem(Ref<System::String> name)
{
    if (m_createdItemCnt < 1)
        return nullptr;
    Ref<VE::Transform> child = get_transform()->Find(name);
    return ring_list::Alive(child) ? child->get_gameObject() : Ref<VE::GameObject>(nullptr);
}

Ref<VE::GameObject> BaseUIList::ItemNamed(int32_t name)
{
    return ring_list::ItemNamed(*this, name);
}

Ref<VE::GameObject> BaseUIList::GetFirstItem()
{
    return ring_list::FirstItem(*this);
}

Ref<VE::GameObject> BaseUIList::GetLastItem()
{
    return ring_list::LastItem(*this);
}

Ref<UIPanel> BaseUIList::ClipPanel()
{
    return UIListExists(m_panel) ? m_panel->GetComponent<UIPanel>() : Ref<UIPanel>(nullptr);
}

void BaseUIList::UpdateClippingPos()
{
    Ref<UIPanel> panel = ClipPanel();
    if (!UIListExists(panel))
        return;
    const VE::Vector4 clip = panel->get_clipRange();
    m_ClippingPos = Vector3(clip.x, clip.y, 0.0f);
}

BaseUIList::Vector3 BaseUIList::GetItemPosRelativeToClipping(Ref<VE::GameObject> item)
{
    UpdateClippingPos();
    const Vector3 local = item->get_transform()->get_localPosition();
    if (m_listType == ListType::Vertical)
        return (m_ClippingPos - local) - m_ClippingStartPos;
    // Mirrored on x: the content dragged left by d moves the clip right by d, so the
    // first item at local x 0 gives −d, and pulling the content right past its start
    // gives a value above 0.
    return local - (m_ClippingPos - m_ClippingStartPos);
}

void BaseUIList::UpdateWhenListDragging()
{
    ring_list::UpdateWhenDragging<BaseUIList, BaseUIListItem>(*this);
}

void BaseUIList::OnListHitTopOrLeft()
{
    ring_list::HitTopOrLeft<BaseUIList, BaseUIListItem>(*this);
}

void BaseUIList::OnListHitBottomOrRight()
{
    ring_list::HitBottomOrRight<BaseUIList, BaseUIListItem>(*this);
}
}

#include "game/ui/lists/RingListRegistration.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::BaseUIListItem, "", "BaseUIListItem")
{
    using T = game::BaseUIListItem;
    game::RegisterRingListItem<T>(c);
}

OBJRT_REGISTER(game::BaseUIList, "", "BaseUIList")
{
    using T = game::BaseUIList;
    game::RegisterRingListFields<T>(c);
    c.Field("m_gapSize", &T::m_gapSize, Family | NotSerialized);
    game::RegisterRingListMethods<T>(c);
}
