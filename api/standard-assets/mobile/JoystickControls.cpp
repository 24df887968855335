/*
 * Turns stick, pad and tilt input into motion, frame by frame. In the four character controllers,
 * Update rebuilds the horizontal movement from scratch, while the jump and fall live in a velocity
 * field that lasts between frames: Launch sets it on the ground, Fall pulls it down in the air,
 * and MoveCharacter adds it to the movement and clears it on landing. Grounding is read before the
 * move to choose between jumping and falling, so those steps must come before MoveCharacter. Start
 * has to run first, because it looks up the transform and the CharacterController that Update
 * uses. The ball takes another path: tilt pushes its rigidbody, and its turning is worked out
 * afterwards from the distance covered.
 */
#include "api/standard-assets/mobile/JoystickControls.h"

#include "api/GameObject.h"
#include "api/services/Input.h"
#include "api/services/Time.h"
#include "api/values/Mathf.h"

#include <algorithm>
#include <cmath>

namespace standard_assets
{
using namespace VantaEngine;
using objrt::Ref;

void PlaceAtPlayerSpawn(const Ref<Transform>& player)
{
    Ref<GameObject> spawn = GameObject::Find(System::String::NewUtf8("PlayerSpawn"));
    // Without a spawn object the player stays where it is. Just the position is copied, so the
    // player's own rotation is kept.
    if (Object::op_Implicit(spawn))
        player->set_position(spawn->get_transform()->get_position());
}

namespace
{
// The launch: the character's own velocity carried through the air, upward at jumpSpeed.
Vector3 Launch(const Ref<CharacterController>& character, float jumpSpeed)
{
    Vector3 velocity = character->get_velocity();
    // The vertical speed is replaced, not added to, so a jump from a slope starts at the same
    // speed as one from flat ground. The horizontal part keeps the run-up going through the air.
    velocity.y = jumpSpeed;
    return velocity;
}

// The fall while airborne: gravity into the launch velocity.
void Fall(Vector3& velocity)
{
    // This change adds up over the frames: with gravity at -10 and a frame of 0.02 s, velocity.y
    // drops by 0.2 each time.
    velocity.y += Physics::get_gravity().y * Time::get_deltaTime();
}

// One move of the frame: the launch velocity and the whole gravity join the movement,
// scaled to the frame; the launch ends on landing.
void MoveCharacter(const Ref<CharacterController>& character, Vector3 movement, Vector3& velocity)
{
    movement = movement + velocity;
    // Gravity joins here as a steady downward speed, on top of what Fall has gathered. It presses
    // a standing character onto the floor, and it means that jumpSpeed has to exceed gravity for a
    // jump to rise: 16 against -10 leaves 6 units per second upward in the first frame.
    movement = movement + Physics::get_gravity();
    movement = movement * Time::get_deltaTime();
    character->Move(movement);
    // Grounding is read again because the move may just have landed the character. Without the
    // reset, the fall speed and the launch's horizontal part would go on acting along the ground.
    if (character->get_isGrounded())
        velocity = Vector3(0.0f, 0.0f, 0.0f);
}

// The move stick's direction in the space of `frame`, flattened and normalised.
Vector3 FlatDirection(const Ref<Transform>& frame, Vector2 m)
{
    // Stick x becomes the frame's right and stick y its forward. A camera that looks down gives
    // the result a vertical part, which is dropped before normalising so that the pitch does not
    // slow the walk. How far the stick is pushed is lost here, and the callers multiply it back
    // in.
    Vector3 movement = frame->TransformDirection(Vector3(m.x, 0.0f, m.y));
    movement.y = 0.0f;
    movement.Normalize();
    return movement;
}

// Forward, backward or sidestep speed: the larger stick axis decides.
Vector3 RelativeMovement(const Ref<Transform>& frame, Vector2 m, float forward, float backward, float sidestep)
{
    Vector3 movement = FlatDirection(frame, m);
    const Vector2 a(std::fabs(m.x), std::fabs(m.y));
    // The chosen speed is scaled by the larger axis but applied along the full stick direction.
    // With forward 4 and a stick at (0.2, 0.5), the speed is 4 * 0.5 = 2. A tie between the axes
    // counts as a sidestep, and a stick at rest gives zero.
    if (a.y > a.x)
        movement = movement * (m.y > 0.0f ? forward * a.y : backward * a.y);
    else
        movement = movement * (sidestep * a.x);
    return movement;
}

// Turns the character to where it is really going, as reported by its controller, not to where the
// stick points. At 0.1 units per second or less the old facing stays, since a vector that short
// gives no dependable direction.
void FaceVelocity(const Ref<Transform>& thisTransform, const Ref<CharacterController>& character)
{
    Vector3 horizontal = character->get_velocity();
    horizontal.y = 0.0f;
    if (horizontal.get_magnitude() > 0.1f)
        thisTransform->set_forward(horizontal.get_normalized());
}
} // namespace

// ---- CameraRelativeControl ----

void CameraRelativeControl::ctor()
{
    RiziBehaviour::ctor();
    speed = 5.0f;
    jumpSpeed = 8.0f;
    inAirMultiplier = 0.25f;
    rotationSpeed = Vector2(50.0f, 25.0f);
    velocity = Vector3(0.0f, 0.0f, 0.0f);
    canJump = true;
}

// Looks up once the components that Update needs in every frame; both must sit on the same object
// as this controller.
void CameraRelativeControl::Start()
{
    thisTransform = GetComponent<Transform>();
    character = GetComponent<CharacterController>();
    PlaceAtPlayerSpawn(thisTransform);
}

void CameraRelativeControl::FaceMovementDirection()
{
    FaceVelocity(thisTransform, character);
}

void CameraRelativeControl::OnEndGame()
{
    // The sticks are components of their own, so turning off this controller would not stop them.
    moveJoystick->Disable();
    rotateJoystick->Disable();
    set_enabled(false);
}

// Uses both sticks, the camera transform and the pivot without a check, so they must be assigned
// before the first frame.
void CameraRelativeControl::Update()
{
    const Vector2 m = moveJoystick->position;
    Vector3 movement = FlatDirection(cameraTransform, m);
    // The larger axis gives the strength, not the stick's length, so a full diagonal is no faster
    // than a straight push: (1, 1) gives 5 at speed 5, and (0.6, 0.8) gives 4.
    movement = movement * (speed * std::max(std::fabs(m.x), std::fabs(m.y)));
    if (character->get_isGrounded())
    {
        // A jump needs the finger to have left the rotate stick since the last one. Otherwise a
        // tap count that stays at 2 under a resting finger would launch again on each landing.
        if (!rotateJoystick->IsFingerDown())
            canJump = true;
        if (canJump && rotateJoystick->tapCount == 2)
        {
            velocity = Launch(character, jumpSpeed);
            canJump = false;
        }
    }
    else
    {
        Fall(velocity);
        // Steering in the air is added to the run-up held in velocity, so it is cut down: at speed
        // 5 the stick adds 1.25. The y part is already zero from FlatDirection.
        movement.x *= inAirMultiplier;
        movement.z *= inAirMultiplier;
    }
    MoveCharacter(character, movement, velocity);
    // Comes after the move so that the facing follows this frame's velocity.
    FaceMovementDirection();
    // rotationSpeed is in degrees per second at full deflection: 50 over a frame of 0.02 s turns 1
    // degree.
    Vector2 turn(rotateJoystick->position.x * rotationSpeed.x, rotateJoystick->position.y * rotationSpeed.y);
    turn = turn * Time::get_deltaTime();
    // A stick at rest turns nothing: the pivot is left as it is.
    if (turn.x != 0.0f)
        cameraPivot->Rotate(0.0f, turn.x, 0.0f, Space::World);
    // Pitch is applied to the pivot apart from the yaw, which turns about the world's vertical
    // axis so that a tilted pivot does not begin to roll.
    if (turn.y != 0.0f)
        cameraPivot->Rotate(turn.y, 0.0f, 0.0f);
}

// ---- FirstPersonControl ----

void FirstPersonControl::ctor()
{
    RiziBehaviour::ctor();
    forwardSpeed = 4.0f;
    backwardSpeed = 1.0f;
    sidestepSpeed = 1.0f;
    jumpSpeed = 8.0f;
    inAirMultiplier = 0.25f;
    rotationSpeed = Vector2(50.0f, 25.0f);
    // The two y thresholds leave a band from 0.4 to 0.6 in which the view holds still. They are
    // also used in divisors, so tiltPositiveYAxis and tiltXAxisMinimum must stay below 1 and
    // tiltNegativeYAxis above 0.
    tiltPositiveYAxis = 0.6f;
    tiltNegativeYAxis = 0.4f;
    tiltXAxisMinimum = 0.1f;
    velocity = Vector3(0.0f, 0.0f, 0.0f);
    canJump = true;
}

void FirstPersonControl::Start()
{
    thisTransform = GetComponent<Transform>();
    character = GetComponent<CharacterController>();
    PlaceAtPlayerSpawn(thisTransform);
}

void FirstPersonControl::OnEndGame()
{
    moveTouchPad->Disable();
    // The rotate pad is optional. When it is absent, Update looks around by tilt and takes jumps
    // from the move pad.
    if (Object::op_Implicit(rotateTouchPad))
        rotateTouchPad->Disable();
    set_enabled(false);
}

void FirstPersonControl::Update()
{
    const Vector2 m = moveTouchPad->position;
    // The body's own transform is the frame here, so the yaw applied at the end of Update steers
    // the next frame's walk.
    Vector3 movement = RelativeMovement(thisTransform, m, forwardSpeed, backwardSpeed, sidestepSpeed);
    if (character->get_isGrounded())
    {
        // With a single pad, the same finger walks and jumps, so it must be lifted once before
        // another jump is allowed.
        Ref<Joystick> jumpPad = Object::op_Implicit(rotateTouchPad) ? rotateTouchPad : moveTouchPad;
        if (!jumpPad->IsFingerDown())
            canJump = true;
        if (canJump && jumpPad->tapCount >= 2)
        {
            canJump = false;
            velocity = Launch(character, jumpSpeed);
        }
    }
    else
    {
        Fall(velocity);
        movement.x *= inAirMultiplier;
        movement.z *= inAirMultiplier;
    }
    MoveCharacter(character, movement, velocity);
    // Looking around is skipped in the air, judged after the move: the frame that takes off no
    // longer turns, and the one that lands does.
    if (!character->get_isGrounded())
        return;
    Vector2 turn(0.0f, 0.0f);
    if (Object::op_Implicit(rotateTouchPad))
        turn = rotateTouchPad->position;
    else
    {
        const Vector3 a = Input::get_acceleration();
        // The length of a.x beyond each threshold is stretched to the range 0 to 1. For a.x = -0.8
        // the result is (0.8 - 0.6) / 0.4 = 0.5; for -0.2 it is -(0.4 - 0.2) / 0.4 = -0.5; for
        // -0.5 it stays 0.
        if (a.z < 0.0f && a.x < 0.0f)
        {
            const float t = std::fabs(a.x);
            if (t >= tiltPositiveYAxis)
                turn.y = (t - tiltPositiveYAxis) / (1.0f - tiltPositiveYAxis);
            else if (t <= tiltNegativeYAxis)
                turn.y = -(tiltNegativeYAxis - t) / tiltNegativeYAxis;
        }
        if (std::fabs(a.y) >= tiltXAxisMinimum)
            turn.x = -(a.y - tiltXAxisMinimum) / (1.0f - tiltXAxisMinimum);
    }
    turn.x *= rotationSpeed.x;
    turn.y *= rotationSpeed.y;
    turn = turn * Time::get_deltaTime();
    // The body takes the yaw and the pivot the pitch, so looking up or down does not tip the body
    // that the movement is measured from. The pitch is negated here, unlike in the other
    // controllers.
    thisTransform->Rotate(0.0f, turn.x, 0.0f, Space::World);
    cameraPivot->Rotate(-turn.y, 0.0f, 0.0f);
}

// ---- PlayerRelativeControl ----

void PlayerRelativeControl::ctor()
{
    RiziBehaviour::ctor();
    forwardSpeed = 4.0f;
    backwardSpeed = 1.0f;
    sidestepSpeed = 1.0f;
    jumpSpeed = 8.0f;
    inAirMultiplier = 0.25f;
    rotationSpeed = Vector2(50.0f, 25.0f);
    cameraVelocity = Vector3(0.0f, 0.0f, 0.0f);
    velocity = Vector3(0.0f, 0.0f, 0.0f);
}

void PlayerRelativeControl::Start()
{
    thisTransform = GetComponent<Transform>();
    character = GetComponent<CharacterController>();
    PlaceAtPlayerSpawn(thisTransform);
}

void PlayerRelativeControl::OnEndGame()
{
    moveJoystick->Disable();
    rotateJoystick->Disable();
    set_enabled(false);
}

void PlayerRelativeControl::Update()
{
    const Vector2 m = moveJoystick->position;
    Vector3 movement = RelativeMovement(thisTransform, m, forwardSpeed, backwardSpeed, sidestepSpeed);
    // Where the camera pivot should drift to in its parent's space. Walking forward keeps z at 0,
    // walking backward at -0.8 gives z = -0.6, and a sidestep of 0.5 gives x = -0.25.
    Vector3 pivotGoal(0.0f, 0.0f, 0.0f);
    const Vector2 a(std::fabs(m.x), std::fabs(m.y));
    if (a.y > a.x)
    {
        if (m.y <= 0.0f)
            pivotGoal.z = m.y * 0.75f;
    }
    else
        pivotGoal.x = -m.x * 0.5f;
    if (character->get_isGrounded())
    {
        if (rotateJoystick->tapCount == 2)
            velocity = Launch(character, jumpSpeed);
    }
    else
    {
        Fall(velocity);
        // Replaces the z goal chosen from the stick, while the sidestep's x goal stays. With
        // jumpSpeed 8 the pivot heads for z = -2 until the character lands.
        pivotGoal.z = -jumpSpeed * 0.25f;
        movement.x *= inAirMultiplier;
        movement.z *= inAirMultiplier;
    }
    MoveCharacter(character, movement, velocity);
    Vector3 p = cameraPivot->get_localPosition();
    // cameraVelocity carries the smoothing speed of each axis from frame to frame, so it must not
    // be reset in between. Sideways drift settles faster than drift in depth, and the pivot's
    // height is left alone.
    p.x = Mathf::SmoothDamp(p.x, pivotGoal.x, cameraVelocity.x, 0.3f);
    p.z = Mathf::SmoothDamp(p.z, pivotGoal.z, cameraVelocity.z, 0.5f);
    cameraPivot->set_localPosition(p);
    // Read anew after the move, so the sticks turn the view just while the character stands.
    if (character->get_isGrounded())
    {
        Vector2 turn = Vector2::Scale(rotateJoystick->position, rotationSpeed) * Time::get_deltaTime();
        thisTransform->Rotate(0.0f, turn.x, 0.0f, Space::World);
        cameraPivot->Rotate(turn.y, 0.0f, 0.0f);
    }
}

// ---- SidescrollControl ----

void SidescrollControl::ctor()
{
    RiziBehaviour::ctor();
    forwardSpeed = 4.0f;
    backwardSpeed = 4.0f;
    jumpSpeed = 16.0f;
    inAirMultiplier = 0.25f;
    velocity = Vector3(0.0f, 0.0f, 0.0f);
    canJump = true;
}

void SidescrollControl::Start()
{
    thisTransform = GetComponent<Transform>();
    character = GetComponent<CharacterController>();
    PlaceAtPlayerSpawn(thisTransform);
}

void SidescrollControl::OnEndGame()
{
    moveTouchPad->Disable();
    jumpTouchPad->Disable();
    set_enabled(false);
}

void SidescrollControl::Update()
{
    const float mx = moveTouchPad->position.x;
    // Movement runs along the world's x axis, whichever way the character faces. The sign comes
    // from mx: -0.5 at backwardSpeed 4 gives -2.
    Vector3 movement = Vector3::get_right() * ((mx > 0.0f ? forwardSpeed : backwardSpeed) * mx);
    if (character->get_isGrounded())
    {
        if (!jumpTouchPad->IsFingerDown())
            canJump = true;
        // A press is enough here, with no double tap. Lifting the finger arms the jump and the
        // next touch fires it, so a held finger jumps once.
        if (canJump && jumpTouchPad->IsFingerDown())
        {
            canJump = false;
            velocity = Launch(character, jumpSpeed);
        }
    }
    else
    {
        Fall(velocity);
        // z needs no scaling, as the movement has no part along it.
        movement.x *= inAirMultiplier;
    }
    MoveCharacter(character, movement, velocity);
}

// ---- RollABall ----

void RollABall::ctor()
{
    RiziBehaviour::ctor();
    tilt = Vector3(0.0f, 0.0f, 0.0f);
    speed = 0.0f;
    circ = 0.0f;
    previousPosition = Vector3(0.0f, 0.0f, 0.0f);
}

void RollABall::Start()
{
    // One full turn covers 2 * pi * radius, with half the collider's width as the radius: 0.5
    // gives about 3.14. LateUpdate divides by this, so the collider must have a width above zero,
    // and a later change of size is not picked up.
    circ = 2.0f * 3.14159274f * get_collider()->get_bounds().get_extents().x;
    previousPosition = get_transform()->get_position();
}

void RollABall::Update()
{
    const Vector3 a = Input::get_acceleration();
    // The device's axes are remapped: its y tilt pushes along world x with the sign turned, and
    // its x tilt along world z. The constructor leaves speed at 0, so the ball gets no push until
    // a speed is set.
    tilt.x = -a.y;
    tilt.z = a.x;
    get_rigidbody().Cast<Rigidbody>()->AddForce(tilt * speed * Time::get_deltaTime());
}

void RollABall::LateUpdate()
{
    Ref<Transform> t = get_transform();
    const Vector3 now = t->get_position();
    const Vector3 d = now - previousPosition;
    // Turns the ball as if it rolled without slipping. With circ 3.14, a step of 3.14 along z is
    // one turn of 360 degrees about x, and a step along x turns about negative z. Height changes
    // add no spin.
    t->Rotate(Vector3(d.z, 0.0f, -d.x) / circ * 360.0f, Space::World);
    previousPosition = t->get_position();
}
} // namespace standard_assets

