// The joystick character controllers and the rolling ball on a real character
// controller and rigid body: movement relative to the camera, the character and the
// side view, the jump rules, the tilt steering, rolling without slipping, the spawn
// point and the end of the game.
#include "api/standard-assets/mobile/JoystickControls.h"
#include "runtime/physics/Rigidbody.h"
#include "tests/mobile_controls/MobileControlsTestSupport.h"

#include <cmath>

namespace mobile_test
{
namespace
{
// The frame's time step, as the controllers read it.
float Step()
{
    return VE::Time::get_deltaTime();
}

class ControllersTest : public MobileControlsTest
{
protected:
    void SetUp() override
    {
        MobileControlsTest::SetUp();
        Ground();
    }
    // A joystick that is read only: its own Update does not run, the test sets its state.
    Ref<SA::Joystick> HeldStick(const char* name)
    {
        Ref<SA::Joystick> stick = Stick(name, VE::Rect(20, 20, 80, 80));
        stick->set_enabled(false);
        return stick;
    }
    static void Hold(const Ref<SA::Joystick>& stick, bool down, int taps)
    {
        stick->lastFingerId = down ? 0 : -1;
        stick->tapCount = taps;
    }
    // Frames until the character stands (at most two seconds).
    void Land(::GameObject* player)
    {
        Ref<VE::CharacterController> controller = Script(player)->GetComponent<VE::CharacterController>();
        for (int i = 0; i < 120; ++i)
        {
            Frame();
            if (controller->get_isGrounded() && Pos(player).y < 1.1f)
                return;
        }
    }
    static VE::Vector3 Flat(VE::Vector3 v) { return VE::Vector3(v.x, 0.0f, v.z); }
    static bool Airborne(::GameObject* player) { return Pos(player).y > 1.15f; }
};

TEST_F(ControllersTest, CameraRelativeMovesAlongTheCamerasFlattenedDirectionAndFacesIt)
{
    ::GameObject* player = Character("Player");
    ::GameObject* camera = NewObject("Camera");
    TransformOf(camera)->set_rotation(VE::Quaternion::Euler(40, 30, 0));
    ::GameObject* pivot = NewObject("Pivot");
    Ref<SA::CameraRelativeControl> control = Add<SA::CameraRelativeControl>(player);
    control->moveJoystick = HeldStick("Move");
    control->rotateJoystick = HeldStick("Rotate");
    control->cameraTransform = TransformOf(camera);
    control->cameraPivot = TransformOf(pivot);
    Land(player);
    control->moveJoystick->position = VE::Vector2(0.3f, -0.8f);
    const VE::Vector3 before = Pos(player);
    Frame();
    const VE::Vector3 moved = Flat(Pos(player) - before);
    const VE::Vector3 expected =
        Flat(TransformOf(camera)->TransformDirection(VE::Vector3(0.3f, 0, -0.8f))).get_normalized() *
        (5.0f * 0.8f * Step());
    EXPECT_NEAR(moved.x, expected.x, 1e-3f);
    EXPECT_NEAR(moved.z, expected.z, 1e-3f);
    Frame();
    const VE::Vector3 facing = TransformOf(player)->get_forward();
    EXPECT_NEAR(facing.x, expected.get_normalized().x, 1e-2f);
    EXPECT_NEAR(facing.z, expected.get_normalized().z, 1e-2f);
}

TEST_F(ControllersTest, ADoubleTapJumpsOnceUntilAGroundedFrameWithoutTheFinger)
{
    ::GameObject* player = Character("Player");
    Ref<SA::CameraRelativeControl> control = Add<SA::CameraRelativeControl>(player);
    control->moveJoystick = HeldStick("Move");
    control->rotateJoystick = HeldStick("Rotate");
    control->cameraTransform = TransformOf(NewObject("Camera"));
    control->cameraPivot = TransformOf(NewObject("Pivot"));
    // Gravity joins every move: a launch must beat it to leave the ground.
    control->jumpSpeed = 16.0f;
    Land(player);
    Hold(control->rotateJoystick, true, 2);
    Frame();
    EXPECT_FALSE(control->canJump);
    Frame(3);
    EXPECT_TRUE(Airborne(player));
    Land(player);
    // Still held with two taps: no second jump.
    float highest = 0.0f;
    for (int i = 0; i < 30; ++i)
    {
        Frame();
        highest = std::max(highest, Pos(player).y);
    }
    EXPECT_LT(highest, 1.2f);
    // A grounded frame without the finger allows the next double tap.
    Hold(control->rotateJoystick, false, 0);
    Frame();
    EXPECT_TRUE(control->canJump);
    Hold(control->rotateJoystick, true, 2);
    Frame(4);
    EXPECT_TRUE(Airborne(player));
}

TEST_F(ControllersTest, PlayerRelativeJumpsOnEveryGroundedFrameWhileTheCountIsTwo)
{
    ::GameObject* player = Character("Player");
    Ref<SA::PlayerRelativeControl> control = Add<SA::PlayerRelativeControl>(player);
    control->moveJoystick = HeldStick("Move");
    control->rotateJoystick = HeldStick("Rotate");
    control->cameraPivot = TransformOf(NewObject("Pivot"));
    control->jumpSpeed = 16.0f;
    Land(player);
    Hold(control->rotateJoystick, true, 2);
    int takeOffs = 0;
    bool wasUp = false;
    for (int i = 0; i < 240; ++i)
    {
        Frame();
        const bool up = Airborne(player);
        takeOffs += up && !wasUp;
        wasUp = up;
    }
    EXPECT_GE(takeOffs, 2);
    // In the air the pivot backs away toward −jumpSpeed × 0.25.
    EXPECT_LT(control->cameraPivot->get_localPosition().z, 0.0f);
}

TEST_F(ControllersTest, SideScrollJumpsOnTouchAndSlowsOnlyTheOwnSidewaysMoveInTheAir)
{
    ::GameObject* player = Character("Player", -5.0f);
    Ref<SA::SidescrollControl> control = Add<SA::SidescrollControl>(player);
    control->moveTouchPad = HeldStick("Move");
    control->jumpTouchPad = HeldStick("Jump");
    Land(player);
    control->moveTouchPad->position = VE::Vector2(1.0f, 0.0f);
    Frame(5);
    float x = Pos(player).x;
    Frame();
    EXPECT_NEAR(Pos(player).x - x, 4.0f * Step(), 1e-3f);
    // The take-off carries the character's velocity (4 along x) through the air.
    Hold(control->jumpTouchPad, true, 1);
    x = Pos(player).x;
    Frame();
    EXPECT_FALSE(control->canJump);
    EXPECT_NEAR(Pos(player).x - x, 8.0f * Step(), 1e-2f);
    x = Pos(player).x;
    Frame();
    ASSERT_TRUE(Airborne(player));
    EXPECT_NEAR(Pos(player).x - x, (4.0f * 0.25f + 4.0f) * Step(), 1e-2f);
}

TEST_F(ControllersTest, FirstPersonSidestepsOnEqualAxesAndTiltTurnsThePivot)
{
    ::GameObject* player = Character("Player");
    ::GameObject* pivot = NewObject("Pivot");
    Ref<SA::FirstPersonControl> control = Add<SA::FirstPersonControl>(player);
    control->moveTouchPad = HeldStick("Move");
    control->cameraPivot = TransformOf(pivot);
    Land(player);
    control->moveTouchPad->position = VE::Vector2(0.5f, 0.5f);
    const VE::Vector3 before = Pos(player);
    Frame();
    const VE::Vector3 moved = Flat(Pos(player) - before);
    const float each = 1.0f * 0.5f * Step() / std::sqrt(2.0f);
    EXPECT_NEAR(moved.x, each, 1e-3f);
    EXPECT_NEAR(moved.z, each, 1e-3f);

    // The device lying with a.x −0.8 and a.z −0.2: turn.y (0.8 − 0.6) / 0.4 = 0.5, the
    // pivot pitched by −0.5 × 25 degrees a second; at a.x −0.5 nothing turns.
    control->moveTouchPad->position = VE::Vector2(0.0f, 0.0f);
    struct Case
    {
        float ax;
        float degreesPerSecond;
    };
    for (const Case& c : {Case{-0.8f, -12.5f}, Case{-0.5f, 0.0f}})
    {
        SCOPED_TRACE(c.ax);
        TransformOf(pivot)->set_localRotation(VE::Quaternion::get_identity());
        ReportAcceleration(c.ax, 0.0f, -0.2f, 1.0);
        Frame();
        const VE::Vector3 e = TransformOf(pivot)->get_localEulerAngles();
        const float pitch = e.x > 180.0f ? e.x - 360.0f : e.x;
        EXPECT_NEAR(pitch, c.degreesPerSecond * Step(), 1e-3f);
    }
}

TEST_F(ControllersTest, TheBallRollsWithoutSlippingAndIsPushedByTheTilt)
{
    ::GameObject* ball = NewObject("Ball");
    TransformOf(ball)->set_position(VE::Vector3(0, 3, 0));
    AddNative<SphereCollider>(ball)->SetRadius(0.5f);
    auto* body = AddNative<Rigidbody>(ball);
    body->SetUseGravity(false);
    Ref<SA::RollABall> roll = Add<SA::RollABall>(ball);
    roll->speed = 60.0f;
    Frame();
    EXPECT_NEAR(roll->circ, 3.14159274f, 1e-5f);
    // Moved 0.1 along +z: a turn of 0.1 / π × 360 ≈ 11.46 degrees about +x.
    const VE::Quaternion start = TransformOf(ball)->get_rotation();
    TransformOf(ball)->set_position(roll->previousPosition + VE::Vector3(0, 0, 0.1f));
    roll->LateUpdate();
    const VE::Quaternion turned = TransformOf(ball)->get_rotation();
    EXPECT_NEAR(VE::Quaternion::Angle(start, turned), 11.459f, 0.01f);
    const VE::Vector3 e = (VE::Quaternion::Inverse(start) * turned).get_eulerAngles();
    EXPECT_NEAR(e.x, 11.459f, 0.01f);
    // The tilt: a.x pushes along +z, −a.y along +x.
    ReportAcceleration(0.5f, 0.0f, -1.0f, 2.0);
    const float z = Pos(ball).z;
    Frame(30);
    EXPECT_GT(Pos(ball).z, z + 0.01f);
    EXPECT_NEAR(roll->tilt.z, 0.5f, 1e-6f);
}

TEST_F(ControllersTest, ThePlayerStartsAtTheSpawnPointAndTheEndOfTheGameStopsTheControls)
{
    ::GameObject* spawn = NewObject("PlayerSpawn");
    TransformOf(spawn)->set_position(VE::Vector3(3, 1.05f, 2));
    ::GameObject* player = Character("Player");
    Ref<SA::CameraRelativeControl> control = Add<SA::CameraRelativeControl>(player);
    control->moveJoystick = HeldStick("Move");
    control->rotateJoystick = HeldStick("Rotate");
    control->cameraTransform = TransformOf(NewObject("Camera"));
    control->cameraPivot = TransformOf(NewObject("Pivot"));
    ::GameObject* other = Character("Walker", -4.0f);
    TransformOf(other)->set_position(VE::Vector3(-4, 1.05f, 0));
    Ref<SA::FirstPersonControl> walker = Add<SA::FirstPersonControl>(other);
    walker->moveTouchPad = HeldStick("Pad");
    walker->cameraPivot = TransformOf(NewObject("Pivot2"));
    Frame();
    EXPECT_NEAR(Pos(player).x, 3.0f, 0.05f);
    EXPECT_NEAR(Pos(player).z, 2.0f, 0.05f);

    SA::Joystick::S().enumeratedJoysticks = true;
    vanta::test::LogCapture log;
    Script(player)->SendMessage(System::String::NewUtf8("OnEndGame"), nullptr);
    // Without a rotation pad only the move pad goes.
    Script(other)->SendMessage(System::String::NewUtf8("OnEndGame"), nullptr);
    EXPECT_TRUE(log.Texts().empty());
    EXPECT_FALSE(control->get_enabled());
    EXPECT_FALSE(walker->get_enabled());
    EXPECT_FALSE(control->moveJoystick->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(control->rotateJoystick->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(walker->moveTouchPad->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(SA::Joystick::S().enumeratedJoysticks);
}
} // namespace
} // namespace mobile_test
