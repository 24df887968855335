/*
 * Works in a measuring step and a placing step for each axis. The CalculateLayoutInput methods
 * measure the children, the size getters then answer from the stored totals without measuring
 * again, and the SetLayout methods place the children. The horizontal measuring step has to run
 * before the others, because it is the one that refreshes the shared child list. Setters built on
 * SetProperty store the value and call SetDirty only on a real change, so a repeated assignment
 * costs no new layout.
 */
#pragma once
// VantaEngine.UI layout groups: components that size and place the rect transforms of
// their direct children. LayoutGroup collects the children that take part and keeps the
// totals it reports to its own parent; the horizontal and vertical groups put the
// children in one row or column and share the space out between their min, preferred
// and flexible sizes; the grid puts them into cells of one size.
#include "api/GUIStyle.h"
#include "api/TextGenerator.h"
#include "api/ui/Layout.h"
#include "api/ui/eventsystems/UIBehaviour.h"

#include <System/Collections/Generic/List.h>

#include <algorithm>
#include <cmath>

namespace VantaEngine::UI
{
class LayoutGroup : public EventSystems::UIBehaviour, public ILayoutElement, public ILayoutGroup
{
    OBJRT_CLASS(LayoutGroup, EventSystems::UIBehaviour)

public:
    using RectList = System::Collections::Generic::List<objrt::Ref<RectTransform>>;

    objrt::Ref<RectOffset> m_Padding;
    TextAnchor m_ChildAlignment;
    objrt::Ref<RectTransform> m_Rect;
    DrivenRectTransformTracker m_Tracker;
    // In the three totals x belongs to axis 0 (width) and y to axis 1 (height). They hold the
    // result of the last measuring step, so they can be out of date between a change and the next
    // layout.
    Vector2 m_TotalMinSize;
    Vector2 m_TotalPreferredSize;
    Vector2 m_TotalFlexibleSize;
    // Shared by the measuring and placing steps of both axes. get_rectChildren hands out this same
    // list rather than a copy, so a caller that edits it changes what the group lays out.
    objrt::Ref<RectList> m_RectChildren;

    void ctor();

    objrt::Ref<RectOffset> get_padding() { return m_Padding; }
    void set_padding(objrt::Ref<RectOffset> value);
    TextAnchor get_childAlignment() { return m_ChildAlignment; }
    void set_childAlignment(TextAnchor value);

    objrt::Ref<RectTransform> get_rectTransform();
    objrt::Ref<RectList> get_rectChildren() { return m_RectChildren; }