using namespace objrt::attrs;

// Registers the state shared by the four character controllers. It relies on a variable named c at
// the place of use, and the last line has no semicolon because the caller writes it.
#define MOBILE_CONTROLLER_STATE(T)                                                                                   \
    c.Field("thisTransform", &T::thisTransform, Private | NotSerialized);                                             \
    c.Field("character", &T::character, Private | NotSerialized);                                                     \
    c.Field("velocity", &T::velocity, Private | NotSerialized)

// The strings are the names the members are registered under, so renaming a C++ member does not
// change them. Fields marked NotSerialized hold working state that the constructor or Start fills.
OBJRT_REGISTER(standard_assets::CameraRelativeControl, "", "CameraRelativeControl")
{
    using T = standard_assets::CameraRelativeControl;
    c.Field("moveJoystick", &T::moveJoystick, Public);
    c.Field("rotateJoystick", &T::rotateJoystick, Public);
    c.Field("cameraPivot", &T::cameraPivot, Public);
    c.Field("cameraTransform", &T::cameraTransform, Public);
    c.Field("speed", &T::speed, Public);
    c.Field("jumpSpeed", &T::jumpSpeed, Public);
    c.Field("inAirMultiplier", &T::inAirMultiplier, Public);
    c.Field("rotationSpeed", &T::rotationSpeed, Public);
    MOBILE_CONTROLLER_STATE(T);
    c.Field("canJump", &T::canJump, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Public | Virtual);
    c.Method("FaceMovementDirection", &T::FaceMovementDirection, Public | Virtual);
    c.Method("OnEndGame", &T::OnEndGame, Public | Virtual);
    c.Method("Update", &T::Update, Public | Virtual);
}

