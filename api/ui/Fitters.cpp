/*
 * Implements three layout components: one that states sizes for the layout system to read, and two
 * that resize their own rect. LayoutElement and ContentSizeFitter answer a change by marking the
 * rect for a layout rebuild, and ContentSizeFitter then sets its size when the layout calls
 * SetLayoutHorizontal and SetLayoutVertical. AspectRatioFitter instead recomputes its rect inside
 * the call that reports the change. Both fitters record the properties they drive in a tracker,
 * which they clear before driving again and when disabled.
 */
#include "api/ui/Fitters.h"
#include "api/ui/SetPropertyUtility.h"

#include "api/GameObject.h"
#include "api/CommonClasses.h"
#include "api/TypedComponentLookup.h"
#include "objrt/register.h"

#include <cmath>

namespace VantaEngine::UI
{
namespace
{
// Looks the RectTransform up on first use and stores it in the caller's field through the
// reference. A lookup that finds nothing leaves the field null, so the next call searches again.
objrt::Ref<RectTransform> OwnRect(objrt::Ref<RectTransform>& cached, Component* component)
{
    if (!cached)
        cached = component->GetComponent<RectTransform>();
    return cached;
}
} // namespace

// ---- LayoutElement ----

void LayoutElement::ctor()
{
    m_IgnoreLayout = false;
    // All six sizes start at -1 rather than 0, so a size set to 0 differs from one left alone.
    m_MinWidth = m_MinHeight = -1.0f;
    m_PreferredWidth = m_PreferredHeight = -1.0f;
    m_FlexibleWidth = m_FlexibleHeight = -1.0f;
    UIBehaviour::ctor();
}

void LayoutElement::set_ignoreLayout(bool value)
{
    // SetStruct works on a plain bool, while the field is an objrt::Bool, hence the local copy.
    // The result has to be written back before SetDirty, so that a rebuild reads the new value.
    bool current = m_IgnoreLayout;
    if (SetPropertyUtility::SetStruct(current, value))
    {
        m_IgnoreLayout = current;
        SetDirty();
    }
}

// Shared by the six size setters, which pass their own field by reference. The value is stored as
// given, with no clamping, and a rebuild is requested only if SetStruct reports a change.
void LayoutElement::SetSize(float& field, float value)
{
    if (SetPropertyUtility::SetStruct(field, value))
        SetDirty();
}

void LayoutElement::SetDirty()
{
    // A change made while inactive is stored but marks nothing; OnEnable makes the request later.
    if (!IsActive())
        return;
    objrt::Ref<Transform> transform = get_transform();
    LayoutRebuilder::MarkLayoutForRebuild(transform ? transform.As<RectTransform>() : nullptr);
}

void LayoutElement::OnEnable()
{
    // The base class handles the enable before the element asks for a rebuild.
    UIBehaviour::OnEnable();
    SetDirty();
}

void LayoutElement::OnDisable()
{
    // The request goes out before the base class handles the disable, and it still depends on the
    // IsActive test in SetDirty.
    SetDirty();
    UIBehaviour::OnDisable();
}

// ---- ContentSizeFitter ----

void ContentSizeFitter::ctor()
{
    // With both axes unconstrained, a new fitter drives nothing until a fit mode is set.
    m_HorizontalFit = FitMode::Unconstrained;
    m_VerticalFit = FitMode::Unconstrained;
    UIBehaviour::ctor();
}

objrt::Ref<RectTransform> ContentSizeFitter::get_rectTransform()
{
    return OwnRect(m_Rect, this);
}

// Only requests a rebuild; the width itself changes when SetLayoutHorizontal runs.
void ContentSizeFitter::set_horizontalFit(FitMode value)
{
    if (SetPropertyUtility::SetStruct(m_HorizontalFit, value))
        SetDirty();
}

void ContentSizeFitter::set_verticalFit(FitMode value)
{
    if (SetPropertyUtility::SetStruct(m_VerticalFit, value))
        SetDirty();
}

// Also runs when the rect's dimensions change, so a resize from elsewhere leads to a new fit.
void ContentSizeFitter::SetDirty()
{
    if (!IsActive())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void ContentSizeFitter::OnEnable()
{
    UIBehaviour::OnEnable();
    SetDirty();
}

void ContentSizeFitter::OnDisable()
{
    m_Tracker.Clear();
    // Marks the rect directly instead of through SetDirty, so the request does not depend on
    // IsActive.
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    UIBehaviour::OnDisable();
}

void ContentSizeFitter::SetLayoutHorizontal()
{
    // Clears the entries of both axes, so the horizontal step has to run before the vertical one.
    // SetLayoutVertical only adds its entry; if it cleared as well, the width would no longer be
    // recorded as driven.
    m_Tracker.Clear();
    HandleSelfFittingAlongAxis(0);
}

void ContentSizeFitter::HandleSelfFittingAlongAxis(int32_t axis)
{
    const FitMode fit = axis == 0 ? m_HorizontalFit : m_VerticalFit;
    // Returning before the tracker is touched leaves an unconstrained axis free for others to set.
    if (fit == FitMode::Unconstrained)
        return;
    objrt::Ref<RectTransform> rect = get_rectTransform();
    m_Tracker.Add(this, rect, axis == 0 ? DrivenTransformProperties::SizeDeltaX : DrivenTransformProperties::SizeDeltaY);
    // The cast relies on axis 0 being horizontal and 1 vertical, the same numbering the
    // LayoutUtility calls use.
    const auto rectAxis = static_cast<RectTransform::Axis>(axis);
    if (fit == FitMode::MinSize)
        rect->SetSizeWithCurrentAnchors(rectAxis, LayoutUtility::GetMinSize(rect, axis));
    else
        rect->SetSizeWithCurrentAnchors(rectAxis, LayoutUtility::GetPreferredSize(rect, axis));
}

// ---- AspectRatioFitter ----

void AspectRatioFitter::ctor()
{
    // Mode None leaves the size alone; a ratio of 1 means a square once a mode is chosen.
    m_AspectMode = AspectMode::None;
    m_AspectRatio = 1.0f;
    m_Updating = false;
    UIBehaviour::ctor();
}

objrt::Ref<RectTransform> AspectRatioFitter::get_rectTransform()
{
    return OwnRect(m_Rect, this);
}

// The rect is resized before this setter returns if the component is active. Switching to None
// also goes through UpdateRect, which drops the tracked properties and leaves the size as it is.
void AspectRatioFitter::set_aspectMode(AspectMode value)
{
    if (SetPropertyUtility::SetStruct(m_AspectMode, value))
        SetDirty();
}

void AspectRatioFitter::set_aspectRatio(float value)
{
    if (SetPropertyUtility::SetStruct(m_AspectRatio, value))
        SetDirty();
}

void AspectRatioFitter::SetDirty()
{
    if (!IsActive())
        return;
    UpdateRect();
}

void AspectRatioFitter::OnEnable()
{
    UIBehaviour::OnEnable();
    SetDirty();
}

// Stops driving the rect without restoring an earlier size, then lets the layout around it run
// again.
void AspectRatioFitter::OnDisable()
{
    m_Tracker.Clear();
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    UIBehaviour::OnDisable();
}

void AspectRatioFitter::UpdateRect()
{
    // IsActive is tested here as well as in SetDirty because OnRectTransformDimensionsChange calls
    // this method directly.
    if (!IsActive() || m_Updating)
        return;
    // Clearing comes before the ratio tests, so a rejected ratio leaves no property recorded as
    // driven.
    m_Tracker.Clear();
    // A ratio that is not a number or infinite gives no size at all, and the modes that
    // divide by the ratio have none for a ratio of 0 or below: the rect keeps what it has.
    // Deriving the width from the height takes any finite ratio (0 gives width 0).
    if (!std::isfinite(m_AspectRatio))
        return;
    if (!(m_AspectRatio > 0.0f) && m_AspectMode != AspectMode::HeightControlsWidth)
        return;
    objrt::Ref<RectTransform> rect = get_rectTransform();
    m_Updating = true;
    // The destructor resets m_Updating however the function is left, including by an exception. A
    // flag left true would make the fitter ignore every later update.
    struct Done
    {
        objrt::Bool& flag;
        ~Done() { flag = false; }
    } done{m_Updating};
    switch (m_AspectMode)
    {
    case AspectMode::HeightControlsWidth:
        m_Tracker.Add(this, rect, DrivenTransformProperties::SizeDeltaX);
        // A height of 200 with a ratio of 1.5 gives a width of 300.
        rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, rect->get_rect().get_height() * m_AspectRatio);
        break;
    case AspectMode::WidthControlsHeight:
        m_Tracker.Add(this, rect, DrivenTransformProperties::SizeDeltaY);
        // The inverse case: a width of 300 with a ratio of 1.5 gives a height of 200.
        rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, rect->get_rect().get_width() / m_AspectRatio);
        break;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent:
    {
        m_Tracker.Add(this, rect, static_cast<DrivenTransformProperties>(16134));
        // The anchors are stretched over the whole parent before any size is worked out, because
        // GetSizeDeltaToProduceSize reads them back. With this span, a sizeDelta of 0 on an axis
        // means exactly the parent's size.
        rect->set_anchorMin(Vector2{0.0f, 0.0f});
        rect->set_anchorMax(Vector2{1.0f, 1.0f});
        rect->set_anchoredPosition(Vector2{0.0f, 0.0f});
        const Vector2 parentSize = GetParentSize();
        Vector2 sizeDelta{0.0f, 0.0f};
        // The comparison asks whether a rect of full parent height is narrower than the parent;
        // the mode then decides which axis is adjusted. For a 400 by 200 parent and ratio 1, 200 <
        // 400 holds. FitInParent keeps the height and sets sizeDelta.x to 200 - 400 = -200, giving
        // 200 by 200 inside the parent. EnvelopeParent keeps the width and sets sizeDelta.y to 400
        // - 200 = 200, giving 400 by 400 that covers it.
        if ((parentSize.y * m_AspectRatio < parentSize.x) != (m_AspectMode == AspectMode::FitInParent))
            sizeDelta.y = GetSizeDeltaToProduceSize(parentSize.x / m_AspectRatio, 1);
        else
            sizeDelta.x = GetSizeDeltaToProduceSize(parentSize.y * m_AspectRatio, 0);
        rect->set_sizeDelta(sizeDelta);
        break;
    }
    // None ends here with the tracker already cleared, so the rect keeps its last size.
    default:
        break;
    }
}

