#pragma once
// VantaEngine.UI layout element and fitters. LayoutElement states an object's min,
// preferred and flexible sizes outright (priority 1, above graphics and groups) or takes
// the object out of its parent group's layout. ContentSizeFitter sizes its own rect
// transform to the min or preferred size of its content; AspectRatioFitter keeps its
// rect at a width-to-height ratio, at once when anything it depends on changes.
#include "api/ui/Layout.h"
#include "api/ui/eventsystems/UIBehaviour.h"

namespace VantaEngine::UI
{
class LayoutElement : public EventSystems::UIBehaviour, public ILayoutElement, public ILayoutIgnorer
{
    OBJRT_CLASS(LayoutElement, EventSystems::UIBehaviour)

public:
    objrt::Bool m_IgnoreLayout;
    float m_MinWidth;
    float m_MinHeight;
    float m_PreferredWidth;
    float m_PreferredHeight;
    float m_FlexibleWidth;
    float m_FlexibleHeight;

    void ctor();

    bool get_ignoreLayout() override { return m_IgnoreLayout; }
    virtual void set_ignoreLayout(bool value);
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float get_minWidth() override { return m_MinWidth; }
    virtual void set_minWidth(float value) { SetSize(m_MinWidth, value); }
    float get_minHeight() override { return m_MinHeight; }
    virtual void set_minHeight(float value) { SetSize(m_MinHeight, value); }
    float get_preferredWidth() override { return m_PreferredWidth; }
    virtual void set_preferredWidth(float value) { SetSize(m_PreferredWidth, value); }
    float get_preferredHeight() override { return m_PreferredHeight; }
    virtual void set_preferredHeight(float value) { SetSize(m_PreferredHeight, value); }
    float get_flexibleWidth() override { return m_FlexibleWidth; }
    virtual void set_flexibleWidth(float value) { SetSize(m_FlexibleWidth, value); }
    float get_flexibleHeight() override { return m_FlexibleHeight; }
    virtual void set_flexibleHeight(float value) { SetSize(m_FlexibleHeight, value); }
    int32_t get_layoutPriority() override { return 1; }

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override { SetDirty(); }
    void OnBeforeTransformParentChanged() override { SetDirty(); }
    void OnDidApplyAnimationProperties() override { SetDirty(); }
    void SetDirty();

private:
    void SetSize(float& field, float value);
};

class ContentSizeFitter : public EventSystems::UIBehaviour, public ILayoutSelfController
{
    OBJRT_CLASS(ContentSizeFitter, EventSystems::UIBehaviour)

public:
    enum class FitMode : int32_t
    {
        Unconstrained = 0,
        MinSize = 1,
        PreferredSize = 2,
    };

    FitMode m_HorizontalFit;
    FitMode m_VerticalFit;
    objrt::Ref<RectTransform> m_Rect;
    DrivenRectTransformTracker m_Tracker;

    void ctor();

    FitMode get_horizontalFit() { return m_HorizontalFit; }
    void set_horizontalFit(FitMode value);
    FitMode get_verticalFit() { return m_VerticalFit; }
    void set_verticalFit(FitMode value);
    objrt::Ref<RectTransform> get_rectTransform();

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { SetDirty(); }
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override { HandleSelfFittingAlongAxis(1); }
    void SetDirty();

private:
    void HandleSelfFittingAlongAxis(int32_t axis);
};

class AspectRatioFitter : public EventSystems::UIBehaviour, public ILayoutSelfController
{
    OBJRT_CLASS(AspectRatioFitter, EventSystems::UIBehaviour)

public:
    enum class AspectMode : int32_t
    {
        None = 0,
        WidthControlsHeight = 1,
        HeightControlsWidth = 2,
        FitInParent = 3,
        EnvelopeParent = 4,
    };

    AspectMode m_AspectMode;
    float m_AspectRatio;
    objrt::Ref<RectTransform> m_Rect;
    DrivenRectTransformTracker m_Tracker;
    // True while UpdateRect changes the rect: the dimension change it causes comes back
    // as a message and must not start another update (a size that is not a number
    // never compares equal, so the updates would recurse without end).
    objrt::Bool m_Updating;

    void ctor();

    AspectMode get_aspectMode() { return m_AspectMode; }
    void set_aspectMode(AspectMode value);
    float get_aspectRatio() { return m_AspectRatio; }
    void set_aspectRatio(float value);
    objrt::Ref<RectTransform> get_rectTransform();

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { UpdateRect(); }
    void SetLayoutHorizontal() override {}
    void SetLayoutVertical() override {}
    void SetDirty();

private:
    void UpdateRect();
    Vector2 GetParentSize();
    float GetSizeDeltaToProduceSize(float size, int32_t axis);
};
} // namespace VantaEngine::UI
