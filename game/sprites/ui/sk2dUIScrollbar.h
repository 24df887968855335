/*
 * Declares the scrollbar's settings, its running state and the short forwarding methods around
 * them. The percent field is the one source of the position; thumb and progress bar are computed
 * from it. The up and down entry points differ only in the sign they hand to the shared step
 * methods, and the drag, hover and button state fields also record which manager callbacks are
 * attached.
 */
#pragma once
// A scroll position between 0 and 1 along one axis: a track that jumps to the
// pressed point, a draggable thumb, step buttons that repeat while held, the
// wheel while the pointer hovers the track, and an optional progress bar that
// highlights the filled part.
#include "game/sprites/ui/sk2dUIButtons.h"
#include "game/sprites/ui/sk2dUILayout.h"
#include "game/sprites/ui/sk2dUIProgressBar.h"

namespace game
{
class sk2dUIScrollbar : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(sk2dUIScrollbar, VantaEngine::RiziBehaviour)

public:
    using Vector3 = VantaEngine::Vector3;
    enum class Axes : int32_t
    {
        XAxis = 0,
        YAxis = 1,
    };
    using ScrollHandler = System::Action<objrt::Ref<sk2dUIScrollbar>>;
    static constexpr float WITHOUT_SCROLLBAR_FIXED_SCROLL_WHEEL_PERCENT = 0.1f;
    // Wait before the first repeat; the constant below is the gap between later ones, both in
    // seconds.
    static constexpr float INITIAL_TIME_TO_REPEAT_UP_DOWN_SCROLL_BUTTON_SCROLLING_ON_HOLD = 0.55f;
    static constexpr float TIME_TO_REPEAT_UP_DOWN_SCROLL_BUTTON_SCROLLING_ON_HOLD = 0.45f;

    objrt::Ref<sk2dUIItem> barUIItem;
    // Measured in the local units of the thumb's parent, as is thumbLength.
    float scrollBarLength;
    objrt::Ref<sk2dUIItem> thumbBtn;
    objrt::Ref<VantaEngine::Transform> thumbTransform;
    float thumbLength;
    objrt::Ref<sk2dUIItem> upButton;
    objrt::Ref<sk2dUIHoverItem> hoverUpButton;
    objrt::Ref<sk2dUIItem> downButton;
    objrt::Ref<sk2dUIHoverItem> hoverDownButton;
    // Multiplies the 0.1 share of a step: 2 moves a fifth of the range, and a negative value
    // reverses the buttons and the wheel.
    float buttonUpDownScrollDistance;
    objrt::Bool allowScrollWheel;
    Axes scrollAxes;
    objrt::Ref<sk2dUIProgressBar> highlightProgressBar;
    objrt::Ref<sk2dUILayout> barLayoutItem;
    // True while MoveScrollThumbButton is attached to the manager.
    objrt::Bool isScrollThumbButtonDown;
    objrt::Bool isTrackHoverOver;
    // Written only through the two clamping setters, so it stays within 0 and 1.
    float percent;
    // World-space vector from the pressed point to the thumb button, fixed for one drag.
    Vector3 moveThumbBtnOffset;
    // -1 while scrolling up, 1 while scrolling down, 0 when no step button is held; any nonzero
    // value means the repeat callback is attached.
    int32_t scrollUpDownButtonState;
    float timeOfUpDownButtonPressStart;
    // Repeats already made in this hold, used to work out when the next is due.
    float repeatUpDownButtonHoldCounter;
    objrt::Ref<System::String> SendMessageOnScrollMethodName;
    objrt::Ref<ScrollHandler> OnScroll;

    void ctor();
    float get_Value() { return percent; }
    void set_Value(float value);
    void SetScrollPercentWithoutEvent(float value);
    objrt::Ref<VantaEngine::GameObject> get_SendMessageTarget();
    void set_SendMessageTarget(objrt::Ref<VantaEngine::GameObject> target);
    objrt::Ref<sk2dUILayout> get_BarLayoutItem() { return barLayoutItem; }
    void set_BarLayoutItem(objrt::Ref<sk2dUILayout> layout);
    void ScrollUpFixed() { ScrollDirection(-1); }
    void ScrollDownFixed() { ScrollDirection(1); }
    void ScrollDirection(int32_t direction);
    // The share of the button scroll distance one button step moves: always 0.1.
    float CalcScrollPercentOffsetButtonScrollDistance() { return 0.1f; }
    void add_OnScroll(objrt::Ref<ScrollHandler> h) { objrt::AddHandler(OnScroll, h); }
    void remove_OnScroll(objrt::Ref<ScrollHandler> h) { objrt::RemoveHandler(OnScroll, h); }
    void Awake();
    void OnEnable() { Subscribe(true); }
    // Places the thumb for the initial percent without telling listeners.
    void Start() { SetScrollThumbPosition(); }
    void OnDisable();

    void ScrollTrackButtonDown();
    void ScrollTrackButtonHoverOver();
    void ScrollTrackButtonHoverOut();
    void ScrollThumbButtonDown();
    void ScrollThumbButtonRelease();
    void ScrollUpButtonDown() { StepButtonDown(-1); }
    void ScrollUpButtonUp() { StepButtonUp(); }
    void ScrollDownButtonDown() { StepButtonDown(1); }
    void ScrollDownButtonUp() { StepButtonUp(); }
    void MoveScrollThumbButton();
    void CheckRepeatScrollUpDownButton();
    void TrackHoverScrollWheelChange(float delta);
    void LayoutReshaped(Vector3 dMin, Vector3 dMax);

private:
    void Subscribe(bool add);
    void SetScrollThumbPosition();
    Vector3 CalculateClickWorldPos(objrt::Ref<sk2dUIItem> item);
    void ScrollToPosition(Vector3 worldPos);
    void StepButtonDown(int32_t state);
    void StepButtonUp();
    // The distance the thumb can cover; zero when it fills the track, which ScrollToPosition has
    // to test before dividing.
    float TravelLength() const { return scrollBarLength - thumbLength; }
};
} // namespace game