OBJRT_REGISTER(standard_assets::FirstPersonControl, "", "FirstPersonControl")
{
    using T = standard_assets::FirstPersonControl;
    c.Field("moveTouchPad", &T::moveTouchPad, Public);
    c.Field("rotateTouchPad", &T::rotateTouchPad, Public);
    c.Field("cameraPivot", &T::cameraPivot, Public);
    c.Field("forwardSpeed", &T::forwardSpeed, Public);
    c.Field("backwardSpeed", &T::backwardSpeed, Public);
    c.Field("sidestepSpeed", &T::sidestepSpeed, Public);
    c.Field("jumpSpeed", &T::jumpSpeed, Public);
    c.Field("inAirMultiplier", &T::inAirMultiplier, Public);
    c.Field("rotationSpeed", &T::rotationSpeed, Public);
    c.Field("tiltPositiveYAxis", &T::tiltPositiveYAxis, Public);
    c.Field("tiltNegativeYAxis", &T::tiltNegativeYAxis, Public);
    c.Field("tiltXAxisMinimum", &T::tiltXAxisMinimum, Public);
    MOBILE_CONTROLLER_STATE(T);
    c.Field("canJump", &T::canJump, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Public | Virtual);
    c.Method("OnEndGame", &T::OnEndGame, Public | Virtual);
    c.Method("Update", &T::Update, Public | Virtual);
}

