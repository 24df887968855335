/*
 * Arranges child transforms by a fixed cell size or by measured size, and registers both
 * components with the object runtime. Before Start, Reposition only sets repositionNow; afterwards
 * it lays out at once, and the per-frame method turns a set flag into one more call. The table's
 * layout empties its cached child list, refills it through get_children, measures and places the
 * cells, adjusts the enclosing panel and invokes the callback last. The table's reset is a
 * separate path that relies on SetDefaultValues having recorded the starting state.
 */
#include "game/widgets/UIGrid.h"

#include "api/GameObject.h"
#include "api/values/Geometry.h"
#include "game/widgets/SpringPanel.h"
#include "game/widgets/UIDraggablePanel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/WidgetMath.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/text.h"

#include <vector>
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using VE::Bounds;
using VE::Transform;
using VE::Vector3;

namespace
{

// Orders by culture rules, not by character code. Both transforms are dereferenced, so the layouts
// filter their entries with Alive before sorting.
int32_t CompareNames(const Ref<Transform>& a, const Ref<Transform>& b)
{
    Ref<System::String> an = a->get_name();
    Ref<System::String> bn = b->get_name();
    return objrt::text::CompareCulture(an.Get(), bn.Get());
}
}

void UIGrid::ctor()
{
    VE::RiziBehaviour::ctor();
    cellWidth = 200.0f;
    cellHeight = 200.0f;
    hideInactive = true;
}

// The sorted layout calls CompareNames directly, so a change made only here would not alter its
// order.
int32_t UIGrid::SortByName(Ref<Transform> a, Ref<Transform> b)
{
    return CompareNames(a, b);
}

void UIGrid::Start()
{
    mStarted = true;
    Reposition();
}

void UIGrid::Update()
{
    if (repositionNow)
    {
        // Cleared first, so that a request raised while the layout runs survives until the next
        // Update.
        repositionNow = false;
        Reposition();
    }
}

void UIGrid::Reposition()
{
    if (!mStarted)
    {
        // Start's own layout does not clear this, so after an early request the first Update lays
        // out again.
        repositionNow = true;
        return;
    }
    Ref<Transform> myTrans = get_transform();
    int32_t x = 0;
    int32_t y = 0;
    // x counts cells within the current line and y counts finished lines; both carry over from
    // child to child. A skipped child returns before the count, so it leaves no gap.
    auto place = [&](const Ref<Transform>& t) {
        // A child transform always has its game object.
        if (hideInactive && !t->get_gameObject()->get_activeInHierarchy())
            return;
        const float depth = t->get_localPosition().z;
        const float fx = static_cast<float>(x);
        const float fy = static_cast<float>(y);
        // Vertical swaps the roles: x runs down a column and y picks the column. With maxPerLine 3
        // and cells of 10 by 20, the sixth placed child has x 2 and y 1, giving (20, -20) in rows
        // and (10, -40) in columns.
        t->set_localPosition(arrangement == Arrangement::Horizontal ? Vector3(cellWidth * fx, -cellHeight * fy, depth)
                                                                    : Vector3(cellWidth * fy, -cellHeight * fx, depth));
        // The increment has to stay left of the &&: tested second, it would be skipped when
        // maxPerLine is 0 or less, and all children would land on the first cell.
        if (++x >= maxPerLine && maxPerLine > 0)
        {
            x = 0;
            ++y;
        }
    };
    const int32_t count = myTrans->get_childCount();
    if (sorted)
    {
        Ref<UITable::Transforms> list = objrt::New<UITable::Transforms>();
        for (int32_t i = 0; i < count; ++i)
        {
            Ref<Transform> t = myTrans->GetChild(i);
            if (Alive(t) && (!hideInactive || WidgetTools::GetActive(t->get_gameObject())))
                list->Add(t);
        }
        list->SortWith([](Ref<Transform> a, Ref<Transform> b) { return CompareNames(a, b); });
        for (int32_t i = 0, n = list->get_Count(); i < n; ++i)
            place(list->get_Item(i));
    }
    else
    {
        for (int32_t i = 0; i < count; ++i)
            place(myTrans->GetChild(i));
    }
    Ref<UIDraggablePanel> drag = WidgetTools::FindInParents<UIDraggablePanel>(get_gameObject());
    if (Alive(drag))
        drag->UpdateScrollbars(true);
}

// ---------------------------------------------------------------------------

void UITable::ctor()
{
    VE::RiziBehaviour::ctor();
    hideInactive = true;
    // get_children and Reposition use the list without a null check, so it has to exist from
    // construction.
    mChildren = objrt::New<Transforms>();
}

