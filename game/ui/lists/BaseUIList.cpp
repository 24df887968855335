#include "game/ui/lists/BaseUIList.h"
#include "game/ui/lists/RingListSteps.h"

#include "api/VantaObject.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/WidgetMath.h"

namespace game
{
template class RingList<BaseUIList, BaseUIListItem, MXDraggablePanel>;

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
    CreatePool();
}

void BaseUIList::Awake()
{
    StartWith(ClipPanel());
}

void BaseUIList::CreateList(int32_t createCount, int32_t dataCount, int32_t gapSize, ListType listType, bool loop)
{
    m_dataCount = dataCount;
    m_listType = listType;
    m_loop = loop;
    m_gapSize = static_cast<float>(gapSize);
    // The counts as given: a loop over no rows still builds one item (showing row 0); a
    // negative count lays out no item.
    int32_t c = std::min(createCount, dataCount);
    if (loop && c < 3)
        ++c;
    m_createdItemCnt = c;
    InitializeList(m_createdItemCnt);
    MeasureAndSizePanel();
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
    game::RegisterRingListMethods<T>(c, Family);
}
