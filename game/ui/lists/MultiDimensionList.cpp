/*
 * Lays out a pool of cells as a grid and keeps reusing them while the content moves. CreateList
 * stores the settings, InitializeList places and fills the cells, and the positions of the first
 * and last cell then become the window in m_boundPos. SwitchItemPosProcess fetches that window
 * from the list and runs CheckPosition every frame; a cell outside it jumps by the whole pool and
 * shows its new index through UpdateItem. The window is therefore valid only for the layout it was
 * taken from, and has to be taken again after cells are placed anew.
 */
#include "game/ui/lists/MultiDimensionList.h"

#include "api/VantaObject.h"
#include "api/YieldInstructions.h"
#include "game/base/D.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/widgets/SpringPanel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/WidgetMath.h"
#include "game/widgets/WidgetTools.h"

#include <cmath>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using VE::Vector3;
using VE::Vector4;

namespace
{
bool GridExists(const Ref<VE::Object>& o)
{
    return VE::Object::op_Implicit(o);
}

// Rounds up, so a partly filled row counts: 10 entries at 4 per row give (10 + 3) / 4 = 3. Values
// below 1 give 0 and never divide.
int32_t GridCeilDiv(int32_t a, int32_t b)
{
    return b < 1 || a < 1 ? 0 : (a + b - 1) / b;
}

void WarnNoColumns()
{
    D::Warn(System::String::NewUtf8("MultiDimensionList needs at least one item per row"), false);
}
}

void MultiDimensionList::ctor()
{
    UIObjectList::ctor();
    m_heightGap = 100;
    m_widthGap = 100;
    m_numItemPerRow = 1;
    m_visibleRow = 1;
}

int32_t MultiDimensionList::Rows()
{
    return GridCeilDiv(m_dataCount, m_numItemPerRow);
}

// itemsPerRow has to equal m_numItemPerRow: placement uses the argument, while Rows and the cells'
// set-up read the field. m_visibleRow has to match the pool's rows too, as a recycled cell jumps
// by m_visibleRow × m_numItemPerRow indices.
void MultiDimensionList::CreateList(int32_t createCount, int32_t dataCount, int32_t itemsPerRow, int32_t widthGap,
                                    int32_t heightGap, ListType listType, bool loop)
{
    m_listType = listType;
    m_widthGap = widthGap;
    m_heightGap = heightGap;
    m_dataCount = std::max<int32_t>(0, dataCount);
    m_loop = loop;
    m_size = widthGap;
    // For example, 12 cells wanted over 5 entries make a pool of 5.
    m_createdItemCnt = ListRecycling::PoolSize(createCount, m_dataCount, loop);
    InitializeList(m_createdItemCnt, itemsPerRow);
    // Measured once a build, not at every refill: the template's box (inactive widgets
    // too), the size all the data rows would take, and, with a draggable panel, the box
    // of everything laid out under the grid.
    if (GridExists(m_listItemTemplate))
        m_TemplateBounds =
            WidgetMath::CalculateRelativeWidgetBounds(get_transform(), m_listItemTemplate->get_transform(), true);
    // Extents are half sizes, hence the doubling: a template 50 high with 3 data rows gives 150.
    m_DataListSize = m_TemplateBounds.get_extents() * 2.0f *
                     static_cast<float>(GridCeilDiv(m_dataCount, itemsPerRow));
    if (GridExists(m_panel))
        m_InitBound = WidgetMath::CalculateRelativeWidgetBounds(get_transform(), get_transform());
    // Tested after InitializeList, which lowers the count to the cells really placed. With 12
    // cells in 3 columns at a pitch of 100, the corners lie at m_startPos and 300 below it.
    if (m_createdItemCnt >= 2)
    {
        (*m_boundPos)[0] = m_startPos + m_createdItems->get_Item(0)->get_transform()->get_localPosition();
        (*m_boundPos)[1] =
            m_startPos + m_createdItems->get_Item(m_createdItemCnt - 1)->get_transform()->get_localPosition();
    }
    if (GridExists(m_panel))
    {
        Ref<UIPanel> panel = m_panel->GetComponent<UIPanel>();
        const float height = GridExists(panel) ? panel->get_clipRange().w : 0.0f;
        // Counted in rows and may be fractional: a clip 450 high at a pitch of 100 shows 4.5.
        if (GridExists(panel))
            m_maxOnScreen =
                m_heightGap != 0 && std::isfinite(height) ? height / static_cast<float>(m_heightGap) : 0.0f;
    }
}

