// Tap control under injected touches on a real character controller: a tap sends the
// character walking on after the finger lifts, a held finger moves the target, a near
// point keeps it, the twist and pinch gestures with their thresholds, the pivot's yaw
// wrapping, a pinch whose first finger lifts, and two fingers on one point.
#include "api/Camera.h"
#include "api/standard-assets/mobile/TapControl.h"
#include "tests/mobile_controls/MobileControlsTestSupport.h"

#include <cmath>

namespace mobile_test
{
namespace
{
using SA::ControlState;

class TapControlTest : public MobileControlsTest
{
protected:
    void SetUp() override
    {
        MobileControlsTest::SetUp();
        Ground();
        m_Player = Character("Player");
        ::GameObject* pivot = NewObject("CameraPivot");
        ::GameObject* camera = NewObject("Camera", pivot);
        TransformOf(camera)->set_position(VE::Vector3(0, 10, -10));
        TransformOf(camera)->LookAt(VE::Vector3(0, 0, 0), VE::Vector3(0, 1, 0));
        m_Camera = Script(camera)->AddComponent<VE::Camera>();
        m_Zoom = Add<SA::ZoomCamera>(camera);
        m_Zoom->origin = TransformOf(m_Player);
        ::GameObject* button = NewObject("JumpButton");
        TransformOf(button)->set_localScale(VE::Vector3(0, 0, 0));
        Ref<VE::GUITexture> jump = Script(button)->AddComponent<VE::GUITexture>();
        jump->set_pixelInset(VE::Rect(560, 20, 60, 60));
        m_Tap = Add<SA::tapcontrol>(m_Player);
        m_Tap->cameraObject = Script(camera);
        m_Tap->cameraPivot = TransformOf(pivot);
        m_Tap->jumpButton = jump;
        m_Tap->speed = 3.0f;
        m_Tap->jumpSpeed = 16.0f;
        m_Tap->zoomEnabled = true;
        m_Tap->zoomEpsilon = 5.0f;
        m_Tap->zoomRate = 0.05f;
        m_Tap->rotateEnabled = true;
        Frame(30);
    }
    // The screen pixel over a ground point.
    VE::Vector3 Screen(VE::Vector3 ground) { return m_Camera->WorldToScreenPoint(ground); }
    void DownAt(int finger, VE::Vector3 ground)
    {
        const VE::Vector3 s = Screen(ground);
        Down(finger, s.x, s.y);
    }
    void UpAt(int finger, VE::Vector3 ground)
    {
        const VE::Vector3 s = Screen(ground);
        Up(finger, s.x, s.y);
    }
    void MoveAt(int finger, VE::Vector3 ground)
    {
        const VE::Vector3 s = Screen(ground);
        Move(finger, s.x, s.y);
    }
    // Frames until `seconds` of game time have passed.
    void For(float seconds)
    {
        const float end = VE::Time::get_time() + seconds;
        while (VE::Time::get_time() < end - 1e-4f)
            Frame();
    }
    static VE::Touch Finger(int id, VE::Vector2 position, VE::Vector2 delta, VE::TouchPhase phase)
    {
        return VE::Touch{id, position, position, delta, 0.0f, 1, phase};
    }
    static float FlatDistance(VE::Vector3 a, VE::Vector3 b)
    {
        return VE::Vector2(a.x - b.x, a.z - b.z).get_magnitude();
    }