Vector2 AspectRatioFitter::GetParentSize()
{
    objrt::Ref<Transform> parent = get_rectTransform()->get_parent();
    objrt::Ref<RectTransform> parentRect = parent ? parent.As<RectTransform>() : nullptr;
    // No parent, or one without a RectTransform, counts as size zero; the parent modes then end
    // with a sizeDelta of zero.
    if (!parentRect)
        return Vector2{0.0f, 0.0f};
    const Rect rect = parentRect->get_rect();
    return Vector2{rect.get_width(), rect.get_height()};
}

float AspectRatioFitter::GetSizeDeltaToProduceSize(float size, int32_t axis)
{
    objrt::Ref<RectTransform> rect = get_rectTransform();
    const Vector2 parentSize = GetParentSize();
    const Vector2 anchorMin = rect->get_anchorMin();
    const Vector2 anchorMax = rect->get_anchorMax();
    // A rect's size is its sizeDelta plus the part of the parent its anchors span, so that part is
    // subtracted. For a size of 300 in a parent 400 wide with anchors at 0.25 and 0.75, the result
    // is 300 - 400 * 0.5 = 100.
    return axis == 0 ? size - parentSize.x * (anchorMax.x - anchorMin.x)
                     : size - parentSize.y * (anchorMax.y - anchorMin.y);
}
} // namespace VantaEngine::UI

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::UI::LayoutElement, "VantaEngine.UI", "LayoutElement")
{
    using T = VantaEngine::UI::LayoutElement;
    c.Implements<VantaEngine::UI::ILayoutElement>();
    c.Implements<VantaEngine::UI::ILayoutIgnorer>();
    c.Field("m_IgnoreLayout", &T::m_IgnoreLayout, Private);
    // Attr applies to the field registered just before it, so each pair has to stay together when
    // fields are added or moved.
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_MinWidth", &T::m_MinWidth, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_MinHeight", &T::m_MinHeight, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_PreferredWidth", &T::m_PreferredWidth, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_PreferredHeight", &T::m_PreferredHeight, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_FlexibleWidth", &T::m_FlexibleWidth, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_FlexibleHeight", &T::m_FlexibleHeight, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Property("ignoreLayout", &T::get_ignoreLayout, &T::set_ignoreLayout, Public | Virtual);
    c.Method("CalculateLayoutInputHorizontal", &T::CalculateLayoutInputHorizontal, Public | Virtual);
    c.Method("CalculateLayoutInputVertical", &T::CalculateLayoutInputVertical, Public | Virtual);
    c.Property("minWidth", &T::get_minWidth, &T::set_minWidth, Public | Virtual);
    c.Property("minHeight", &T::get_minHeight, &T::set_minHeight, Public | Virtual);
    c.Property("preferredWidth", &T::get_preferredWidth, &T::set_preferredWidth, Public | Virtual);
    c.Property("preferredHeight", &T::get_preferredHeight, &T::set_preferredHeight, Public | Virtual);
    c.Property("flexibleWidth", &T::get_flexibleWidth, &T::set_flexibleWidth, Public | Virtual);
    c.Property("flexibleHeight", &T::get_flexibleHeight, &T::set_flexibleHeight, Public | Virtual);
    // Has no setter: the priority is a constant of the class.
    c.Property("layoutPriority", &T::get_layoutPriority, nullptr, Public | Virtual);
    c.Method("OnEnable", &T::OnEnable, Family | Virtual);
    c.Method("OnDisable", &T::OnDisable, Family | Virtual);
    c.Method("OnTransformParentChanged", &T::OnTransformParentChanged, Family | Virtual);
    c.Method("OnBeforeTransformParentChanged", &T::OnBeforeTransformParentChanged, Family | Virtual);
    c.Method("OnDidApplyAnimationProperties", &T::OnDidApplyAnimationProperties, Family | Virtual);
    c.Method("SetDirty", &T::SetDirty, Family);
}
OBJRT_REGISTER(VantaEngine::UI::ContentSizeFitter::FitMode, "VantaEngine.UI", "FitMode")
{
    c.Nested<VantaEngine::UI::ContentSizeFitter>();
    // These numbers have to stay equal to those of the C++ enum, since the fit fields hold them.
    c.Enum({{"Unconstrained", 0}, {"MinSize", 1}, {"PreferredSize", 2}});
}
OBJRT_REGISTER(VantaEngine::UI::ContentSizeFitter, "VantaEngine.UI", "ContentSizeFitter")
{
    using T = VantaEngine::UI::ContentSizeFitter;
    c.Implements<VantaEngine::UI::ILayoutSelfController>();
    c.Field("m_HorizontalFit", &T::m_HorizontalFit, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_VerticalFit", &T::m_VerticalFit, Family);
    c.Attr<VantaEngine::SerializeField>();
    // Not serialized because OwnRect finds it again on demand.
    c.Field("m_Rect", &T::m_Rect, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("horizontalFit", &T::get_horizontalFit, &T::set_horizontalFit, Public);
    c.Property("verticalFit", &T::get_verticalFit, &T::set_verticalFit, Public);
    c.Property("rectTransform", &T::get_rectTransform, nullptr, Private);
    c.Method("OnEnable", &T::OnEnable, Family | Virtual);
    c.Method("OnDisable", &T::OnDisable, Family | Virtual);
    c.Method("OnRectTransformDimensionsChange", &T::OnRectTransformDimensionsChange, Family | Virtual);
    c.Method("SetLayoutHorizontal", &T::SetLayoutHorizontal, Public | Virtual);
    c.Method("SetLayoutVertical", &T::SetLayoutVertical, Public | Virtual);
    c.Method("SetDirty", &T::SetDirty, Family);
}
OBJRT_REGISTER(VantaEngine::UI::AspectRatioFitter::AspectMode, "VantaEngine.UI", "AspectMode")
{
    c.Nested<VantaEngine::UI::AspectRatioFitter>();
    c.Enum({{"None", 0}, {"WidthControlsHeight", 1}, {"HeightControlsWidth", 2}, {"FitInParent", 3}, {"EnvelopeParent", 4}});
}
OBJRT_REGISTER(VantaEngine::UI::AspectRatioFitter, "VantaEngine.UI", "AspectRatioFitter")
{
    using T = VantaEngine::UI::AspectRatioFitter;
    c.Implements<VantaEngine::UI::ILayoutSelfController>();
    c.Field("m_AspectMode", &T::m_AspectMode, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_AspectRatio", &T::m_AspectRatio, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_Rect", &T::m_Rect, Private | NotSerialized);
    // Holds meaning only during one UpdateRect call, so it is kept out of saved data.
    c.Field("m_Updating", &T::m_Updating, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("aspectMode", &T::get_aspectMode, &T::set_aspectMode, Public);
    c.Property("aspectRatio", &T::get_aspectRatio, &T::set_aspectRatio, Public);
    c.Property("rectTransform", &T::get_rectTransform, nullptr, Private);
    c.Method("OnEnable", &T::OnEnable, Family | Virtual);
    c.Method("OnDisable", &T::OnDisable, Family | Virtual);
    c.Method("OnRectTransformDimensionsChange", &T::OnRectTransformDimensionsChange, Family | Virtual);
    // Both layout methods are empty in this class and are present to satisfy
    // ILayoutSelfController; the sizing happens in UpdateRect.
    c.Method("SetLayoutHorizontal", &T::SetLayoutHorizontal, Public | Virtual);
    c.Method("SetLayoutVertical", &T::SetLayoutVertical, Public | Virtual);
    c.Method("SetDirty", &T::SetDirty, Family);
}
