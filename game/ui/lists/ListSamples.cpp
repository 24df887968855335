#include "game/ui/lists/ListSamples.h"

#include "game/widgets/UIWidget.h"

namespace game
{
namespace VE = VantaEngine;

void SampleDynamicSizeList::Start()
{
    CreateList(m_rows, m_entries, m_direction, false);
}

void SampleDynamicSizeListItem::InitItem(int32_t index)
{
    BaseDynamicSizeListItem::InitItem(index);
    objrt::Ref<UIWidget> widget = GetComponentInChildren<UIWidget>();
    if (VE::Object::op_Implicit(widget))
        widget->set_color(index % 2 == 0 ? m_evenColor : m_oddColor);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SampleDynamicSizeList, "", "SampleDynamicSizeList")
{
    using T = game::SampleDynamicSizeList;
    c.Field("m_entries", &T::m_entries, Public);
    c.Field("m_rows", &T::m_rows, Public);
    c.Field("m_direction", &T::m_direction, Public);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
}

OBJRT_REGISTER(game::SampleDynamicSizeListItem, "", "SampleDynamicSizeListItem")
{
    using T = game::SampleDynamicSizeListItem;
    c.Field("m_evenColor", &T::m_evenColor, Public);
    c.Field("m_oddColor", &T::m_oddColor, Public);
    c.Ctor(&T::ctor);
    c.Method("InitItem", &T::InitItem, Public);
}
