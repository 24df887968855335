/*
 * Reads the touches as gestures: one finger walks the character or jumps, two fingers twist or
 * zoom the camera. Update sorts them with a state machine that waits for a first finger, then for
 * a second finger or enough time, and then for enough movement to tell a twist from a zoom. It
 * calls CameraControl for two-finger gestures and CharacterControl at the end of every frame, so
 * walking and falling go on without a touch. A twist merely changes a target angle, which
 * LateUpdate eases the pivot toward. Start must run first to find the components and empty the
 * finger slots.
 */
#include "api/standard-assets/mobile/TapControl.h"

#include "api/GameObject.h"
#include "api/services/Time.h"
#include "api/standard-assets/mobile/JoystickControls.h"
#include "api/values/Mathf.h"

#include <cmath>

namespace standard_assets
{
using namespace VantaEngine;
using objrt::Ref;

namespace
{
bool IsEnding(TouchPhase phase)
{
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}
// An ended touch still carries a last position worth using. Began is left out because Update
// treats new fingers separately.
bool IsMovedStationaryOrEnded(TouchPhase phase)
{
    return phase == TouchPhase::Moved || phase == TouchPhase::Stationary || phase == TouchPhase::Ended;
}
// The cosine between two finger-pair vectors, or no answer when either has no length
// (two fingers on one point have no direction).
bool PairCosine(Vector2 a, Vector2 b, float& cosine)
{
    const float la = a.get_magnitude(), lb = b.get_magnitude();
    if (la == 0.0f || lb == 0.0f)
        return false;
    // Both vectors are brought to length 1 first, so the dot product is the cosine itself.
    // Rounding can lift it slightly above 1, which is why callers test for less than 1 before
    // taking the arc cosine.
    cosine = Vector2::Dot(a / la, b / lb);
    return true;
}
} // namespace

void tapcontrol::ctor()
{
    RiziBehaviour::ctor();
    // With both speeds at zero and both camera gestures off, a new object neither walks, jumps,
    // zooms nor twists until these are set.
    speed = 0.0f;
    jumpSpeed = 0.0f;
    inAirMultiplier = 0.25f;
    minimumDistanceToMove = 1.0f;
    minimumTimeUntilMove = 0.25f;
    zoomEnabled = false;
    zoomEpsilon = 0.0f;
    zoomRate = 0.0f;
    rotateEnabled = false;
    rotateEpsilon = 1.0f;
    targetLocation = Vector3(0.0f, 0.0f, 0.0f);
    moving = false;
    rotationTarget = 0.0f;
    rotationVelocity = 0.0f;
    velocity = Vector3(0.0f, 0.0f, 0.0f);
    state = ControlState::WaitingForFirstTouch;
    // The three arrays run in parallel: index 0 belongs to the first finger of a gesture and index
    // 1 to the second. They must exist before Start, which writes the empty marks into them.
    fingerDown = objrt::Array<int32_t>::New(2);
    fingerDownPosition = objrt::Array<Vector2>::New(2);
    fingerDownFrame = objrt::Array<int32_t>::New(2);
    firstTouchTime = 0.0f;
}

void tapcontrol::Start()
{
    thisTransform = get_transform();
    // The zoom component and the camera both come from cameraObject, which therefore has to be
    // assigned before Start.
    zoomCamera = cameraObject->GetComponent<ZoomCamera>();
    cam = cameraObject->get_camera();
    character = GetComponent<CharacterController>();
    ResetControlState();
    PlaceAtPlayerSpawn(thisTransform);
}

void tapcontrol::OnEndGame()
{
    set_enabled(false);
}

void tapcontrol::FaceMovementDirection()
{
    Vector3 horizontal = character->get_velocity();
    horizontal.y = 0.0f;
    // At a near standstill the velocity has no useful direction, so the character keeps its last
    // facing.
    if (horizontal.get_magnitude() > 0.1f)
        thisTransform->set_forward(horizontal.get_normalized());
}

// Applies one frame of a two-finger gesture that Update has already classified. The enable flags
// are tested here and not during classification, so a disabled gesture still holds its state but
// changes nothing.
void tapcontrol::CameraControl(Touch touch0, Touch touch1)
{
    const Vector2 nowVector = touch1.get_position() - touch0.get_position();
    // Taking each finger's last step away from its position gives the pair as it stood one frame
    // ago, so no earlier positions need to be stored.
    const Vector2 prevVector = (touch1.get_position() - touch1.get_deltaPosition()) -
                               (touch0.get_position() - touch0.get_deltaPosition());
    if (rotateEnabled && state == ControlState::RotatingCamera)
    {
        float cosAngle = 1.0f;
        if (PairCosine(nowVector, prevVector, cosAngle) && cosAngle < 1.0f)
        {
            const Vector3 cross = Vector3::Cross(Vector3(nowVector.x, nowVector.y, 0.0f),
                                                 Vector3(prevVector.x, prevVector.y, 0.0f));
            // The arc cosine gives the size of the twist but not its side; the sign of the cross
            // product's z supplies it. From (0, 1) to (1, 0), a clockwise quarter turn, z is +1
            // and the target grows by 90.
            const float turnSign = cross.get_normalized().z;
            rotationTarget += Mathf::Acos(cosAngle) * Mathf::Rad2Deg * turnSign;
            // Keeps the target between 0 and 360: 350 plus a twist of 20 becomes 10. One
            // correction is enough because a frame adds or takes at most 180.
            if (rotationTarget < 0.0f)
                rotationTarget += 360.0f;
            else if (rotationTarget >= 360.0f)
                rotationTarget -= 360.0f;
        }
    }
    else if (zoomEnabled && state == ControlState::ZoomingCamera)
    {
        const float spanNow = nowVector.get_magnitude();
        const float spanBefore = prevVector.get_magnitude();
        // Fingers on one point this frame or the last: the frame is skipped, as the twist is.
        if (spanNow == 0.0f || spanBefore == 0.0f)
            return;
        // Moving the fingers apart raises zoom and pinching lowers it. From a span of 200 to 220
        // with zoomRate 1 and a frame of 0.02 s, the change is 0.4.
        zoomCamera->zoom += (spanNow - spanBefore) * zoomRate * Time::get_deltaTime();
    }
}

// Turns a one-finger touch into a jump or a walking target, then moves the character once. The
// touch part depends on the state Update has just set; the rest runs without touches too.
void tapcontrol::CharacterControl()
{
    const int32_t count = Input::get_touchCount();
    if (count == 1 && state == ControlState::MovingCharacter)
    {
        Touch touch = Input::GetTouch(0);
        const Vector3 at(touch.get_position().x, touch.get_position().y, 0.0f);
        const bool onJumpButton = jumpButton->HitTest(at);
        if (character->get_isGrounded() && onJumpButton)
        {
            // The run-up is carried into the jump and just the vertical speed is replaced. This
            // happens on grounded frames, so a finger held on the button jumps again after
            // landing.
            velocity = character->get_velocity();
            velocity.y = jumpSpeed;
        }
        else if (!onJumpButton && touch.get_phase() != TouchPhase::Began)
        {
            Ray ray = cam->ScreenPointToRay(at);
            RaycastHit hit{};
            if (Physics::Raycast(ray, hit))
            {
                // This distance includes height, while the arrival test further down ignores it.
                if ((thisTransform->get_position() - hit.get_point()).get_magnitude() > minimumDistanceToMove)
                    targetLocation = hit.get_point();
                // The flag outlives the touch, so a short tap is enough to send the character all
                // the way to its target.
                moving = true;
            }
        }
    }
    Vector3 movement(0.0f, 0.0f, 0.0f);
    if (moving)
    {
        movement = targetLocation - thisTransform->get_position();
        movement.y = 0.0f;
        // Within 1 unit on the ground plane counts as arrived, which keeps the character from
        // stepping back and forth over the exact point. In that last frame the short remainder
        // itself serves as the speed: 0.5 units left means 0.5 units per second.
        if (movement.get_magnitude() < 1.0f)
            moving = false;
        else
            movement = movement.get_normalized() * speed;
    }
    if (!character->get_isGrounded())
    {
        velocity.y += Physics::get_gravity().y * Time::get_deltaTime();
        // In the air the walk toward the target is weakened, since velocity already carries the
        // run-up of a jump.
        movement.x *= inAirMultiplier;
        movement.z *= inAirMultiplier;
    }
    movement = movement + velocity;
    // Gravity acts as a steady downward speed besides the fall gathered in velocity, so a jump
    // rises while velocity.y is larger than gravity's strength. All three parts are speeds and are
    // scaled by the frame time once, together.
    movement = movement + Physics::get_gravity();
    movement = movement * Time::get_deltaTime();
    character->Move(movement);
    // The move may have ended a fall, so grounding is read again. Keeping velocity would drag the
    // landed character onward.
    if (character->get_isGrounded())
        velocity = Vector3(0.0f, 0.0f, 0.0f);
    FaceMovementDirection();
}

void tapcontrol::ResetControlState()
{
    // The mark -1 means no finger, since 0 can be a real finger id. Positions and frames may stay
    // stale because they are written again before they are read, and moving is left alone so that
    // a walk continues after the finger lifts.
    state = ControlState::WaitingForFirstTouch;
    (*fingerDown)[0] = -1;
    (*fingerDown)[1] = -1;
}

void tapcontrol::Update()
{
    const int32_t count = Input::get_touchCount();
    // Lifting every finger is the one way back to the first state, whatever the gesture was.
    if (count == 0)
        ResetControlState();
    else
    {
        Ref<objrt::Array<Touch>> touches = Input::get_touches();
        const int32_t n = touches ? touches->Length() : 0;
        Touch touch0{}, touch1{};
        bool hasTouch0 = false, hasTouch1 = false;
        auto& down = *fingerDown;
        const int32_t frame = Time::get_frameCount();

        // The state blocks are separate tests, not alternatives, so one frame can pass through
        // several of them. Two fingers landing together go from here to WaitingForMovement at
        // once.
        if (state == ControlState::WaitingForFirstTouch)
        {
            for (int32_t i = 0; i < n; ++i)
            {
                const Touch& touch = (*touches)[i];
                // A finger that is just leaving must not start a gesture.
                if (IsEnding(touch.m_Phase))
                    continue;
                state = ControlState::WaitingForSecondTouch;
                firstTouchTime = Time::get_time();
                down[0] = touch.m_FingerId;
                (*fingerDownPosition)[0] = touch.m_Position;
                (*fingerDownFrame)[0] = frame;
                break;
            }
        }
        if (state == ControlState::WaitingForSecondTouch)
        {
            for (int32_t i = 0; i < n; ++i)
            {
                const Touch& touch = (*touches)[i];
                if (touch.m_Phase == TouchPhase::Canceled)
                    continue;
                // A different finger arrived in time, so this becomes a camera gesture and can no
                // longer turn into a walk.
                if (count >= 2 && touch.m_FingerId != down[0])
                {
                    state = ControlState::WaitingForMovement;
                    down[1] = touch.m_FingerId;
                    (*fingerDownPosition)[1] = touch.m_Position;
                    (*fingerDownFrame)[1] = frame;
                    break;
                }
                // A lone finger walks once it has been held longer than minimumTimeUntilMove, or
                // when it lifts earlier. Touched at 10.0 with a limit of 0.25, it starts walking
                // after 10.25; the wait leaves room for a second finger. On an early lift,
                // CharacterControl still reads the position in this same frame.
                if (count == 1 && touch.m_FingerId == down[0] &&
                    (Time::get_time() > firstTouchTime + minimumTimeUntilMove || touch.m_Phase == TouchPhase::Ended))
                {
                    state = ControlState::MovingCharacter;
                    break;
                }
            }
        }
        if (state == ControlState::WaitingForMovement)
        {
            for (int32_t i = 0; i < n; ++i)
            {
                const Touch& touch = (*touches)[i];
                if (touch.m_Phase == TouchPhase::Began)
                {
                    // The first finger counts even if it landed in this very frame. A second
                    // finger that has just landed matches neither branch, so the comparison waits
                    // for its next frame.
                    if (touch.m_FingerId == down[0] && (*fingerDownFrame)[0] == frame)
                    {
                        touch0 = touch;
                        hasTouch0 = true;
                    }
                    else if (touch.m_FingerId != down[0] && touch.m_FingerId != down[1])
                    {
                        down[1] = touch.m_FingerId;
                        touch1 = touch;
                        hasTouch1 = true;
                    }
                }
                else if (IsMovedStationaryOrEnded(touch.m_Phase))
                {
                    if (touch.m_FingerId == down[0])
                    {
                        touch0 = touch;
                        hasTouch0 = true;
                    }
                    else if (touch.m_FingerId == down[1])
                    {
                        touch1 = touch;
                        hasTouch1 = true;
                    }
                }
            }
            // The first finger anchors the gesture. Once it is gone, nothing more is recognised
            // until the screen is clear.
            if (!hasTouch0)
                state = ControlState::WaitingForNoFingers;
            else if (hasTouch1)
            {
                // The pair is compared with its touchdown positions and not with the last frame,
                // so slow movement adds up until it passes a threshold.
                const Vector2 startVector = (*fingerDownPosition)[1] - (*fingerDownPosition)[0];
                const Vector2 nowVector = touch1.m_Position - touch0.m_Position;
                // Two fingers on one point give no direction and no span to compare: the
                // gesture waits for a frame in which they are apart.
                float cosAngle = 1.0f;
                if (PairCosine(startVector, nowVector, cosAngle))
                {
                    // rotateEpsilon is in degrees and the arc cosine in radians, hence the factor:
                    // an epsilon of 1 becomes about 0.0175, and a twist of 2 degrees, about 0.035,
                    // passes it.
                    if (cosAngle < 1.0f && Mathf::Acos(cosAngle) > rotateEpsilon * 0.0174532924f)
                        state = ControlState::RotatingCamera;
                    // Twisting is tested first and wins when both thresholds are passed in one
                    // frame. With zoomEpsilon at 0, the slightest change of span is a zoom.
                    if (state == ControlState::WaitingForMovement &&
                        std::fabs(startVector.get_magnitude() - nowVector.get_magnitude()) > zoomEpsilon)
                        state = ControlState::ZoomingCamera;
                }
            }
        }
        // Once chosen, the kind of gesture stays fixed: a zoom does not become a twist halfway. If
        // the second finger is missing for a frame, the camera simply rests.
        if (state == ControlState::ZoomingCamera || state == ControlState::RotatingCamera)
        {
            for (int32_t i = 0; i < n; ++i)
            {
                const Touch& touch = (*touches)[i];
                if (!IsMovedStationaryOrEnded(touch.m_Phase))
                    continue;
                if (touch.m_FingerId == down[0])
                {
                    touch0 = touch;
                    hasTouch0 = true;
                }
                else if (touch.m_FingerId == down[1])
                {
                    touch1 = touch;
                    hasTouch1 = true;
                }
            }
            if (!hasTouch0)
                state = ControlState::WaitingForNoFingers;
            else if (hasTouch1)
                CameraControl(touch0, touch1);
        }
    }
    // Runs after the state machine so that it acts on this frame's state, and outside the touch
    // branch so that gravity and walking go on with no finger down.
    CharacterControl();
}

void tapcontrol::LateUpdate()
{
    Vector3 e = cameraPivot->get_eulerAngles();
    // Follows the shorter way round, so going from 350 to 10 turns 20 degrees forward and not 340
    // back. rotationVelocity keeps the smoothing speed between frames. The target starts at 0, so
    // the pivot drifts to that yaw even before the first twist.
    const float y = Mathf::SmoothDampAngle(e.y, rotationTarget, rotationVelocity, 0.3f);
    e = cameraPivot->get_eulerAngles();
    cameraPivot->set_eulerAngles(Vector3(e.x, y, e.z));
}
} // namespace standard_assets