    ::GameObject* m_Player = nullptr;
    Ref<VE::Camera> m_Camera;
    Ref<SA::ZoomCamera> m_Zoom;
    Ref<SA::tapcontrol> m_Tap;
};

TEST_F(TapControlTest, AQuickTapBecomesAMoveAsItLiftsAndTheCharacterWalksOnAfterwards)
{
    const VE::Vector3 target(4, 0, 3);
    DownAt(0, target);
    Frame();
    EXPECT_EQ(m_Tap->state, ControlState::WaitingForSecondTouch);
    For(0.1f);
    UpAt(0, target);
    Frame();
    EXPECT_TRUE(m_Tap->moving);
    EXPECT_NEAR(m_Tap->targetLocation.x, 4.0f, 0.05f);
    EXPECT_NEAR(m_Tap->targetLocation.z, 3.0f, 0.05f);
    Frame();
    EXPECT_EQ(m_Tap->state, ControlState::WaitingForFirstTouch);
    For(3.0f);
    EXPECT_FALSE(m_Tap->moving);
    EXPECT_LT(FlatDistance(Pos(m_Player), target), 1.05f);
    EXPECT_GT(Pos(m_Player).x, 2.0f);
}

TEST_F(TapControlTest, AHeldFingerKeepsMovingTheTargetAndANearPointKeepsItButStillMoves)
{
    DownAt(0, VE::Vector3(-4, 0, 2));
    For(0.3f);
    EXPECT_EQ(m_Tap->state, ControlState::MovingCharacter);
    EXPECT_NEAR(m_Tap->targetLocation.x, -4.0f, 0.05f);
    MoveAt(0, VE::Vector3(-3, 0, -4));
    Frame();
    EXPECT_NEAR(m_Tap->targetLocation.x, -3.0f, 0.05f);
    EXPECT_NEAR(m_Tap->targetLocation.z, -4.0f, 0.05f);
    UpAt(0, VE::Vector3(-3, 0, -4));
    Frame(2);

    // Far away from the touched point's neighbourhood: a point under the character.
    m_Tap->targetLocation = VE::Vector3(6, 0, 6);
    m_Tap->moving = false;
    const VE::Vector3 feet = Pos(m_Player) - VE::Vector3(0, 1, 0);
    DownAt(0, feet);
    For(0.3f);
    EXPECT_EQ(m_Tap->state, ControlState::MovingCharacter);
    EXPECT_TRUE(m_Tap->moving);
    EXPECT_EQ(m_Tap->targetLocation.x, 6.0f);
    EXPECT_EQ(m_Tap->targetLocation.z, 6.0f);
}

TEST_F(TapControlTest, ASmallTwistIsNoRotationButAChangedSpanIsAZoom)
{
    struct Case
    {
        float spread;  // pixels added to the finger distance
        ControlState expected;
    };
    for (const Case& c : {Case{0.0f, ControlState::WaitingForMovement}, Case{20.0f, ControlState::ZoomingCamera}})
    {
        SCOPED_TRACE(c.spread);
        Down(0, 200, 400);
        Down(1, 400, 400);
        Frame();
        Frame();
        EXPECT_EQ(m_Tap->state, ControlState::WaitingForMovement);
        // Half a degree about the first finger, with rotateEpsilon 1.
        const float a = 0.5f * 0.0174532924f, r = 200.0f + c.spread;
        Move(1, 200 + r * std::cos(a), 400 + r * std::sin(a));
        Frame();
        EXPECT_EQ(m_Tap->state, c.expected);
        Up(0, 200, 400);
        Up(1, 200 + r * std::cos(a), 400 + r * std::sin(a));
        Frame(3);
    }
}

TEST_F(TapControlTest, TheTwistTurnsTheTargetYawAndWrapsItPast360)
{
    m_Tap->state = ControlState::RotatingCamera;
    m_Tap->rotationTarget = 359.0f;
    // The pair was (100, 0) and now lies 5 degrees clockwise of it.
    const float a = -5.0f * 0.0174532924f;
    const VE::Vector2 now(100.0f * std::cos(a), 100.0f * std::sin(a));
    m_Tap->CameraControl(Finger(0, VE::Vector2(0, 0), VE::Vector2(0, 0), VE::TouchPhase::Moved),
                         Finger(1, now, now - VE::Vector2(100, 0), VE::TouchPhase::Moved));
    EXPECT_NEAR(m_Tap->rotationTarget, 4.0f, 1e-3f);
    // Two fingers on one point: no direction, no turn and no NaN.
    m_Tap->CameraControl(Finger(0, VE::Vector2(50, 50), VE::Vector2(0, 0), VE::TouchPhase::Moved),
                         Finger(1, VE::Vector2(50, 50), VE::Vector2(0, 0), VE::TouchPhase::Moved));
    EXPECT_NEAR(m_Tap->rotationTarget, 4.0f, 1e-3f);
    // The pivot follows the target yaw in LateUpdate.
    m_Tap->state = ControlState::WaitingForFirstTouch;
    For(2.0f);
    EXPECT_NEAR(m_Tap->cameraPivot->get_eulerAngles().y, 4.0f, 0.05f);
}

TEST_F(TapControlTest, APinchRaisesTheZoomUpToItsLimitAndLiftingTheFirstFingerWaitsForNone)
{
    m_Tap->zoomRate = 1.0f;
    Down(0, 300, 400);
    Down(1, 340, 400);
    Frame(2);
    float x = 340.0f;
    for (int i = 0; i < 60; ++i)
    {
        x += 10.0f;
        Move(1, x, 400);
        Frame();
    }
    EXPECT_EQ(m_Tap->state, ControlState::ZoomingCamera);
    // Held still for a frame: the camera's clamp has the last word.
    Frame();
    EXPECT_EQ(m_Zoom->zoom, 5.0f);
    EXPECT_EQ(m_Zoom->currentZoom, 5.0f);
    // The first finger goes, the second stays: nothing more until no finger is down.
    Up(0, 300, 400);
    Frame(2);
    EXPECT_EQ(m_Tap->state, ControlState::WaitingForNoFingers);
    Move(1, x - 200, 400);
    Frame(3);
    EXPECT_EQ(m_Tap->state, ControlState::WaitingForNoFingers);
    EXPECT_EQ(m_Zoom->zoom, 5.0f);
    Up(1, x - 200, 400);
    Frame(2);
    EXPECT_EQ(m_Tap->state, ControlState::WaitingForFirstTouch);
}

TEST_F(TapControlTest, FingersThatWentDownOnOnePointNeverTwistOrPinchAndGiveNoNaN)
{
    // The pair's start vector has no length: every frame skips the twist and pinch tests.
    Down(0, 300, 400);
    Down(1, 300, 400);
    Frame(3);
    EXPECT_EQ(m_Tap->state, ControlState::WaitingForMovement);
    Move(1, 360, 430);
    Frame(3);
    EXPECT_EQ(m_Tap->state, ControlState::WaitingForMovement);
    EXPECT_FALSE(std::isnan(m_Tap->rotationTarget));
    EXPECT_EQ(m_Zoom->zoom, 0.0f);
    // A zoom already under way skips a frame in which the fingers meet.
    m_Tap->state = ControlState::ZoomingCamera;
    m_Tap->CameraControl(Finger(0, VE::Vector2(50, 50), VE::Vector2(0, 0), VE::TouchPhase::Moved),
                         Finger(1, VE::Vector2(50, 50), VE::Vector2(-30, 0), VE::TouchPhase::Moved));
    EXPECT_EQ(m_Zoom->zoom, 0.0f);
}

TEST_F(TapControlTest, ATouchOnTheJumpButtonJumpsAndTheEndOfTheGameStopsTheControl)
{
    Down(0, 590, 50);
    For(0.3f);
    EXPECT_GT(Pos(m_Player).y, 1.15f);
    EXPECT_FALSE(m_Tap->moving);
    Up(0, 590, 50);
    Frame();
    Script(m_Player)->SendMessage(System::String::NewUtf8("OnEndGame"), nullptr);
    EXPECT_FALSE(m_Tap->get_enabled());
}
} // namespace
} // namespace mobile_test
