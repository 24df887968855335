#include "Classes/Vanta/TouchInput.h"

#include "Classes/UI/Keyboard.h"
#include "Classes/Vanta/MotionInput.h"
#include "Classes/Vanta/ScreenManagerIPhone.h"
#include "plat/view.h"
#include "runtime/player/InputEvent.h"
#include "runtime/player/PlayerTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <deque>
#include <vector>

namespace
{
// A 320 × 480 point view over a 640 × 960 pixel engine screen; fingers are platform
// touch objects driven by hand, one event per call.
class TouchInputTest : public ::testing::Test, public player_test::PlayerFixture
{
protected:
    TouchInputTest() : view({320.0f, 480.0f})
    {
        GetIPhoneScreenState() = IPhoneScreenState();
        SetShellSystemResolution(640, 960, 1);
        InitTouchInput();
        ResetMouseEmulation();
        GetInputEventQueue().Clear();
    }
    ~TouchInputTest() override
    {
        ResetTouches();
        ResetMouseEmulation();
        GetInputEventQueue().Clear();
        GetIPhoneScreenState() = IPhoneScreenState();
    }

    plat::Touch* Finger(float x, float y)
    {
        fingers.emplace_back();
        plat::Touch* touch = &fingers.back();
        touch->view = &view;
        touch->location = touch->previousLocation = {x, y};
        touch->tapCount = 1;
        return touch;
    }
    // One event for the touch; all: the touches still on the screen (this one included
    // when it is down, and when it ends, as the platform does).
    void Send(plat::Touch* touch, plat::TouchPhase phase, std::vector<const plat::Touch*> all = {})
    {
        touch->phase = phase;
        time += 0.01;
        touch->timestamp = time;
        plat::TouchEvent event;
        event.allTouches = all.empty() ? std::vector<const plat::Touch*>{touch} : all;
        ProcessTouchEvent({touch}, event);
    }
    void MoveTo(plat::Touch* touch, float x, float y)
    {
        touch->previousLocation = touch->location;
        touch->location = {x, y};
        Send(touch, plat::TouchPhase::Moved);
    }
    std::vector<ScriptTouch> Frame()
    {
        input->ClearFrameState();
        ProcessInputForFrame();
        std::vector<ScriptTouch> touches(GetTouchCount());
        for (uint32_t i = 0; i < touches.size(); ++i)
            EXPECT_TRUE(GetTouch(i, touches[i]));
        return touches;
    }
    std::vector<InputEvent> TakeEvents()
    {
        std::vector<InputEvent> events;
        InputEvent event;
        while (GetInputEventQueue().Take(event))
            events.push_back(event);
        return events;
    }

    plat::View view;
    std::deque<plat::Touch> fingers;
    double time = 1.0;
};

TEST_F(TouchInputTest, TapBetweenFramesIsBeganThenEndedThenGone)
{
    plat::Touch* t = Finger(160.0f, 120.0f);
    Send(t, plat::TouchPhase::Began);
    Send(t, plat::TouchPhase::Ended);
    std::vector<ScriptTouch> frame = Frame();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].m_Phase, kTouchBegan);
    EXPECT_EQ(frame[0].m_FingerId, 0);
    EXPECT_EQ(frame[0].m_Position.x, 320.0f);
    EXPECT_EQ(frame[0].m_Position.y, 720.0f); // bottom-left origin
    EXPECT_EQ(frame[0].m_RawPosition.y, 120.0f);

    frame = Frame();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].m_Phase, kTouchEnded);
    EXPECT_EQ(frame[0].m_PositionDelta.x, 0.0f);
    EXPECT_EQ(frame[0].m_PositionDelta.y, 0.0f);

    EXPECT_TRUE(Frame().empty());
}

TEST_F(TouchInputTest, StartAndShutdownClearAccelerationAndEndOrientationNotifications)
{
    plat::Touch* t = Finger(10.0f, 10.0f);
    Send(t, plat::TouchPhase::Began);
    AddAccelerationEvent(Vector3f(0.0f, -1.0f, 0.0f), 1.0);
    plat::BeginGeneratingDeviceOrientationNotifications();
    ShutdownTouchInput();
    EXPECT_TRUE(GetAccelerationEvents().empty());
    EXPECT_FALSE(plat::IsGeneratingDeviceOrientationNotifications());
    EXPECT_TRUE(Frame().empty());

    AddAccelerationEvent(Vector3f(0.0f, -1.0f, 0.0f), 2.0);
    InitTouchInput();
    EXPECT_TRUE(GetAccelerationEvents().empty());
    EXPECT_EQ(GetInputFrameCounter(), 1u);
    ShutdownTouchInput(); // nothing to end: stays off
    EXPECT_FALSE(plat::IsGeneratingDeviceOrientationNotifications());
}