// Each pass places cell i and then works out where cell i + 1 goes. With p = 3 and pitches of 100,
// i = 2 gives q = 1, so cell 3 starts a new row at (0, −100). The drop is applied only when q
// changes, once per row.
void MultiDimensionList::InitializeList(int32_t count, int32_t p)
{
    float x = 0.0f;
    float y = 0.0f;
    int32_t r = 0;
    int32_t placed = 0;
    // The cells' parent, asked for once rather than at every cell.
    const Ref<VE::Transform> self = get_transform();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<VE::GameObject> item = ListRecycling::Place(self, m_createdItems, m_listItemTemplate, i,
                                                        Vector3(x, y, 0.0f), NamesCellsByPosition());
        if (!GridExists(item))
            break;
        ++placed;
        // Comes after Place, because the cell is looked up in the pool by its index.
        RefreshListContent(i);
        if (p >= 1)
        {
            const int32_t q = (i + 1) / p;
            x = static_cast<float>(m_widthGap) * static_cast<float>((i + 1) % p);
            if (q != r)
            {
                r = q;
                y -= RowOffsetBefore(q);
                y -= static_cast<float>(m_heightGap);
            }
        }
        else
        {
            // Without cells per row the cells form a single line, spaced by their own measured
            // size, so this has to follow the filling of the cell.
            const VE::Bounds b = WidgetMath::CalculateRelativeWidgetBounds(self, item->get_transform());
            if (m_listType == ListType::Horizontal)
                x += b.get_size().x;
            else
                y -= b.get_size().y;
        }
    }
    ListRecycling::DeactivateFrom(m_createdItems, placed);
    m_createdItemCnt = std::min(m_createdItemCnt, placed);
    m_FirstItemName = 0;
}

void MultiDimensionList::RefreshListContent(int32_t index)
{
    Ref<VE::GameObject> go = ListRecycling::At(m_createdItems, index);
    Ref<MultiDimensionListItem> item =
        GridExists(go) ? go->GetComponent<MultiDimensionListItem>() : Ref<MultiDimensionListItem>(nullptr);
    RefreshItem(index, item);
}

void MultiDimensionList::RefreshItem(int32_t index, const Ref<MultiDimensionListItem>& item)
{
    if (!GridExists(item))
        return;
    // Data goes first, since a cell may read its entry while InitItem runs.
    item->SetData(m_data);
    item->InitItem(m_startPos, index, m_visibleRow, m_numItemPerRow, m_dataCount, m_widthGap, m_heightGap,
                   m_listType, m_loop);
}

Vector3 MultiDimensionList::GetEndPos()
{
    Vector3 end = m_startPos;
    // Raises the content by the rows that don't fit: 10 rows with 4.5 on screen at a pitch of 100
    // give 550.
    end.y += static_cast<float>(m_heightGap) * (static_cast<float>(Rows()) - m_maxOnScreen);
    return end;
}

void MultiDimensionList::ScrollToEnd()
{
    Ref<UIPanel> panel = GetComponent<UIPanel>();
    if (!GridExists(panel) || static_cast<float>(m_createdItemCnt) <= m_maxOnScreen)
        return;
    const float d = static_cast<float>(m_heightGap) * (static_cast<float>(Rows()) - m_maxOnScreen);
    const Vector4 c = m_startClipping;
    // The clip goes down by as much as the content goes up, so the view stays where it is on
    // screen. Starting from m_startClipping keeps repeated calls from adding up.
    panel->set_clipRange(Vector4(c.x, c.y - d, c.z, c.w));
    get_transform()->set_localPosition(GetEndPos());
    Ref<SpringPanel> spring = GetComponent<SpringPanel>();
    // A spring still running could pull the panel away from the end position.
    if (GridExists(spring))
        spring->set_enabled(false);
}

int32_t MultiDimensionList::GetRowCount()
{
    return Rows();
}

// ---------------------------------------------------------------------------

void MultiDimensionListItem::InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow,
                                      int32_t dataCount, int32_t widthGap, int32_t heightGap, ListType listType,
                                      bool loop)
{
    // Every row rule divides by the cells per row: a prefab's 0 leaves the cell as it is.
    if (itemsPerRow < 1)
    {
        WarnNoColumns();
        return;
    }
    m_dataIndex = index;
    m_realCol = m_createdCol = itemsPerRow;
    m_realRow = GridCeilDiv(dataCount, itemsPerRow);
    m_createdRow = poolRows;
    m_currentRow = index / itemsPerRow;
    m_listType = listType;
    // The pitch along the scroll direction, which CheckPosition uses for its jump.
    m_itemSize = listType == ListType::Vertical ? heightGap : widthGap;
    UIObjectListItem::InitItem(startPos, index, itemsPerRow * poolRows, dataCount, m_itemSize, listType, loop);
}

void MultiDimensionListItem::UpdateItem(int32_t index)
{
    UIObjectListItem::UpdateItem(index);
    m_dataIndex = index;
    m_currentRow = m_realCol >= 1 ? index / m_realCol : 0;
    // Tests m_currentIndex, not the argument, so a caller has to store the new index first.
    setEmpty(m_currentIndex >= m_totalRealItem);
}

void MultiDimensionListItem::setEmpty(bool empty)
{
    const float s = empty ? 0.000001f : 1.0f;
    get_transform()->set_localScale(Vector3(s, s, s));
}