int32_t UITable::SortByName(Ref<Transform> a, Ref<Transform> b)
{
    return CompareNames(a, b);
}

// Returns the cached list itself, not a copy, so a caller that keeps it sees the next layout empty
// and refill it. Changes to sorted or hideInactive show only after that; an empty list is
// collected anew on each call.
Ref<UITable::Transforms> UITable::get_children()
{
    if (mChildren->get_Count() == 0)
    {
        Ref<Transform> myTrans = get_transform();
        for (int32_t i = 0, n = myTrans->get_childCount(); i < n; ++i)
        {
            Ref<Transform> child = myTrans->GetChild(i);
            if (Alive(child) && Alive(child->get_gameObject()) &&
                (!hideInactive || WidgetTools::GetActive(child->get_gameObject())))
                mChildren->Add(child);
        }
        if (sorted)
            mChildren->SortWith([](Ref<Transform> a, Ref<Transform> b) { return CompareNames(a, b); });
    }
    return mChildren;
}

// Needs two passes, because a column's width and a line's height are known only once their cells
// have all been measured.
void UITable::RepositionVariableSize(Ref<Transforms> children)
{
    const int32_t n = children->get_Count();
    const int32_t perLine = columns > 0 ? columns : n;
    // The extra entry holds a partly filled last line: 5 children in 2 columns give 5 / 2 + 1 = 3.
    // An exact multiple leaves one entry unused.
    const int32_t lines = columns > 0 ? n / columns + 1 : 1;
    std::vector<Bounds> cells(static_cast<size_t>(n));
    std::vector<Bounds> colBounds(static_cast<size_t>(perLine));
    std::vector<Bounds> lineBounds(static_cast<size_t>(lines));
    int32_t x = 0;
    int32_t y = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<Transform> t = children->get_Item(i);
        Bounds b = WidgetMath::CalculateRelativeWidgetBounds(t, t);
        const Vector3 s = t->get_localScale();
        // The bounds are relative to the child itself, so its own scale is applied here to get
        // sizes in the parent's units.
        b.set_min(Vector3::Scale(b.get_min(), s));
        b.set_max(Vector3::Scale(b.get_max(), s));
        cells[static_cast<size_t>(i)] = b;
        colBounds[static_cast<size_t>(x)].Encapsulate(b);
        lineBounds[static_cast<size_t>(y)].Encapsulate(b);
        if (++x >= columns && columns > 0)
        {
            x = 0;
            ++y;
        }
    }
    x = 0;
    y = 0;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<Transform> t = children->get_Item(i);
        const Bounds& b = cells[static_cast<size_t>(i)];
        const Bounds& cb = colBounds[static_cast<size_t>(x)];
        const Bounds& lb = lineBounds[static_cast<size_t>(y)];
        Vector3 pos = t->get_localPosition();
        const Vector3 bmin = b.get_min(), bmax = b.get_max(), ext = b.get_extents(), ctr = b.get_center();
        // ext.x - ctr.x equals -bmin.x, so the cell's own left edge cancels out and a column's
        // cells share one x. For a first column from -10 to 10 with padding 1 it is 0 + 10 + 1 =
        // 11.
        pos.x = xOffset + ext.x - ctr.x;
        pos.x += bmin.x - cb.get_min().x + padding.x;
        // Downwards, a cell of height 10 centred on its origin, in a first line of height 30 with
        // padding 2, gets (10 - 30) / 2 - 2 = -12 here and -5 - 12 = -17 as its y.
        const float centre = (bmax.y - bmin.y - lb.get_max().y + lb.get_min().y) * 0.5f - padding.y;
        if (direction == Direction::Down)
            pos.y = -yOffset - ext.y - ctr.y + centre;
        else
            pos.y = yOffset + ext.y - ctr.y + centre;
        t->set_localPosition(pos);
        xOffset += cb.get_max().x - cb.get_min().x + padding.x * 2.0f;
        if (++x >= columns && columns > 0)
        {
            x = 0;
            ++y;
            xOffset = 0.0f;
            // lb was bound before y moved on, so this adds the height of the line just finished.
            yOffset += lb.get_size().y + padding.y * 2.0f;
        }
    }
}

void UITable::Reposition()
{
    if (!mStarted)
    {
        repositionNow = true;
        return;
    }
    // Without this, get_children would return the previous layout's list and miss added, removed
    // or toggled children.
    mChildren->Clear();
    Ref<Transforms> list = get_children();
    if (list->get_Count() > 0)
        RepositionVariableSize(list);
    // Start may have found both; the draggable panel then takes precedence and mPanel is not used.
    if (Alive(mDrag))
    {
        mDrag->UpdateScrollbars(true);
        mDrag->RestrictWithinBounds(true);
    }
    else if (Alive(mPanel))
        mPanel->ConstrainTargetToBounds(get_transform(), true);
    // Invoked even when there were no children to place. A handler that sets repositionNow gets
    // its layout in a later LateUpdate.
    if (onReposition)
        onReposition->Invoke();
}

