#include "game/ui/lists/ListSamples.h"

#include "game/widgets/UILabel.h"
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

void SampleObjectListItem::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                    int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    UpdateItem(index);
}

void SampleObjectListItem::UpdateItem(int32_t index)
{
    UIObjectListItem::UpdateItem(index);
    if (!VE::Object::op_Implicit(m_label) || !m_entries || index < 0 || index >= m_entries->Length())
        return;
    objrt::Ref<System::Object> entry = (*m_entries)[index];
    m_label->set_text(entry ? entry->ToString() : System::String::NewUtf8(""));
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

OBJRT_REGISTER(game::SampleObjectListItem, "", "SampleObjectListItem")
{
    using T = game::SampleObjectListItem;
    c.Field("m_label", &T::m_label, Public);
    c.Field("m_entries", &T::m_entries, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetData", &T::SetData, Public);
    c.Method("InitItem", &T::InitItem, Public);
    c.Method("UpdateItem", &T::UpdateItem, Public);
}
