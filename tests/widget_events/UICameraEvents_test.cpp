// The event camera in a running player loop: touches injected through the shell's touch
// input, hits from box colliders through the physics queries, notifications recorded by
// probes. Taps, the drag threshold and drops, the click threshold on a tall screen,
// double taps, clicks switched off, a drag handler's condition on the click, clipping by
// panels, cameras by depth, a second finger, and presses whose object goes away.
#include "game/widgets/UIPanel.h"
#include "tests/widget_events/WidgetEventsTestSupport.h"

namespace
{
using namespace widget_events_test;
using game::UICamera;

class UICameraEventsTest : public WidgetEventsTest
{
protected:
    void SetUp() override
    {
        WidgetEventsTest::SetUp();
        m_Camera = EventCamera("camera");
        m_A = Widget("A", 0, 0);
        m_B = Widget("B", 100, 0);
        // A second into the run: a record's first click is then no double click.
        Frame(60);
        Seen().clear();
    }
    Ref<UICamera> m_Camera;
    Ref<NotificationProbe> m_A;
    Ref<NotificationProbe> m_B;
};

TEST_F(UICameraEventsTest, TheEventCameraRunsOnTouchesAlone)
{
    // The phone's event camera takes touches only, every finger as id 1.
    EXPECT_FALSE(m_Camera->useMouse);
    EXPECT_FALSE(m_Camera->useKeyboard);
    EXPECT_FALSE(m_Camera->useController);
    EXPECT_TRUE(m_Camera->useTouch);
    EXPECT_FALSE(m_Camera->allowMultiTouch);
    EXPECT_EQ(m_Camera->eventReceiverMask, -1); // the camera's culling mask (every layer)
    EXPECT_EQ(UICamera::get_eventHandler(), m_Camera);
    EXPECT_EQ(UICamera::get_mainCamera(), m_Camera->get_cachedCamera());
}

TEST_F(UICameraEventsTest, ATapPressesReleasesSelectsAndClicks)
{
    EXPECT_EQ(Tap(At(0, 0)), (Lines{"A:OnPress true", "A:OnPress false", "A:OnSelect true", "A:OnClick"}));
    EXPECT_EQ(UICamera::get_selectedObject(), m_A->get_gameObject());
    EXPECT_EQ(UICamera::get_touchCount(), 0);
    // A tap on the other widget moves the selection when it is pressed.
    EXPECT_EQ(Tap(At(100, 0)),
              (Lines{"B:OnPress true", "A:OnSelect false", "B:OnPress false", "B:OnSelect true", "B:OnClick"}));
    // A tap on nothing clears it.
    EXPECT_EQ(Tap(At(-250, 300)), (Lines{"B:OnSelect false"}));
    EXPECT_FALSE(UICamera::get_selectedObject());
}

TEST_F(UICameraEventsTest, ATravelOfExactlyTheDragThresholdStartsNoDragAndDrops)
{
    Touch().Down(0, At(20, 0));
    EXPECT_EQ(FrameSeen(), (Lines{"A:OnPress true"}));
    EXPECT_EQ(UICamera::get_touchCount(), 1);
    Touch().Move(0, At(60, 0)); // 40 pixels, onto B
    EXPECT_TRUE(FrameSeen().empty());
    Touch().Up(0, At(60, 0));
    EXPECT_EQ(FrameSeen(), (Lines{"A:OnPress false", "B:OnDrop A"}));
}

TEST_F(UICameraEventsTest, PastTheDragThresholdTheWholeTravelDragsAndTheReleaseDrops)
{
    Touch().Down(0, At(19, 0));
    Frame();
    Touch().Move(0, At(40, 0));
    EXPECT_TRUE(FrameSeen().empty());
    Touch().Move(0, At(60, 0)); // 41 pixels
    EXPECT_EQ(FrameSeen(), (Lines{"A:OnDrag 41,0"}));
    Touch().Move(0, At(70, 0));
    EXPECT_EQ(FrameSeen(), (Lines{"A:OnDrag 10,0"}));
    Touch().Up(0, At(70, 0));
    EXPECT_EQ(FrameSeen(), (Lines{"A:OnPress false", "B:OnDrop A"}));
}

TEST_F(UICameraEventsTest, ADragHandlersConditionDecidesTheClick)
{
    struct Case
    {
        const char* name;
        int32_t dragMode;
        int screenHeight;
        float travel;
        bool clicks;
    };
    const Case cases[] = {
        {"always: a release on the pressed widget clicks", 0, 960, 100, true},
        {"based on delta, past a tenth of the screen", 1, 960, 100, false},
        {"based on delta, below 113.6 on a 1136-high screen", 1, 1136, 100, true},
        {"based on delta, past 113.6 on a 1136-high screen", 1, 1136, 115, false},
        {"none: cancelled at once", 2, 960, 45, false},
    };
    m_A->get_transform()->set_localScale(VE::Vector3{4, 4, 1}); // 400 pixels wide
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetScreen(640, c.screenHeight);
        m_A->dragMode = c.dragMode;
        const float y = c.screenHeight == 960 ? 0.0f : -60.0f;
        Touch().Down(0, At(-100, y));
        Frame();
        // Two moves: the first starts the drag, the second goes on past the threshold.
        Touch().Move(0, At(-100 + 41, y));
        Frame();
        Touch().Move(0, At(-100 + c.travel, y));
        Frame();
        Touch().Up(0, At(-100 + c.travel, y));
        const Lines seen = FrameSeen();
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "A:OnClick"), c.clicks ? 1 : 0);
        // The release on the pressed widget selects it either way.
        EXPECT_EQ(UICamera::get_selectedObject(), m_A->get_gameObject());
        UICamera::set_selectedObject(nullptr);
    }
}