TEST_F(TouchInputTest, MovesInOneFrameAddUpAndPhasesMerge)
{
    plat::Touch* t = Finger(100.0f, 100.0f);
    Send(t, plat::TouchPhase::Began);
    Frame();
    MoveTo(t, 110.0f, 100.0f);
    MoveTo(t, 130.0f, 90.0f);
    std::vector<ScriptTouch> frame = Frame();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].m_Phase, kTouchMoved);
    EXPECT_EQ(frame[0].m_PositionDelta.x, 60.0f); // 30 points at 2 pixels each
    EXPECT_EQ(frame[0].m_PositionDelta.y, 20.0f);

    // A frame without events: Stationary with no movement.
    frame = Frame();
    EXPECT_EQ(frame[0].m_Phase, kTouchStationary);
    EXPECT_EQ(frame[0].m_PositionDelta.x, 0.0f);

    // Stationary then Moved in one frame becomes Moved; Moved then Stationary stays Moved.
    Send(t, plat::TouchPhase::Stationary);
    MoveTo(t, 140.0f, 90.0f);
    EXPECT_EQ(Frame()[0].m_Phase, kTouchMoved);
    MoveTo(t, 150.0f, 90.0f);
    Send(t, plat::TouchPhase::Stationary);
    EXPECT_EQ(Frame()[0].m_Phase, kTouchMoved);
}

TEST_F(TouchInputTest, The129thFingerIsIgnoredAndFreedSlotsAreReusedLowestFirst)
{
    std::vector<plat::Touch*> down;
    std::vector<const plat::Touch*> all;
    for (int i = 0; i < 129; ++i)
    {
        down.push_back(Finger(static_cast<float>(i), 10.0f));
        all.push_back(down.back());
        Send(down.back(), plat::TouchPhase::Began, all);
    }
    std::vector<ScriptTouch> frame = Frame();
    ASSERT_EQ(frame.size(), 128u);
    EXPECT_EQ(frame.back().m_FingerId, 127);

    // Fingers 3 and 7 end; a new finger later takes slot 3.
    Send(down[3], plat::TouchPhase::Ended, all);
    Send(down[7], plat::TouchPhase::Ended, all);
    Frame();
    plat::Touch* fresh = Finger(5.0f, 5.0f);
    all.push_back(fresh);
    Send(fresh, plat::TouchPhase::Began, all);
    frame = Frame();
    bool found = false;
    for (const ScriptTouch& touch : frame)
        if (touch.m_Phase == kTouchBegan)
        {
            EXPECT_EQ(touch.m_FingerId, 3);
            found = true;
        }
    EXPECT_TRUE(found);
}

TEST_F(TouchInputTest, FingerMissingFromTheEventIsCancelledAsStale)
{
    plat::Touch* a = Finger(10.0f, 10.0f);
    plat::Touch* b = Finger(20.0f, 20.0f);
    Send(a, plat::TouchPhase::Began, {a});
    Frame();
    vanta::test::LogCapture log;
    Send(b, plat::TouchPhase::Began, {b}); // a is no longer reported
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].text, "Stale touch detected!");
    // a had no event in this frame: it leaves the list without an end phase.
    std::vector<ScriptTouch> frame = Frame();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].m_FingerId, 1);
    EXPECT_EQ(frame[0].m_Phase, kTouchBegan);
}

TEST_F(TouchInputTest, IgnoredViewsMakeNoRecord)
{
    plat::Touch* t = Finger(10.0f, 10.0f);
    SetViewTouchHandling(&view, 0);
    Send(t, plat::TouchPhase::Began);
    EXPECT_TRUE(Frame().empty());
    RemoveViewTouchHandling(&view);
    Send(t, plat::TouchPhase::Began);
    EXPECT_EQ(Frame().size(), 1u);
}

TEST_F(TouchInputTest, TapsOnTheKeyboardsFieldToolbarNeverReachTheGame)
{
    KeyboardDelegate::DestroyForTests();
    KeyboardDelegate::Initialize();
    plat::View* toolbar = KeyboardDelegate::Instance().fieldToolbar().touchView();
    plat::Touch* onToolbar = Finger(10.0f, 10.0f);
    onToolbar->view = toolbar;
    Send(onToolbar, plat::TouchPhase::Began);
    EXPECT_TRUE(Frame().empty());
    plat::Touch* onGame = Finger(20.0f, 20.0f);
    Send(onGame, plat::TouchPhase::Began);
    EXPECT_EQ(Frame().size(), 1u);
    // Without the keyboard the toolbar's view is an ordinary one again.
    KeyboardDelegate::DestroyForTests();
}