using namespace objrt::attrs;

OBJRT_REGISTER(standard_assets::ControlState, "", "ControlState")
{
    // The numbers are written by hand, so a change to the enum's order or values must be repeated
    // here.
    c.Enum({{"WaitingForFirstTouch", 0},
            {"WaitingForSecondTouch", 1},
            {"MovingCharacter", 2},
            {"WaitingForMovement", 3},
            {"ZoomingCamera", 4},
            {"RotatingCamera", 5},
            {"WaitingForNoFingers", 6}});
}

OBJRT_REGISTER(standard_assets::tapcontrol, "", "tapcontrol")
{
    using T = standard_assets::tapcontrol;
    c.Field("cameraObject", &T::cameraObject, Public);
    c.Field("cameraPivot", &T::cameraPivot, Public);
    c.Field("jumpButton", &T::jumpButton, Public);
    c.Field("speed", &T::speed, Public);
    c.Field("jumpSpeed", &T::jumpSpeed, Public);
    c.Field("inAirMultiplier", &T::inAirMultiplier, Public);
    c.Field("minimumDistanceToMove", &T::minimumDistanceToMove, Public);
    c.Field("minimumTimeUntilMove", &T::minimumTimeUntilMove, Public);
    c.Field("zoomEnabled", &T::zoomEnabled, Public);
    c.Field("zoomEpsilon", &T::zoomEpsilon, Public);
    c.Field("zoomRate", &T::zoomRate, Public);
    c.Field("rotateEnabled", &T::rotateEnabled, Public);
    c.Field("rotateEpsilon", &T::rotateEpsilon, Public);
    // From here on the fields are working state, kept out of serialization and filled by the
    // constructor, Start or Update. The fields above are the settings meant to be assigned from
    // outside.
    c.Field("zoomCamera", &T::zoomCamera, Private | NotSerialized);
    c.Field("cam", &T::cam, Private | NotSerialized);
    c.Field("thisTransform", &T::thisTransform, Private | NotSerialized);
    c.Field("character", &T::character, Private | NotSerialized);
    c.Field("targetLocation", &T::targetLocation, Private | NotSerialized);
    c.Field("moving", &T::moving, Private | NotSerialized);
    c.Field("rotationTarget", &T::rotationTarget, Private | NotSerialized);
    c.Field("rotationVelocity", &T::rotationVelocity, Private | NotSerialized);
    c.Field("velocity", &T::velocity, Private | NotSerialized);
    c.Field("state", &T::state, Private | NotSerialized);
    c.Field("fingerDown", &T::fingerDown, Private | NotSerialized);
    c.Field("fingerDownPosition", &T::fingerDownPosition, Private | NotSerialized);
    c.Field("fingerDownFrame", &T::fingerDownFrame, Private | NotSerialized);
    c.Field("firstTouchTime", &T::firstTouchTime, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Public | Virtual);
    c.Method("OnEndGame", &T::OnEndGame, Public | Virtual);
    c.Method("FaceMovementDirection", &T::FaceMovementDirection, Public | Virtual);
    c.Method("CameraControl", &T::CameraControl, Public | Virtual);
    c.Method("CharacterControl", &T::CharacterControl, Public | Virtual);
    c.Method("ResetControlState", &T::ResetControlState, Public | Virtual);
    c.Method("Update", &T::Update, Public | Virtual);
    c.Method("LateUpdate", &T::LateUpdate, Public | Virtual);
}