TEST_F(UICameraEventsTest, ADoubleTapClicksTwice)
{
    EXPECT_EQ(Tap(At(0, 0), 2),
              (Lines{"A:OnPress true", "A:OnPress false", "A:OnSelect true", "A:OnClick", "A:OnDoubleClick"}));
    // A single tap later does not.
    Frame(30);
    EXPECT_EQ(Tap(At(0, 0)), (Lines{"A:OnPress true", "A:OnPress false", "A:OnClick"}));
}

TEST_F(UICameraEventsTest, WithoutClicksOnReleaseATapOnlySelects)
{
    UICamera::S().sendClickEventOnRelease = false;
    EXPECT_EQ(Tap(At(0, 0)), (Lines{"A:OnPress true", "A:OnPress false", "A:OnSelect true"}));
    EXPECT_EQ(UICamera::get_selectedObject(), m_A->get_gameObject());
}

TEST_F(UICameraEventsTest, AWidgetClippedByItsPanelGivesWayToTheOneBehind)
{
    // A panel clipping to 50 x 50 around its centre, a widget in it in front of another.
    // The panel's object sits at (200, 200): its clip rectangle is 175..225 on both axes.
    ::GameObject* panelObject = NewObject("panel");
    panelObject->GetTransformComponent()->SetPosition(Vector3f(200, 200, 0));
    Ref<game::UIPanel> panel = Add<game::UIPanel>(panelObject);
    panel->set_clipping(game::UIPanel::Clipping::HardClip);
    panel->set_clipRange(VE::Vector4{0, 0, 50, 50});
    ::GameObject* inside = NewObject("inside", panelObject);
    Widget("front", 200, 200, -10, 200, 200, inside);
    Widget("behind", 200, 200, 0, 200, 200);
    Frame();
    EXPECT_EQ(Tap(At(200, 200))[0], "front:OnPress true");
    EXPECT_EQ(Tap(At(260, 200))[0], "behind:OnPress true");
    // Without clipped ray casts the nearest wins.
    m_Camera->clipRaycasts = false;
    EXPECT_EQ(Tap(At(260, 200))[0], "front:OnPress true");
}

TEST_F(UICameraEventsTest, TheHigherDepthCameraIsAskedFirst)
{
    Ref<UICamera> low = EventCamera("low", 1.0f, 1u << 8);
    Ref<UICamera> high = EventCamera("high", 2.0f, 1u << 9);
    Widget("near", -200, 300, -50, 100, 100, nullptr, 8);
    Widget("far", -200, 300, 50, 100, 100, nullptr, 9);
    Frame();
    EXPECT_EQ(UICamera::get_eventHandler(), high);
    EXPECT_EQ(Tap(At(-200, 300))[0], "far:OnPress true");
    EXPECT_EQ(UICamera::S().currentCamera, high->get_cachedCamera());
    // Disabled, the high camera hands the events to the next one in the same frame.
    high->set_enabled(false);
    EXPECT_EQ(Tap(At(-200, 300))[0], "near:OnPress true");
    EXPECT_EQ(UICamera::S().currentCamera, low->get_cachedCamera());
}

TEST_F(UICameraEventsTest, ASecondFingerIsIgnored)
{
    Touch().Down(0, At(0, 0));
    EXPECT_EQ(FrameSeen(), (Lines{"A:OnPress true"}));
    Touch().Down(1, At(100, 0));
    EXPECT_TRUE(FrameSeen().empty());
    Touch().Up(1, At(100, 0));
    EXPECT_TRUE(FrameSeen().empty());
    Touch().Up(0, At(0, 0));
    EXPECT_EQ(FrameSeen(), (Lines{"A:OnPress false", "A:OnSelect true", "A:OnClick"}));
}

TEST_F(UICameraEventsTest, PressesWhoseTargetGoesAwayOrThatHitNothingSendNothing)
{
    // The pressed widget is destroyed while the finger is down.
    Touch().Down(0, At(0, 0));
    Frame();
    DestroyObjectImmediate(NativeObject(m_A->get_gameObject()));
    Touch().Up(0, At(0, 0));
    EXPECT_TRUE(FrameSeen().empty());
    // Its collider alone goes away: the object still hears its release, which clicks (it
    // travelled less than the drag threshold); later taps there find nothing.
    Touch().Down(0, At(100, 0));
    Frame();
    DestroyObjectImmediate(NativeObject(Ref<VE::Object>(m_B->get_gameObject()->get_collider())));
    Touch().Up(0, At(100, 0));
    EXPECT_EQ(FrameSeen(), (Lines{"B:OnPress false", "B:OnSelect true", "B:OnClick"}));
    EXPECT_EQ(Tap(At(100, 0)), (Lines{"B:OnSelect false"}));
    // Touches off the screen.
    EXPECT_TRUE(Tap(Point(-50, 100)).empty());
    EXPECT_TRUE(Tap(Point(700, 2000)).empty());
}
} // namespace
