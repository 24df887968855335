/*
 * Drives the list classes from plain scene values: a list builds itself in Start, and a row or
 * cell fills itself when it is handed an index. In the lists m_entries is a count, while in the
 * text rows it is the data array received through SetData, which has to arrive before an index can
 * be shown. The text rows run the base step first and then show their entry, through one
 * UpdateItem for both set-up and recycling. The registrations at the end expose fields and methods
 * to the runtime by name.
 */
#include "game/ui/lists/ListSamples.h"

#include "game/ui/lists/ScrollIndicator.h"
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
    // The tint follows the parity of the index, so neighbours 4 and 5 differ: 4 takes m_evenColor,
    // 5 takes m_oddColor.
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
    // A null entry is tested for before ToString is called on it.
    m_label->set_text(entry ? entry->ToString() : System::String::NewUtf8(""));
}

void SampleGridList::Start()
{
    CreateList(m_createCount, m_entries, m_numItemPerRow, m_cellWidth, m_cellHeight, ListType::Vertical, false);
    // Clamped before the cast: a page count of −1 would otherwise become 4294967295 dots.
    if (VE::Object::op_Implicit(m_indicator))
        m_indicator->CreateScrollIndicator(static_cast<uint32_t>(std::max<int32_t>(0, m_pages)));
}

void SampleGridListItem::InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow,
                                  int32_t dataCount, int32_t widthGap, int32_t heightGap, ListType listType,
                                  bool loop)
{
    MultiDimensionListItem::InitItem(startPos, index, poolRows, itemsPerRow, dataCount, widthGap, heightGap,
                                     listType, loop);
    // Runs even when the base turned the set-up away for fewer than one cell per row, so the label
    // still gets its entry.
    UpdateItem(index);
}

void SampleGridListItem::UpdateItem(int32_t index)
{
    MultiDimensionListItem::UpdateItem(index);
    // The last grid row can reach past the data: 10 entries at 3 per row leave indices 10 and 11
    // without an entry, and those cells stop here.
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
    c.Method("InitItem", &T::InitItem, Public | Virtual);
}

OBJRT_REGISTER(game::SampleObjectListItem, "", "SampleObjectListItem")
{
    using T = game::SampleObjectListItem;
    c.Field("m_label", &T::m_label, Public);
    // Handed over at run time by SetData, so it is kept out of the serialized fields.
    c.Field("m_entries", &T::m_entries, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
}

OBJRT_REGISTER(game::SampleGridList, "", "SampleGridList")
{
    using T = game::SampleGridList;
    c.Field("m_entries", &T::m_entries, Public);
    c.Field("m_createCount", &T::m_createCount, Public);
    c.Field("m_cellWidth", &T::m_cellWidth, Public);
    c.Field("m_cellHeight", &T::m_cellHeight, Public);
    c.Field("m_indicator", &T::m_indicator, Public);
    c.Field("m_pages", &T::m_pages, Public);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
}

OBJRT_REGISTER(game::SampleGridListItem, "", "SampleGridListItem")
{
    using T = game::SampleGridListItem;
    c.Field("m_label", &T::m_label, Public);
    c.Field("m_entries", &T::m_entries, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
}