void UITable::Awake()
{
    SetDefaultValues();
}

void UITable::SetDefaultValues()
{
    // Only the first call records, so later calls cannot overwrite the starting state with a
    // scrolled one.
    if (m_isDefaultValueSet)
        return;
    m_startPos = get_transform()->get_localPosition();
    Ref<UIPanel> panel = GetComponent<UIPanel>();
    if (Alive(panel))
        m_startClipping = panel->get_clipRange();
    m_isDefaultValueSet = true;
}

void UITable::ResetPosition()
{
    // Looks on this object only, unlike mPanel, which is searched through the parents. Without a
    // panel here the position is not restored either.
    Ref<UIPanel> panel = GetComponent<UIPanel>();
    if (!Alive(panel))
        return;
    panel->set_clipRange(m_startClipping);
    get_transform()->set_localPosition(m_startPos);
    Ref<SpringPanel> sp = GetComponent<SpringPanel>();
    if (Alive(sp))
        sp->set_enabled(false);
}

void UITable::Start()
{
    mStarted = true;
    // Read only at this point: switching keepWithinPanel on later does not start a search.
    if (keepWithinPanel)
    {
        mPanel = WidgetTools::FindInParents<UIPanel>(get_gameObject());
        mDrag = WidgetTools::FindInParents<UIDraggablePanel>(get_gameObject());
    }
    Reposition();
}

void UITable::LateUpdate()
{
    if (repositionNow)
    {
        repositionNow = false;
        Reposition();
    }
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIGrid::Arrangement, "", "Arrangement")
{
    c.Nested<game::UIGrid>();
    // These numbers repeat the enum values in the header and have to change together with them.
    c.Enum({{"Horizontal", 0}, {"Vertical", 1}});
}

OBJRT_REGISTER(game::UIGrid, "", "UIGrid")
{
    using T = game::UIGrid;
    c.Field("arrangement", &T::arrangement, Public);
    c.Field("maxPerLine", &T::maxPerLine, Public);
    c.Field("cellWidth", &T::cellWidth, Public);
    c.Field("cellHeight", &T::cellHeight, Public);
    c.Field("repositionNow", &T::repositionNow, Public);
    c.Field("sorted", &T::sorted, Public);
    c.Field("hideInactive", &T::hideInactive, Public);
    c.Field("mStarted", &T::mStarted, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("Reposition", &T::Reposition, Public);
    c.Method("SortByName", &T::SortByName, Public);
}

OBJRT_REGISTER(game::UITableOnReposition, "", "OnReposition")
{
    c.Nested<game::UITable>();
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(game::UITable::Direction, "", "Direction")
{
    c.Nested<game::UITable>();
    c.Enum({{"Down", 0}, {"Up", 1}});
}

OBJRT_REGISTER(game::UITable, "", "UITable")
{
    using T = game::UITable;
    c.Field("columns", &T::columns, Public);
    c.Field("direction", &T::direction, Public);
    c.Field("padding", &T::padding, Public);
    c.Field("sorted", &T::sorted, Public);
    c.Field("hideInactive", &T::hideInactive, Public);
    c.Field("repositionNow", &T::repositionNow, Public);
    c.Field("keepWithinPanel", &T::keepWithinPanel, Public);
    c.Field("onReposition", &T::onReposition, Public | NotSerialized);
    c.Field("mPanel", &T::mPanel, Private | NotSerialized);
    c.Field("mDrag", &T::mDrag, Private | NotSerialized);
    c.Field("mStarted", &T::mStarted, Private | NotSerialized);
    c.Field("mChildren", &T::mChildren, Private | NotSerialized);
    c.Field("m_isDefaultValueSet", &T::m_isDefaultValueSet, Family | NotSerialized);
    c.Field("m_startClipping", &T::m_startClipping, Family | NotSerialized);
    c.Field("m_startPos", &T::m_startPos, Family | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("children", &T::get_children, nullptr, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("LateUpdate", &T::LateUpdate, Private);
    c.Method("Reposition", &T::Reposition, Public);
    c.Method("RepositionVariableSize", &T::RepositionVariableSize, Private);
    c.Method("ResetPosition", &T::ResetPosition, Public);
    c.Method("SetDefaultValues", &T::SetDefaultValues, Public);
    c.Method("SortByName", &T::SortByName, Public);
}
