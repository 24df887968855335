/*
 * Computes the sizes of row, column and grid layout groups and places their children, then
 * registers these classes with the object runtime. A rebuild needs its passes in order: the
 * horizontal input pass collects the participating children into m_RectChildren and stores width
 * totals, horizontal placement uses them, and the vertical passes then do the same for height
 * against the settled width. Child sizes come from LayoutSizes, which settles competing layout
 * elements by priority. The totals kept by SetLayoutInputForAxis link input to placement, and
 * SetChildAlongAxis records a child in m_Tracker before moving it. Setters and lifecycle events
 * only queue a rebuild; they place nothing themselves.
 */
#include "api/ui/LayoutGroups.h"

#include "api/GameObject.h"
#include "api/CommonClasses.h"
#include "api/TypedComponentLookup.h"
#include "api/ui/ComponentQueries.h"
#include "api/values/Mathf.h"
#include "objrt/register.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace VantaEngine::UI
{
namespace
{
using ComponentList = ComponentListPool::ComponentList;

// Lower bound when below it, else upper bound when above it, else the value: the lower
// bound wins when the bounds cross.
float ClampLowWins(float value, float low, float high)
{
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

// Whole-number clamp that also copes with an empty grid: there the upper bound is 0 while the
// lower is 1, and a value of 1 or more falls through to the second test and gives 0.
int32_t ClampInt(int32_t value, int32_t low, int32_t high)
{
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

// ceil(count / divisor) of whole numbers, with a small tolerance for the fixed counts.
int32_t CeilDiv(int32_t count, int32_t divisor, float tolerance)
{
    // The tolerance absorbs float error that would push an exact quotient up a line. With 0.001, 6
    // / 3 becomes 1.999 and still gives 2, while 7 / 3 becomes about 2.332 and gives 3.
    return Mathf::CeilToInt(static_cast<float>(count) / static_cast<float>(divisor) - tolerance);
}

// The three layout sizes of a child along an axis in one walk over its components, by
// the layout utility's rules: per size, the values of 0 and above from enabled elements,
// the highest priority winning and the largest value within it; min defaults to 0,
// preferred is at least min, flexible defaults to 0.
struct PropertyPick
{
    // Holds the default until an offer is accepted, so a size that no element supplies ends up as
    // the value the pick was created with.
    float best;
    int32_t priority = INT_MIN;
    void Offer(float value, int32_t elementPriority)
    {
        // The negated comparison turns away NaN as well as negative values. A negative size
        // therefore means "no opinion" and leaves the choice to other elements, even ones of lower
        // priority.
        if (elementPriority < priority || !(value >= 0.0f))
            return;
        // A higher priority replaces the result even with a smaller value. Offers of 80 at
        // priority 0, 50 at priority 1 and 60 at priority 1 give 80, then 50, then 60.
        if (elementPriority > priority)
        {
            best = value;
            priority = elementPriority;
        }
        else if (value > best)
            best = value;
    }
};

// Results go out through the three references, which are zeroed first so that a null rect or one
// without layout elements reads as size 0. The axis is 0 for width and anything else for height.
void LayoutSizes(objrt::Ref<RectTransform> rect, int32_t axis, float& min, float& preferred, float& flexible)
{
    min = preferred = flexible = 0.0f;
    if (!rect)
        return;
    PropertyPick minPick{0.0f}, preferredPick{0.0f}, flexiblePick{0.0f};
    // Reading the component list requires an open scope. During a rebuild the list already queried
    // for this rect is shared, so asking again for each axis and pass costs no new component
    // query.
    detail::LayoutComponents::Scope scope;
    const detail::LayoutComponents::Range range = detail::LayoutComponents::Of(rect);
    for (int32_t i = range.begin; i < range.end; ++i)
    {
        if (!(detail::LayoutComponents::RolesAt(i) & detail::kLayoutElement))
            continue;
        // Both states are checked at the time of use because the shared list may be older than a
        // destruction or a disable that happened during the same rebuild.
        if (!detail::LayoutComponents::AliveAt(i) || detail::LayoutComponents::DisabledAt(i))
            continue;
        objrt::Ref<ILayoutElement> held = detail::AsInterface<ILayoutElement>(detail::LayoutComponents::At(i));
        ILayoutElement* element = held.Get(); // the interface view, found once for the seven reads
        // Priority is read once and applies to all three sizes of the element, yet each size is
        // settled on its own: one element may win min while another wins preferred.
        const int32_t priority = element->get_layoutPriority();
        minPick.Offer(axis == 0 ? element->get_minWidth() : element->get_minHeight(), priority);
        preferredPick.Offer(axis == 0 ? element->get_preferredWidth() : element->get_preferredHeight(), priority);
        flexiblePick.Offer(axis == 0 ? element->get_flexibleWidth() : element->get_flexibleHeight(), priority);
    }
    min = minPick.best;
    // Min and preferred can come from different elements, so preferred may be the smaller one.
    // With min 80 and preferred 50, preferred is reported as 80.
    preferred = std::max(minPick.best, preferredPick.best);
    flexible = flexiblePick.best;
}

// The first component implementing ILayoutIgnorer, enabled or not.
objrt::Ref<ILayoutIgnorer> FirstIgnorer(objrt::Ref<RectTransform> rect)
{
    // The scope must stay open until the interface has been fetched, since the indices in the
    // range refer to the list it keeps.
    detail::LayoutComponents::Scope scope;
    const detail::LayoutComponents::Range range = detail::LayoutComponents::Of(rect);
    for (int32_t i = range.begin; i < range.end; ++i)
        if (detail::LayoutComponents::RolesAt(i) & detail::kLayoutIgnorer)
            if (detail::LayoutComponents::AliveAt(i))
                return detail::AsInterface<ILayoutIgnorer>(detail::LayoutComponents::At(i));
    return nullptr;
}
} // namespace

// ---- LayoutGroup ----

void LayoutGroup::ctor()
{
    // Fields get their defaults before the base constructor runs, so code reached from there finds
    // a padding object and a child list. The check after it restores the padding should it have
    // become null, because the size calculations use it without a null test.
    m_Padding = objrt::New<RectOffset>();
    m_ChildAlignment = TextAnchor::UpperLeft;
    m_RectChildren = objrt::New<RectList>();
    UIBehaviour::ctor();
    if (!m_Padding)
        m_Padding = objrt::New<RectOffset>();
}

void LayoutGroup::set_padding(objrt::Ref<RectOffset> value)
{
    SetProperty(m_Padding, value);
}

void LayoutGroup::set_childAlignment(TextAnchor value)
{
    SetProperty(m_ChildAlignment, value);
}

objrt::Ref<RectTransform> LayoutGroup::get_rectTransform()
{
    // Looked up on first use and again whenever the cached reference tests as null, so callers
    // should go through this getter and not read m_Rect.
    if (!m_Rect)
        m_Rect = GetComponent<RectTransform>();
    return m_Rect;
}

// Has to run before any other pass, as it is the one place where m_RectChildren is filled.
// Children keep their transform order, which becomes their order on screen, and the list stays
// fixed until the next run.
void LayoutGroup::CalculateLayoutInputHorizontal()
{
    // Emptied before the null check, so a group without a rect transform ends up with no children
    // to place and not with those of an earlier rebuild.
    m_RectChildren->Clear();
    objrt::Ref<RectTransform> rect = get_rectTransform();
    if (!rect)
        return;
    for (int32_t i = 0; i < rect->get_childCount(); ++i)
    {
        objrt::Ref<Transform> childTransform = rect->GetChild(i);
        // A child whose transform is not a RectTransform has no rectangle to size and is left out.
        objrt::Ref<RectTransform> child = childTransform ? childTransform.As<RectTransform>() : nullptr;
        if (!child)
            continue;
        objrt::Ref<ILayoutIgnorer> ignorer = FirstIgnorer(child);
        // Inactive children take up no room and leave no gap. Only the first living ignorer is
        // asked, so a second one that answers true has no effect if the first answers false.
        if (!child->get_gameObject()->get_activeInHierarchy() || (ignorer && ignorer->get_ignoreLayout()))
            continue;
        m_RectChildren->Add(child);
    }
    // Lets go of the children driven by the previous rebuild, including those that have since left
    // the group. The placement passes add the current ones again, so this must come before them.
    m_Tracker.Clear();
}

// Returns the distance from the left or top edge at which content of the given size starts, with
// the leftover space shared out by the child alignment. The size passed in must exclude padding,
// since padding is added here.
float LayoutGroup::GetStartOffset(int32_t axis, float requiredSpaceWithoutPadding)
{
    const float requiredSpace =
        requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? m_Padding->get_horizontal() : m_Padding->get_vertical());
    const Rect rect = get_rectTransform()->get_rect();
    const float available = axis == 0 ? rect.get_width() : rect.get_height();
    // Negative when the content is too large. A centred block then sticks out equally on both
    // sides of the padded area, and a right- or bottom-aligned one sticks out at the left or top.
    const float surplus = available - requiredSpace;
    const int32_t alignment = static_cast<int32_t>(m_ChildAlignment);
    // Relies on the anchors being numbered row by row, three to a row: the remainder gives the
    // column and the quotient the row, as factors 0, 0.5 or 1. For width 200, left and right
    // padding 10, content 100 and alignment 4, the surplus is 80, the factor 0.5 and the offset 10
    // + 40 = 50.
    const float factor = axis == 0 ? 0.5f * static_cast<float>(alignment % 3) : 0.5f * static_cast<float>(alignment / 3);
    return static_cast<float>(axis == 0 ? m_Padding->get_left() : m_Padding->get_top()) + surplus * factor;
}

// Stores the totals of one axis and leaves the other untouched. Placement reads them back, as does
// a parent group that measures this group as a layout element.
void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int32_t axis)
{
    (axis == 0 ? m_TotalMinSize.x : m_TotalMinSize.y) = totalMin;
    (axis == 0 ? m_TotalPreferredSize.x : m_TotalPreferredSize.y) = totalPreferred;
    (axis == 0 ? m_TotalFlexibleSize.x : m_TotalFlexibleSize.y) = totalFlexible;
}

void LayoutGroup::SetChildAlongAxis(objrt::Ref<RectTransform> rect, int32_t axis, float pos, float size)
{
    if (!rect)
        return;
    // The mask names the properties this group controls on the child and is the same one the grid
    // uses, so both places must change together.
    m_Tracker.Add(this, rect, static_cast<DrivenTransformProperties>(16134));
    // Measuring from the left and top edges makes positions grow rightwards and downwards, which
    // is why callers simply add sizes to a running position.
    rect->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

void LayoutGroup::SetDirty()
{
    // An inactive group queues nothing; OnEnable marks it when it comes back, so changes made in
    // the meantime are picked up then.
    if (!IsActive())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

// Looks just one level up: a layout group on a grandparent does not count. Without a parent the
// group is a root.
bool LayoutGroup::get_isRootLayoutGroup()
{
    objrt::Ref<Transform> parent = get_transform()->get_parent();
    if (!parent)
        return true;
    objrt::Ref<ComponentList> list = ComponentListPool::Get();
    detail::CollectComponents<ILayoutGroup>(parent->get_gameObject(), list);
    // The count is read before the list goes back to the pool, since after the release it may be
    // reused by others.
    const bool root = list->get_Count() == 0;
    ComponentListPool::Release(list);
    return root;
}

void LayoutGroup::OnEnable()
{
    UIBehaviour::OnEnable();
    SetDirty();
}

void LayoutGroup::OnDisable()
{
    // Releases the children first, so they are no longer held by a group that has stopped laying
    // them out.
    m_Tracker.Clear();
    // Marks directly and not through SetDirty, whose IsActive test could drop the request just
    // when the surrounding layout has to adapt to this group dropping out.
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    UIBehaviour::OnDisable();
}

void LayoutGroup::OnRectTransformDimensionsChange()
{
    UIBehaviour::OnRectTransformDimensionsChange();
    // A nested group usually gets its size from the parent group during a rebuild, so marking it
    // for every such resize would queue work that the running rebuild is already doing.
    if (get_isRootLayoutGroup())
        SetDirty();
}

// ---- HorizontalOrVerticalLayoutGroup ----

void HorizontalOrVerticalLayoutGroup::ctor()
{
    // Without changed settings, children sit edge to edge and stretch to share spare room on both
    // axes.
    m_Spacing = 0.0f;
    m_ChildForceExpandWidth = true;
    m_ChildForceExpandHeight = true;
    LayoutGroup::ctor();
}

void HorizontalOrVerticalLayoutGroup::set_childForceExpandWidth(bool value)
{
    // SetProperty works on a local copy, which is then written back. The field still holds the old
    // value while SetProperty runs, so nothing called from inside it may rely on the new one.
    bool current = m_ChildForceExpandWidth;
    SetProperty(current, value);
    m_ChildForceExpandWidth = current;
}

void HorizontalOrVerticalLayoutGroup::set_childForceExpandHeight(bool value)
{
    bool current = m_ChildForceExpandHeight;
    SetProperty(current, value);
    m_ChildForceExpandHeight = current;
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(objrt::Ref<RectTransform> child, int32_t axis, float& min,
                                                 float& preferred, float& flexible)
{
    // Both the input and the placement pass measure children through here, so the flexible total
    // and the shares later handed out follow the same rule.
    LayoutSizes(child, axis, min, preferred, flexible);
    if (axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight)
        flexible = std::max(flexible, 1.0f);
}

// Works out this group's own min, preferred and flexible size on one axis from its children. Along
// the stacking direction sizes add up; across it the largest child decides.
void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int32_t axis, bool isVertical)
{
    const float combinedPadding =
        static_cast<float>(axis == 0 ? m_Padding->get_horizontal() : m_Padding->get_vertical());
    float totalMin = combinedPadding;
    float totalPreferred = combinedPadding;
    float totalFlexible = 0.0f;
    // True when the axis runs across the stacking direction: width for a vertical group, height
    // for a horizontal one.
    const bool alongOtherAxis = isVertical != (axis == 1);
    const int32_t count = m_RectChildren->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        float min, preferred, flexible;
        ChildSizes(m_RectChildren->get_Item(i), axis, min, preferred, flexible);
        if (alongOtherAxis)
        {
            // Padding is added to each child before comparing because the running total already
            // contains it. With no children the result is the padding alone.
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        }
        else
        {
            totalMin += min + m_Spacing;
            totalPreferred += preferred + m_Spacing;
            totalFlexible += flexible;
        }
    }
    if (!alongOtherAxis && count > 0)
    {
        // The loop adds a gap after every child, so the last one is taken off again. Padding 20,
        // spacing 5 and mins of 30 and 40 give 20 + 35 + 45 - 5 = 95. With no children no gap was
        // added and none may be removed.
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Gives each child its position and size on one axis. CalcAlongAxis must have stored the totals
// for the same axis in this rebuild, or the shares would be worked out from old numbers.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int32_t axis, bool isVertical)
{
    const Rect rect = get_rectTransform()->get_rect();
    const float size = axis == 0 ? rect.get_width() : rect.get_height();
    const bool alongOtherAxis = isVertical != (axis == 1);
    const int32_t count = m_RectChildren->get_Count();
    if (alongOtherAxis)
    {
        const float innerSize =
            size - static_cast<float>(axis == 0 ? m_Padding->get_horizontal() : m_Padding->get_vertical());
        for (int32_t i = 0; i < count; ++i)
        {
            objrt::Ref<RectTransform> child = m_RectChildren->get_Item(i);
            float min, preferred, flexible;
            ChildSizes(child, axis, min, preferred, flexible);
            // A flexible child fills the padded inner size, others stop at their preferred size,
            // and min wins over both. With size 200 and inner size 180, a child of min 50 and
            // preferred 120 gets 120, or 180 if flexible; one with min 250 gets 250 and overflows.
            const float required = ClampLowWins(innerSize, min, flexible > 0.0f ? size : preferred);
            // Each child is aligned by its own size, so children of different sizes can be centred
            // or edge-aligned independently.
            SetChildAlongAxis(child, axis, GetStartOffset(axis, required), required);
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? m_Padding->get_left() : m_Padding->get_top());
    // Alignment matters only if room is left that no child will absorb. The stored total includes
    // padding, which is subtracted here because GetStartOffset adds it back.
    if (GetTotalFlexibleSize(axis) == 0.0f && GetTotalPreferredSize(axis) < size)
        pos = GetStartOffset(axis, GetTotalPreferredSize(axis) -
                                       static_cast<float>(axis == 0 ? m_Padding->get_horizontal()
                                                                    : m_Padding->get_vertical()));
    float minMaxLerp = 0.0f;
    // Equal totals would divide by zero; the factor then stays 0 and children get their min.
    // Otherwise totals of 100 and 200 in a size of 150 give 0.5, placing each child halfway
    // between min and preferred. Below the min total the clamp keeps children at min and they
    // overflow.
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minMaxLerp = Mathf::Clamp01((size - GetTotalMinSize(axis)) /
                                    (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    float itemFlexibleMultiplier = 0.0f;
    // Space per unit of flexible weight, used only once every child has its preferred size. With
    // size 300, preferred total 200 and flexible total 2, each unit is worth 50.
    if (size > GetTotalPreferredSize(axis) && GetTotalFlexibleSize(axis) > 0.0f)
        itemFlexibleMultiplier = (size - GetTotalPreferredSize(axis)) / GetTotalFlexibleSize(axis);
    for (int32_t i = 0; i < count; ++i)
    {
        objrt::Ref<RectTransform> child = m_RectChildren->get_Item(i);
        float min, preferred, flexible;
        ChildSizes(child, axis, min, preferred, flexible);
        float childSize = Mathf::Lerp(min, preferred, minMaxLerp);
        childSize += flexible * itemFlexibleMultiplier;
        SetChildAlongAxis(child, axis, pos, childSize);
        // The next child starts after this one's actual size and a gap. The gap added after the
        // last child affects nothing.
        pos += childSize + m_Spacing;
    }
}

// ---- GridLayoutGroup ----

void GridLayoutGroup::ctor()
{
    // Defaults fill row by row from the upper left with cells of 100 by 100, as many per row as
    // fit. The constraint count has no effect until a fixed constraint is chosen.
    m_StartCorner = Corner::UpperLeft;
    m_StartAxis = Axis::Horizontal;
    m_CellSize = Vector2{100.0f, 100.0f};
    m_Spacing = Vector2{0.0f, 0.0f};
    m_Constraint = Constraint::Flexible;
    m_ConstraintCount = 2;
    LayoutGroup::ctor();
}

void GridLayoutGroup::CalculateLayoutInputHorizontal()
{
    // The base call collects the children, so the count below is valid only after it.
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int32_t count = m_RectChildren->get_Count();
    int32_t minColumns, preferredColumns;
    if (m_Constraint == Constraint::FixedColumnCount)
        minColumns = preferredColumns = m_ConstraintCount;
    else if (m_Constraint == Constraint::FixedRowCount)
        minColumns = preferredColumns = CeilDiv(count, m_ConstraintCount, 0.001f);
    else
    {
        // A free grid can shrink to a single column and prefers a roughly square shape: 10
        // children give a root of about 3.16 and so 4 columns.
        minColumns = 1;
        preferredColumns = Mathf::CeilToInt(std::sqrt(static_cast<float>(count)));
    }
    const float padding = static_cast<float>(m_Padding->get_horizontal());
    const float step = m_CellSize.x + m_Spacing.x;
    // One gap fewer than columns, hence the final subtraction: 4 columns of 100 with spacing 10
    // and padding 20 give 20 + 440 - 10 = 450. The flexible size of -1 is turned down by
    // PropertyPick, so the grid itself asks for no extra space.
    SetLayoutInputForAxis(padding + step * static_cast<float>(minColumns) - m_Spacing.x,
                          padding + step * static_cast<float>(preferredColumns) - m_Spacing.x, -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical()
{
    const int32_t count = m_RectChildren->get_Count();
    int32_t rows;
    if (m_Constraint == Constraint::FixedColumnCount)
        rows = CeilDiv(count, m_ConstraintCount, 0.001f);
    else if (m_Constraint == Constraint::FixedRowCount)
        rows = m_ConstraintCount;
    else
    {
        // Reads the current width, so horizontal placement must be finished before this runs; the
        // number of rows depends on how many columns fit.
        const float width = get_rectTransform()->get_rect().get_width();
        // Spacing is added to the width because the last column needs no gap after it, and 0.001
        // keeps an exact fit from rounding down. Width 450, padding 20, spacing 10 and cells of
        // 100 give 440.001 / 110, so 4 columns, and 10 children then need 3 rows.
        const int32_t columns = std::max(
            1, Mathf::FloorToInt((width - static_cast<float>(m_Padding->get_horizontal()) + m_Spacing.x + 0.001f) /
                                 (m_CellSize.x + m_Spacing.x)));
        rows = CeilDiv(count, columns, 0.0f);
    }
    const float height = static_cast<float>(m_Padding->get_vertical()) +
                         (m_CellSize.y + m_Spacing.y) * static_cast<float>(rows) - m_Spacing.y;
    // Min and preferred are the same, since with the columns settled the grid has just one height.
    SetLayoutInputForAxis(height, height, -1.0f, 1);
}

// Splits the work unevenly: the horizontal pass only sizes the cells, and the vertical pass
// positions them on both axes, because the cell arrangement can depend on the final width and
// height together.
void GridLayoutGroup::SetCellsAlongAxis(int32_t axis)
{
    const int32_t count = m_RectChildren->get_Count();
    if (axis == 0)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            objrt::Ref<RectTransform> child = m_RectChildren->get_Item(i);
            m_Tracker.Add(this, child, static_cast<DrivenTransformProperties>(16134));
            // Both anchors sit at the parent's upper left corner. With coinciding anchors the size
            // delta is the size itself, so the cell size can be assigned directly.
            child->set_anchorMin(Vector2{0.0f, 1.0f});
            child->set_anchorMax(Vector2{0.0f, 1.0f});
            child->set_sizeDelta(m_CellSize);
        }
        return;
    }
    const Rect rect = get_rectTransform()->get_rect();
    const float width = rect.get_width();
    const float height = rect.get_height();
    int32_t columns, rows;
    if (m_Constraint == Constraint::FixedColumnCount)
    {
        columns = m_ConstraintCount;
        rows = CeilDiv(count, columns, 0.001f);
    }
    else if (m_Constraint == Constraint::FixedRowCount)
    {
        rows = m_ConstraintCount;
        columns = CeilDiv(count, rows, 0.001f);
    }
    else
    {
        // Cells with no positive step would fit without limit, so the count becomes INT_MAX
        // instead of dividing by zero or a negative number. Later clamping brings it back to the
        // number of children.
        columns = m_CellSize.x + m_Spacing.x > 0.0f
                      ? std::max(1, Mathf::FloorToInt((width - static_cast<float>(m_Padding->get_horizontal()) +
                                                       m_Spacing.x + 0.001f) /
                                                      (m_CellSize.x + m_Spacing.x)))
                      : INT_MAX;
        rows = m_CellSize.y + m_Spacing.y > 0.0f
                   ? std::max(1, Mathf::FloorToInt((height - static_cast<float>(m_Padding->get_vertical()) +
                                                    m_Spacing.y + 0.001f) /
                                                   (m_CellSize.y + m_Spacing.y)))
                   : INT_MAX;
    }
    // A count below 1 (a constraint stored before the setter clamped it) lays one cell per line.
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    // Splits the corner into two flags using its numbering: 1 and 3 are on the right, 2 and 3 at
    // the bottom.
    const int32_t cornerX = static_cast<int32_t>(m_StartCorner) % 2;
    const int32_t cornerY = static_cast<int32_t>(m_StartCorner) / 2;
    // The line length used for wrapping is kept apart from the columns and rows actually occupied,
    // which decide alignment and mirroring. Three children in a grid with room for 5 columns wrap
    // at 5 but occupy 3 columns and 1 row. Both counts are at least 1 here, so the divisions by
    // the line length are valid.
    int32_t cellsPerMainAxis, actualColumns, actualRows;
    if (m_StartAxis == Axis::Horizontal)
    {
        cellsPerMainAxis = columns;
        actualColumns = ClampInt(columns, 1, count);
        actualRows = ClampInt(rows, 1, CeilDiv(count, cellsPerMainAxis, 0.0f));
    }
    else
    {
        cellsPerMainAxis = rows;
        actualRows = ClampInt(rows, 1, count);
        actualColumns = ClampInt(columns, 1, CeilDiv(count, cellsPerMainAxis, 0.0f));
    }
    // Size of the occupied block without padding, as GetStartOffset expects: 3 columns of 100 with
    // spacing 10 need 320.
    const Vector2 requiredSpace{
        static_cast<float>(actualColumns) * m_CellSize.x + static_cast<float>(actualColumns - 1) * m_Spacing.x,
        static_cast<float>(actualRows) * m_CellSize.y + static_cast<float>(actualRows - 1) * m_Spacing.y};
    const Vector2 startOffset{GetStartOffset(0, requiredSpace.x), GetStartOffset(1, requiredSpace.y)};
    for (int32_t i = 0; i < count; ++i)
    {
        // With 3 cells per line, the child at index 5 goes to column 2, row 1 when filling by
        // rows, and to column 1, row 2 when filling by columns. The line number is not limited, so
        // cells beyond the rows or columns that fit are still placed, outside the block.
        int32_t positionX, positionY;
        if (m_StartAxis == Axis::Horizontal)
        {
            positionX = i % cellsPerMainAxis;
            positionY = i / cellsPerMainAxis;
        }
        else
        {
            positionX = i / cellsPerMainAxis;
            positionY = i % cellsPerMainAxis;
        }
        // Mirrors within the occupied block and not the full capacity, so the first child lands on
        // the block's own edge: in 3 columns, position 0 becomes 2. The vertical flip works the
        // same way.
        if (cornerX == 1)
            positionX = actualColumns - 1 - positionX;
        if (cornerY == 1)
            positionY = actualRows - 1 - positionY;
        objrt::Ref<RectTransform> child = m_RectChildren->get_Item(i);
        // Positions include the gap in the step but the size does not, which leaves the spacing
        // empty between neighbours.
        SetChildAlongAxis(child, 0, startOffset.x + (m_CellSize.x + m_Spacing.x) * static_cast<float>(positionX),
                          m_CellSize.x);
        SetChildAlongAxis(child, 1, startOffset.y + (m_CellSize.y + m_Spacing.y) * static_cast<float>(positionY),
                          m_CellSize.y);
    }
}
} // namespace VantaEngine::UI

using namespace objrt::attrs;

// Describes the base class to the runtime by name, so a renamed member needs its string checked
// too. An Attr call applies to the field registered just before it and must stay right behind it.
// CalculateLayoutInputVertical and the two placement methods are registered by the concrete
// groups.
OBJRT_REGISTER(VantaEngine::UI::LayoutGroup, "VantaEngine.UI", "LayoutGroup")
{
    using T = VantaEngine::UI::LayoutGroup;
    c.Abstract();
    c.Implements<VantaEngine::UI::ILayoutElement>();
    c.Implements<VantaEngine::UI::ILayoutGroup>();
    c.Field("m_Padding", &T::m_Padding, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_ChildAlignment", &T::m_ChildAlignment, Family);
    c.Attr<VantaEngine::SerializeField>();
    // The cached rect transform, the totals and the child list are rebuilt at run time, so they
    // are kept out of serialized data.
    c.Field("m_Rect", &T::m_Rect, Private | NotSerialized);
    c.Field("m_TotalMinSize", &T::m_TotalMinSize, Private | NotSerialized);
    c.Field("m_TotalPreferredSize", &T::m_TotalPreferredSize, Private | NotSerialized);
    c.Field("m_TotalFlexibleSize", &T::m_TotalFlexibleSize, Private | NotSerialized);
    c.Field("m_RectChildren", &T::m_RectChildren, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("padding", &T::get_padding, &T::set_padding, Public);
    c.Property("childAlignment", &T::get_childAlignment, &T::set_childAlignment, Public);
    c.Property("rectTransform", &T::get_rectTransform, nullptr, Family);
    c.Property("rectChildren", &T::get_rectChildren, nullptr, Family);
    c.Method("CalculateLayoutInputHorizontal", &T::CalculateLayoutInputHorizontal, Public | Virtual);
    c.Property("minWidth", &T::get_minWidth, nullptr, Public | Virtual);
    c.Property("preferredWidth", &T::get_preferredWidth, nullptr, Public | Virtual);
    c.Property("flexibleWidth", &T::get_flexibleWidth, nullptr, Public | Virtual);
    c.Property("minHeight", &T::get_minHeight, nullptr, Public | Virtual);
    c.Property("preferredHeight", &T::get_preferredHeight, nullptr, Public | Virtual);
    c.Property("flexibleHeight", &T::get_flexibleHeight, nullptr, Public | Virtual);
    c.Property("layoutPriority", &T::get_layoutPriority, nullptr, Public | Virtual);
    c.Method("OnTransformChildrenChanged", &T::OnTransformChildrenChanged, Family | Virtual);
    c.Method("OnEnable", &T::OnEnable, Family | Virtual);
    c.Method("OnDisable", &T::OnDisable, Family | Virtual);
    c.Method("OnRectTransformDimensionsChange", &T::OnRectTransformDimensionsChange, Family | Virtual);
    c.Method("OnDidApplyAnimationProperties", &T::OnDidApplyAnimationProperties, Family | Virtual);
    c.Method("GetTotalMinSize", &T::GetTotalMinSize, Family);
    c.Method("GetTotalPreferredSize", &T::GetTotalPreferredSize, Family);
    c.Method("GetTotalFlexibleSize", &T::GetTotalFlexibleSize, Family);
    c.Method("GetStartOffset", &T::GetStartOffset, Family);
    c.Method("SetLayoutInputForAxis", &T::SetLayoutInputForAxis, Family);
    c.Method("SetChildAlongAxis", &T::SetChildAlongAxis, Family);
    c.Method("SetDirty", &T::SetDirty, Family);
    c.Property("isRootLayoutGroup", &T::get_isRootLayoutGroup, nullptr, Private);
}
// Abstract like its base: it contributes the shared settings and the two axis routines, while the
// horizontal and vertical groups register the four layout passes.
OBJRT_REGISTER(VantaEngine::UI::HorizontalOrVerticalLayoutGroup, "VantaEngine.UI", "HorizontalOrVerticalLayoutGroup")
{
    using T = VantaEngine::UI::HorizontalOrVerticalLayoutGroup;
    c.Abstract();
    c.Field("m_Spacing", &T::m_Spacing, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_ChildForceExpandWidth", &T::m_ChildForceExpandWidth, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_ChildForceExpandHeight", &T::m_ChildForceExpandHeight, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Property("spacing", &T::get_spacing, &T::set_spacing, Public);
    c.Property("childForceExpandWidth", &T::get_childForceExpandWidth, &T::set_childForceExpandWidth, Public);
    c.Property("childForceExpandHeight", &T::get_childForceExpandHeight, &T::set_childForceExpandHeight, Public);
    c.Method("CalcAlongAxis", &T::CalcAlongAxis, Family);
    c.Method("SetChildrenAlongAxis", &T::SetChildrenAlongAxis, Family);
}
// Has no fields of its own; its settings are the ones registered by its bases.
OBJRT_REGISTER(VantaEngine::UI::HorizontalLayoutGroup, "VantaEngine.UI", "HorizontalLayoutGroup")
{
    using T = VantaEngine::UI::HorizontalLayoutGroup;
    c.Ctor(&T::ctor);
    c.Method("CalculateLayoutInputHorizontal", &T::CalculateLayoutInputHorizontal, Public | Virtual);
    c.Method("CalculateLayoutInputVertical", &T::CalculateLayoutInputVertical, Public | Virtual);
    c.Method("SetLayoutHorizontal", &T::SetLayoutHorizontal, Public | Virtual);
    c.Method("SetLayoutVertical", &T::SetLayoutVertical, Public | Virtual);
}
OBJRT_REGISTER(VantaEngine::UI::VerticalLayoutGroup, "VantaEngine.UI", "VerticalLayoutGroup")
{
    using T = VantaEngine::UI::VerticalLayoutGroup;
    c.Ctor(&T::ctor);
    c.Method("CalculateLayoutInputHorizontal", &T::CalculateLayoutInputHorizontal, Public | Virtual);
    c.Method("CalculateLayoutInputVertical", &T::CalculateLayoutInputVertical, Public | Virtual);
    c.Method("SetLayoutHorizontal", &T::SetLayoutHorizontal, Public | Virtual);
    c.Method("SetLayoutVertical", &T::SetLayoutVertical, Public | Virtual);
}
// These numbers must match the enum, because SetCellsAlongAxis derives right and bottom from the
// remainder and quotient by 2. Reordering them would flip the fill direction of grids.
OBJRT_REGISTER(VantaEngine::UI::GridLayoutGroup::Corner, "VantaEngine.UI", "Corner")
{
    c.Nested<VantaEngine::UI::GridLayoutGroup>();
    c.Enum({{"UpperLeft", 0}, {"UpperRight", 1}, {"LowerLeft", 2}, {"LowerRight", 3}});
}
OBJRT_REGISTER(VantaEngine::UI::GridLayoutGroup::Axis, "VantaEngine.UI", "Axis")
{
    c.Nested<VantaEngine::UI::GridLayoutGroup>();
    c.Enum({{"Horizontal", 0}, {"Vertical", 1}});
}
OBJRT_REGISTER(VantaEngine::UI::GridLayoutGroup::Constraint, "VantaEngine.UI", "Constraint")
{
    c.Nested<VantaEngine::UI::GridLayoutGroup>();
    c.Enum({{"Flexible", 0}, {"FixedColumnCount", 1}, {"FixedRowCount", 2}});
}
// Derives from LayoutGroup directly, so its spacing is a separate two-axis field and not the
// single number used by the row and column groups. All six settings are serialized; the column and
// row counts are worked out afresh in each pass.
OBJRT_REGISTER(VantaEngine::UI::GridLayoutGroup, "VantaEngine.UI", "GridLayoutGroup")
{
    using T = VantaEngine::UI::GridLayoutGroup;
    c.Field("m_StartCorner", &T::m_StartCorner, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_StartAxis", &T::m_StartAxis, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_CellSize", &T::m_CellSize, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_Spacing", &T::m_Spacing, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_Constraint", &T::m_Constraint, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_ConstraintCount", &T::m_ConstraintCount, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Property("startCorner", &T::get_startCorner, &T::set_startCorner, Public);
    c.Property("startAxis", &T::get_startAxis, &T::set_startAxis, Public);
    c.Property("cellSize", &T::get_cellSize, &T::set_cellSize, Public);
    c.Property("spacing", &T::get_spacing, &T::set_spacing, Public);
    c.Property("constraint", &T::get_constraint, &T::set_constraint, Public);
    c.Property("constraintCount", &T::get_constraintCount, &T::set_constraintCount, Public);
    c.Method("CalculateLayoutInputHorizontal", &T::CalculateLayoutInputHorizontal, Public | Virtual);
    c.Method("CalculateLayoutInputVertical", &T::CalculateLayoutInputVertical, Public | Virtual);
    c.Method("SetLayoutHorizontal", &T::SetLayoutHorizontal, Public | Virtual);
    c.Method("SetLayoutVertical", &T::SetLayoutVertical, Public | Virtual);
}
