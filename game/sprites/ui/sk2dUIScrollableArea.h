#pragma once
// Scrolls a content object along one axis behind a fixed window: swipes on a
// background item (drag with elastic ends, coasting, a spring back), a linked
// scroll bar, the wheel while the pointer hovers the background, and code
// setting the value. The lengths can follow a layout and a layout container,
// or be measured from the meshes under the content.
#include "game/sprites/ui/sk2dUIScrollbar.h"

namespace game
{
class sk2dUIScrollableArea : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(sk2dUIScrollableArea, VantaEngine::RiziBehaviour)

public:
    using Vector3 = VantaEngine::Vector3;
    enum class Axes : int32_t
    {
        XAxis = 0,
        YAxis = 1,
    };
    using ScrollHandler = System::Action<objrt::Ref<sk2dUIScrollableArea>>;
    static constexpr float SWIPE_SCROLLING_FIRST_SCROLL_THRESHOLD = 0.02f;
    static constexpr float WITHOUT_SCROLLBAR_FIXED_SCROLL_WHEEL_PERCENT = 0.1f;

    // The corners of a unit box, in the order the measuring walk visits them; built
    // once by the class's static constructor.
    struct Statics
    {
        objrt::Ref<objrt::Array<Vector3>> boxExtents;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<sk2dUIScrollableArea>(); }

    float contentLength;
    float visibleAreaLength;
    objrt::Ref<VantaEngine::GameObject> contentContainer;
    objrt::Ref<sk2dUIScrollbar> scrollBar;
    objrt::Ref<sk2dUIItem> backgroundUIItem;
    Axes scrollAxes;
    objrt::Bool allowSwipeScrolling;
    objrt::Bool allowScrollWheel;
    objrt::Ref<sk2dUILayout> backgroundLayoutItem;
    objrt::Ref<sk2dUILayoutContainer> contentLayoutContainer;
    objrt::Bool isBackgroundButtonDown;
    objrt::Bool isBackgroundButtonOver;
    Vector3 swipeScrollingPressDownStartLocalPos;
    Vector3 swipeScrollingContentStartLocalPos;
    Vector3 swipeScrollingContentDestLocalPos;
    objrt::Bool isSwipeScrollingInProgress;
    Vector3 swipePrevScrollingContentPressLocalPos;
    float swipeCurrVelocity;
    float snapBackVelocity;
    objrt::Ref<System::String> SendMessageOnScrollMethodName;
    float percent;
    objrt::Ref<ScrollHandler> OnScroll;

    void ctor();
    float get_ContentLength() { return contentLength; }
    void set_ContentLength(float value);
    float get_VisibleAreaLength() { return visibleAreaLength; }
    void set_VisibleAreaLength(float value);
    objrt::Ref<sk2dUILayout> get_BackgroundLayoutItem() { return backgroundLayoutItem; }
    void set_BackgroundLayoutItem(objrt::Ref<sk2dUILayout> layout);
    objrt::Ref<sk2dUILayoutContainer> get_ContentLayoutContainer() { return contentLayoutContainer; }
    void set_ContentLayoutContainer(objrt::Ref<sk2dUILayoutContainer> container);
    objrt::Ref<VantaEngine::GameObject> get_SendMessageTarget();
    void set_SendMessageTarget(objrt::Ref<VantaEngine::GameObject> target);
    float get_Value();
    void set_Value(float value);
    Vector3 get_ContentContainerOffset();
    void set_ContentContainerOffset(Vector3 offset);
    void SetScrollPercentWithoutEvent(float value);
    float MeasureContentLength();
    void add_OnScroll(objrt::Ref<ScrollHandler> h) { objrt::AddHandler(OnScroll, h); }
    void remove_OnScroll(objrt::Ref<ScrollHandler> h) { objrt::RemoveHandler(OnScroll, h); }
    void OnEnable() { Subscribe(true); }
    void Start() { UpdateScrollbarActiveState(); }
    void OnDisable();

    void ScrollBarMove(objrt::Ref<sk2dUIScrollbar> bar);
    void BackgroundButtonDown();
    void BackgroundButtonRelease();
    void BackgroundButtonHoverOver();
    void BackgroundButtonHoverOut();
    void BackgroundOverUpdate();
    void BackgroundHoverOverScrollWheelChange(float delta);
    void LayoutReshaped(Vector3 dMin, Vector3 dMax);
    void ContentLayoutChangeCallback();

private:
    void Subscribe(bool add);
    void UpdateScrollbarActiveState();
    void SetContentPosition();
    void TargetOnScrollCallback();
    Vector3 CalculateClickWorldPos(objrt::Ref<sk2dUIItem> item);
    void UpdateSwipeScrollDestintationPosition();
    // Nothing to release: the items keep their own press state.
    void UnpressAllUIItemChildren() {}
    void ContentLengthVisibleAreaLengthChange(float prevContent, float newContent, float prevVisible, float newVisible);
    void UnsubscribeUpdate(bool onlyIfManager);
    float AxisOf(Vector3 v) const { return scrollAxes == Axes::XAxis ? v.x : v.y; }
};
} // namespace game