// Makes at most one jump per call. With 4 pooled rows of 3 cells, a pitch of 100 and a window from
// 0 to −300, content dragged up by 150 puts cell 1 at 150, above the top limit of 100. It moves
// down 400 to −250 and becomes index 13, in row 4. The limits lie one jump apart, so a cell that
// has just crossed one doesn't jump straight back.
bool MultiDimensionListItem::CheckPosition()
{
    const int32_t R = m_createdRow;
    const int32_t C = m_createdCol;
    if (m_realCol < 1 || R < 1 || C < 1)
        return true;
    Ref<VE::Transform> t = get_transform();
    Ref<VE::Transform> parent = t->get_parent();
    const Vector3 p = GridExists(parent) ? parent->get_localPosition() : Vector3::get_zero();
    Vector3 local = t->get_localPosition();
    const float s = static_cast<float>(m_itemSize);
    const Vector3 b0 = (*m_boundPos)[0];
    const Vector3 b1 = (*m_boundPos)[1];
    const int32_t block = R * C;
    const bool vertical = m_listType == ListType::Vertical;
    // A horizontal grid mirrors the vertical rule on x: the pool spans C columns, and
    // a cell left of the window jumps right by them.
    const float r = vertical ? p.y + local.y : -(p.x + local.x);
    // An infinite position would pass a limit test on every check and jump without end.
    if (!std::isfinite(r))
        return true;
    const float shift = s * static_cast<float>(vertical ? R : C);
    const float top = vertical ? b0.y + s : -b0.x + s;
    const float bottom = vertical ? b1.y : -b1.x;
    int32_t i = m_currentIndex;
    float moved = 0.0f;
    // Without a loop, cells in the first R rows stay put, as the jump would make their index
    // negative.
    if (r < bottom && (m_currentRow >= R || m_loop))
    {
        i -= block;
        moved = shift;
        if (m_loop && i < 0)
            i += block;
    }
    else if (r > top && (m_currentRow < m_realRow - R || m_loop))
    {
        // Compares rows, not entries: with 10 data rows and 4 pooled, row 5 may still jump to row
        // 9, the last. Cells there without an entry are shrunk by UpdateItem.
        i += block;
        moved = -shift;
        // Wraps within one pool block: 5 + 12 = 17 gives 5 again, so the cell moves but keeps its
        // index.
        if (m_loop)
            i = ListRecycling::Wrap(i, block);
    }
    else
        return true;
    if (vertical)
        local.y += moved;
    else
        local.x -= moved;
    t->set_localPosition(local);
    m_currentIndex = i;
    m_currentRow = i / m_realCol;
    UpdateItem(i);
    return true;
}

objrt::Coro MultiDimensionListItem::SwitchItemPosProcess()
{
    Ref<UIObjectList> list = WidgetTools::FindInParents<UIObjectList>(get_gameObject());
    if (GridExists(list))
        m_boundPos = list->get_getBoundPos();
    // One wait object serves all frames, sparing an allocation per frame.
    if (!m_endOfFrame)
        m_endOfFrame = objrt::New<VE::WaitForEndOfFrame>();
    while (true)
    {
        CheckPosition();
        co_yield m_endOfFrame;
    }
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::ListType, "", "ListType")
{
    c.Enum({{"Horizontal", 0}, {"Vertical", 1}});
}

OBJRT_REGISTER(game::MultiDimensionList, "", "MultiDimensionList")
{
    using T = game::MultiDimensionList;
    using L = game::ListType;
    c.Field("m_heightGap", &T::m_heightGap, Family);
    c.Field("m_widthGap", &T::m_widthGap, Family);
    c.Field("m_numItemPerRow", &T::m_numItemPerRow, Public);
    c.Field("m_visibleRow", &T::m_visibleRow, Public);
    c.Ctor(&T::ctor);
    c.Method("CreateList",
             static_cast<void (T::*)(int32_t, int32_t, int32_t, int32_t, int32_t, L, bool)>(&T::CreateList), Public | Virtual);
    c.Method("OnEnable", &T::OnEnable, Public | Virtual);
    c.Method("OnDisable", &T::OnDisable, Public | Virtual);
}

OBJRT_REGISTER(game::MultiDimensionListItem, "", "MultiDimensionListItem")
{
    using T = game::MultiDimensionListItem;
    using L = game::ListType;
    using V = VantaEngine::Vector3;
    c.Field("m_currentRow", &T::m_currentRow, Public);
    c.Field("m_currentCol", &T::m_currentCol, Public);
    c.Field("m_realRow", &T::m_realRow, Public);
    c.Field("m_realCol", &T::m_realCol, Public);
    c.Field("m_createdRow", &T::m_createdRow, Private);
    c.Field("m_createdCol", &T::m_createdCol, Private);
    c.Field("m_extendedRealItemCount", &T::m_extendedRealItemCount, Private);
    c.Ctor(&T::ctor);
    // The header's using-declaration makes InitItem overloaded, so the cast names the grid's own
    // form.
    c.Method("InitItem",
             static_cast<void (T::*)(V, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, L, bool)>(&T::InitItem),
             Public | Virtual);
    c.Method("setEmpty", &T::setEmpty, Public);
    c.Method("SwitchItemPosProcess", &T::SwitchItemPosProcess, Family | Virtual);
}