    // Collects the taking-part children; subclasses call it first.
    void CalculateLayoutInputHorizontal() override;
    float get_minWidth() override { return GetTotalMinSize(0); }
    float get_preferredWidth() override { return GetTotalPreferredSize(0); }
    float get_flexibleWidth() override { return GetTotalFlexibleSize(0); }
    float get_minHeight() override { return GetTotalMinSize(1); }
    float get_preferredHeight() override { return GetTotalPreferredSize(1); }
    float get_flexibleHeight() override { return GetTotalFlexibleSize(1); }
    int32_t get_layoutPriority() override { return 0; }
    // Only marks the layout dirty; the child list itself stays as it was until
    // CalculateLayoutInputHorizontal runs again.
    virtual void OnTransformChildrenChanged() { SetDirty(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    // An animation can write the fields directly and so bypass the setters, which is why the
    // layout has to be marked dirty here.
    void OnDidApplyAnimationProperties() override { SetDirty(); }

    // Axis 0 reads x and any other value reads y; there is no range check. The same holds for the
    // two getters below.
    float GetTotalMinSize(int32_t axis) { return axis == 0 ? m_TotalMinSize.x : m_TotalMinSize.y; }
    float GetTotalPreferredSize(int32_t axis) { return axis == 0 ? m_TotalPreferredSize.x : m_TotalPreferredSize.y; }
    float GetTotalFlexibleSize(int32_t axis) { return axis == 0 ? m_TotalFlexibleSize.x : m_TotalFlexibleSize.y; }
    float GetStartOffset(int32_t axis, float requiredSpaceWithoutPadding);
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int32_t axis);
    void SetChildAlongAxis(objrt::Ref<RectTransform> rect, int32_t axis, float pos, float size);
    void SetDirty();
    bool get_isRootLayoutGroup();

    // Stores the new value and marks the layout dirty unless it equals the current one
    // (value types by value, references by identity).
    template <class T> void SetProperty(T& currentValue, T newValue)
    {
        if (currentValue == newValue)
            return;
        currentValue = newValue;
        SetDirty();
    }
    // Chosen over the general template when the field is a Ref. Two separate objects with equal
    // contents count as a change, while editing the object already held and assigning it again
    // does not.
    template <class T> void SetProperty(objrt::Ref<T>& currentValue, objrt::Ref<T> newValue)
    {
        if (currentValue.Raw() == newValue.Raw())
            return;
        currentValue = newValue;
        SetDirty();
    }
    // Compares both components exactly, with no tolerance: going from (100, 50) to (100, 50.5)
    // marks the layout dirty.
    void SetProperty(Vector2& currentValue, Vector2 newValue)
    {
        if (currentValue.x == newValue.x && currentValue.y == newValue.y)
            return;
        currentValue = newValue;
        SetDirty();
    }
    void SetProperty(float& currentValue, float newValue)
    {
        // NaN never equals itself, so without the second test storing NaN over NaN would mark the
        // layout dirty on every assignment.
        if (currentValue == newValue || (std::isnan(currentValue) && std::isnan(newValue)))
            return;
        currentValue = newValue;
        SetDirty();
    }
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup
{
    OBJRT_CLASS(HorizontalOrVerticalLayoutGroup, LayoutGroup)

public:
    float m_Spacing;
    objrt::Bool m_ChildForceExpandWidth;
    objrt::Bool m_ChildForceExpandHeight;

    void ctor();

    float get_spacing() { return m_Spacing; }
    void set_spacing(float value) { SetProperty(m_Spacing, value); }
    bool get_childForceExpandWidth() { return m_ChildForceExpandWidth; }
    void set_childForceExpandWidth(bool value);
    bool get_childForceExpandHeight() { return m_ChildForceExpandHeight; }
    void set_childForceExpandHeight(bool value);

    // axis says which size is being worked out, while isVertical says which way the group stacks
    // its children. A row passes false for both axes and a column passes true, so axis 1 with
    // false means the heights of children standing side by side.
    void CalcAlongAxis(int32_t axis, bool isVertical);
    void SetChildrenAlongAxis(int32_t axis, bool isVertical);

private:
    // Hands back its three results through the reference parameters.
    void ChildSizes(objrt::Ref<RectTransform> child, int32_t axis, float& min, float& preferred, float& flexible);
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup
{
    OBJRT_CLASS(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)

public:
    void ctor() { HorizontalOrVerticalLayoutGroup::ctor(); }
    void CalculateLayoutInputHorizontal() override
    {
        // Must come before CalcAlongAxis, which would otherwise measure the children of the
        // previous layout.
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0, false);
    }
    // Does not collect children itself, so it relies on the horizontal step having run earlier in
    // the same layout.
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup
{
    OBJRT_CLASS(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)

public:
    void ctor() { HorizontalOrVerticalLayoutGroup::ctor(); }
    void CalculateLayoutInputHorizontal() override
    {
        // Same order as in the horizontal group: refresh the children first, then measure them.
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0, true);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

class GridLayoutGroup : public LayoutGroup
{
    OBJRT_CLASS(GridLayoutGroup, LayoutGroup)

public:
    // The values split into two bits: value % 2 is 1 for the right side and value / 2 is 1 for the
    // lower side. LowerRight is 3, giving 1 and 1; LowerLeft is 2, giving 0 and 1. Renumbering
    // would break that pattern.
    enum class Corner : int32_t
    {
        UpperLeft = 0,
        UpperRight = 1,
        LowerLeft = 2,
        LowerRight = 3,
    };
    enum class Axis : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };
    enum class Constraint : int32_t
    {
        Flexible = 0,
        FixedColumnCount = 1,
        FixedRowCount = 2,
    };

    Corner m_StartCorner;
    Axis m_StartAxis;
    Vector2 m_CellSize;
    Vector2 m_Spacing;
    Constraint m_Constraint;
    // Kept at 1 or more by set_constraintCount; writing the field directly skips both that limit
    // and SetDirty.
    int32_t m_ConstraintCount;

    void ctor();

    Corner get_startCorner() { return m_StartCorner; }
    void set_startCorner(Corner value) { SetProperty(m_StartCorner, value); }
    Axis get_startAxis() { return m_StartAxis; }
    void set_startAxis(Axis value) { SetProperty(m_StartAxis, value); }
    Vector2 get_cellSize() { return m_CellSize; }
    void set_cellSize(Vector2 value) { SetProperty(m_CellSize, value); }
    Vector2 get_spacing() { return m_Spacing; }
    void set_spacing(Vector2 value) { SetProperty(m_Spacing, value); }
    Constraint get_constraint() { return m_Constraint; }
    void set_constraint(Constraint value) { SetProperty(m_Constraint, value); }
    int32_t get_constraintCount() { return m_ConstraintCount; }
    // The limit is applied before the comparison, so passing 0 or -5 while the count is already 1
    // changes nothing and leaves the layout clean.
    void set_constraintCount(int32_t value) { SetProperty(m_ConstraintCount, std::max<int32_t>(1, value)); }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

private:
    void SetCellsAlongAxis(int32_t axis);
};
} // namespace VantaEngine::UI