OBJRT_REGISTER(standard_assets::PlayerRelativeControl, "", "PlayerRelativeControl")
{
    using T = standard_assets::PlayerRelativeControl;
    c.Field("moveJoystick", &T::moveJoystick, Public);
    c.Field("rotateJoystick", &T::rotateJoystick, Public);
    c.Field("cameraPivot", &T::cameraPivot, Public);
    c.Field("forwardSpeed", &T::forwardSpeed, Public);
    c.Field("backwardSpeed", &T::backwardSpeed, Public);
    c.Field("sidestepSpeed", &T::sidestepSpeed, Public);
    c.Field("jumpSpeed", &T::jumpSpeed, Public);
    c.Field("inAirMultiplier", &T::inAirMultiplier, Public);
    c.Field("rotationSpeed", &T::rotationSpeed, Public);
    MOBILE_CONTROLLER_STATE(T);
    // Takes the place that canJump has in the other three character controllers: jumps here depend
    // on the tap count and grounding alone.
    c.Field("cameraVelocity", &T::cameraVelocity, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Public | Virtual);
    c.Method("OnEndGame", &T::OnEndGame, Public | Virtual);
    c.Method("Update", &T::Update, Public | Virtual);
}

OBJRT_REGISTER(standard_assets::SidescrollControl, "", "SidescrollControl")
{
    using T = standard_assets::SidescrollControl;
    c.Field("moveTouchPad", &T::moveTouchPad, Public);
    c.Field("jumpTouchPad", &T::jumpTouchPad, Public);
    c.Field("forwardSpeed", &T::forwardSpeed, Public);
    c.Field("backwardSpeed", &T::backwardSpeed, Public);
    c.Field("jumpSpeed", &T::jumpSpeed, Public);
    c.Field("inAirMultiplier", &T::inAirMultiplier, Public);
    MOBILE_CONTROLLER_STATE(T);
    c.Field("canJump", &T::canJump, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Public | Virtual);
    c.Method("OnEndGame", &T::OnEndGame, Public | Virtual);
    c.Method("Update", &T::Update, Public | Virtual);
}

OBJRT_REGISTER(standard_assets::RollABall, "", "RollABall")
{
    using T = standard_assets::RollABall;
    c.Field("tilt", &T::tilt, Public);
    c.Field("speed", &T::speed, Public);
    // Both are worked out in Start from the ball's collider and position.
    c.Field("circ", &T::circ, Private | NotSerialized);
    c.Field("previousPosition", &T::previousPosition, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Public | Virtual);
    c.Method("Update", &T::Update, Public | Virtual);
    c.Method("LateUpdate", &T::LateUpdate, Public | Virtual);
}