TEST_F(TouchInputTest, TouchesEmulateTheMouse)
{
    const int mouse0 = kFirstPointerButtonKey;
    plat::Touch* a = Finger(160.0f, 240.0f); // (320, 480) in pixels
    Send(a, plat::TouchPhase::Began);
    Frame();
    EXPECT_TRUE(input->GetKey(mouse0));
    EXPECT_FALSE(input->GetKey(mouse0 + 1));
    // The first frame with touches moves the mouse from (0, 0).
    EXPECT_EQ(input->GetPointerPosition().x, 320.0f);
    EXPECT_EQ(input->GetPointerDelta().x, 320.0f);
    std::vector<InputEvent> events = TakeEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, InputEvent::kMouseMove);
    EXPECT_EQ(events[1].type, InputEvent::kMouseDown);
    EXPECT_EQ(events[1].button, 0);
    EXPECT_EQ(events[1].mousePositionY, 480.0f); // top-left origin for the GUI
    EXPECT_EQ(events[1].pressure, 1.0f);

    // Two fingers moving for two frames: the drag reports button 1.
    plat::Touch* b = Finger(200.0f, 240.0f);
    Send(b, plat::TouchPhase::Began, {a, b});
    Frame();
    TakeEvents();
    a->previousLocation = a->location;
    a->location = {170.0f, 240.0f};
    Send(a, plat::TouchPhase::Moved, {a, b});
    Frame();
    events = TakeEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].type, InputEvent::kMouseDrag);
    EXPECT_EQ(events[0].button, 1);

    // Lifting both: MouseUp events for buttons 0 and 1, each followed by one far away.
    Send(a, plat::TouchPhase::Ended, {a, b});
    Send(b, plat::TouchPhase::Ended, {b});
    Frame();
    EXPECT_FALSE(input->GetKey(mouse0));
    events = TakeEvents();
    std::vector<InputEvent> ups;
    for (const InputEvent& event : events)
        if (event.type == InputEvent::kMouseUp)
            ups.push_back(event);
    ASSERT_EQ(ups.size(), 4u);
    EXPECT_EQ(ups[0].button, 0);
    EXPECT_NE(ups[0].mousePositionX, FLT_MAX);
    EXPECT_EQ(ups[1].mousePositionX, FLT_MAX);
    EXPECT_EQ(ups[2].button, 1);
    EXPECT_EQ(ups[3].mousePositionY, FLT_MAX);
}
// The GUI's move event of a frame is a drag only for a button that is down in this frame
// and was down in the one before: a finger that lifts in the frame of its last move
// gives a plain move.
TEST_F(TouchInputTest, AMoveDragsOnlyWithAButtonDownInThisFrameAndTheOneBefore)
{
    struct Case
    {
        const char* name;
        int fingers;    // down for one frame first
        bool lift;      // the moving finger (the last one) lifts in the frame it moves
        InputEvent::Type type; // of the move event
        int button;
    };
    const Case cases[] = {
        {"one finger held", 1, false, InputEvent::kMouseDrag, 0},
        {"one finger lifts as it moves", 1, true, InputEvent::kMouseMove, 0},
        {"two fingers held", 2, false, InputEvent::kMouseDrag, 1},
        {"the second finger lifts as it moves", 2, true, InputEvent::kMouseDrag, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<const plat::Touch*> down;
        for (int i = 0; i < c.fingers; ++i)
        {
            down.push_back(Finger(100.0f + 50.0f * static_cast<float>(i), 100.0f));
            Send(const_cast<plat::Touch*>(down.back()), plat::TouchPhase::Began, down);
        }
        Frame();
        TakeEvents();
        auto* moving = const_cast<plat::Touch*>(down.back());
        moving->previousLocation = moving->location;
        moving->location = {moving->location.x + 10.0f, 130.0f};
        Send(moving, plat::TouchPhase::Moved, down);
        if (c.lift)
            Send(moving, plat::TouchPhase::Ended, down);
        Frame();
        std::vector<InputEvent> events = TakeEvents();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events[0].type, c.type);
        EXPECT_EQ(events[0].button, c.button);
        if (c.lift && c.fingers == 1)
        {
            // The move is where the finger lifted, then its MouseUp and the far one.
            ASSERT_EQ(events.size(), 3u);
            EXPECT_EQ(events[0].mousePositionX, 220.0f);
            EXPECT_FLOAT_EQ(events[0].mousePositionY, 260.0f);
            EXPECT_EQ(events[1].type, InputEvent::kMouseUp);
            EXPECT_FLOAT_EQ(events[1].mousePositionY, 260.0f);
            EXPECT_EQ(events[2].type, InputEvent::kMouseUp);
            EXPECT_EQ(events[2].mousePositionX, FLT_MAX);
        }
        // Every finger up before the next case.
        for (const plat::Touch* touch : down)
            if (!(c.lift && touch == moving))
                Send(const_cast<plat::Touch*>(touch), plat::TouchPhase::Ended, down);
        Frame();
        Frame();
        TakeEvents();
    }
}
} // namespace
