/*
 * Five separate ways to keep an object, usually a camera, on a target: copying its place, easing
 * after it in two axes, trailing behind it, turning towards it and circling it with the mouse.
 * Each computes a goal from the target once per frame and writes its own transform, easing where
 * it has a damping or smoothing setting. Those that ease either keep a velocity in a field or read
 * their last result back from the transform. The trailing, turning and circling ones work in
 * LateUpdate, after the frame's Update calls, and do nothing without a target.
 */
#include "api/standard-assets/utility/FollowCameras.h"

#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/services/Input.h"
#include "api/services/Time.h"
#include "api/values/Mathf.h"
#include "api/values/Quaternion.h"

namespace standard_assets
{
using namespace VantaEngine;
using objrt::Ref;

namespace
{
// A rigid body on the object stops turning by physics: the script turns it.
void FreezeBodyRotation(RiziBehaviour& self)
{
    Ref<Rigidbody> body = self.GetComponent<Rigidbody>();
    if (Object::op_Implicit(body))
        body->set_freezeRotation(true);
}
} // namespace

// ---- FollowTransform ----

void FollowTransform::ctor()
{
    RiziBehaviour::ctor();
    faceForward = false;
}

// The transform is fetched once here and used by Update, so Start has to come first.
void FollowTransform::Start()
{
    thisTransform = get_transform();
}

// A rigid copy without easing. The target must be set, as it is read without a test; its facing is
// taken over only when faceForward is on.
void FollowTransform::Update()
{
    thisTransform->set_position(targetTransform->get_position());
    if (faceForward)
        thisTransform->set_forward(targetTransform->get_forward());
}

// ---- SmoothFollow2D ----

void SmoothFollow2D::ctor()
{
    RiziBehaviour::ctor();
    smoothTime = 0.3f;
    velocity = Vector2(0.0f, 0.0f);
}

void SmoothFollow2D::Start()
{
    thisTransform = get_transform();
}

// Eases x and y each with its own part of the velocity, which SmoothDamp updates for the next
// frame. The z coordinate is left alone, so the object keeps its distance from the plane of play.
void SmoothFollow2D::Update()
{
    Vector3 p = thisTransform->get_position();
    const float nx = Mathf::SmoothDamp(p.x, target->get_position().x, velocity.x, smoothTime);
    thisTransform->set_position(Vector3(nx, p.y, p.z));
    // Read again so that the second write carries the new x; with the older copy it would undo the
    // first step.
    p = thisTransform->get_position();
    const float ny = Mathf::SmoothDamp(p.y, target->get_position().y, velocity.y, smoothTime);
    thisTransform->set_position(Vector3(p.x, ny, p.z));
}

// ---- SmoothFollow ----

void SmoothFollow::ctor()
{
    RiziBehaviour::ctor();
    distance = 10.0f;
    height = 5.0f;
    heightDamping = 2.0f;
    rotationDamping = 3.0f;
}

// Eases the heading and the height separately, then places the object behind the target and aims
// it. The transform itself holds the state, as the next frame starts from the angle and height
// written here.
void SmoothFollow::LateUpdate()
{
    if (!Object::op_Implicit(target))
        return;
    Ref<Transform> self = get_transform();
    const float goalYaw = target->get_eulerAngles().y;
    const float goalHeight = target->get_position().y + height;
    float yaw = self->get_eulerAngles().y;
    float camHeight = self->get_position().y;
    // LerpAngle takes the short way round. From 350 to 10 degrees with a damping of 3 and a frame
    // of 0.02 s, the share is 0.06 of 20 degrees, giving 351.2 and not a turn back through 180.
    yaw = Mathf::LerpAngle(yaw, goalYaw, rotationDamping * Time::get_deltaTime());
    camHeight = Mathf::Lerp(camHeight, goalHeight, heightDamping * Time::get_deltaTime());
    // Only the yaw enters, so a target that pitches or rolls does not swing the camera up or
    // sideways.
    const Quaternion yawRotation = Quaternion::Euler(0.0f, yaw, 0.0f);
    Vector3 position = target->get_position();
    position = position - yawRotation * Vector3::get_forward() * distance;
    // The step back started from the target's own height, so the eased height has to be put in
    // afterwards.
    position.y = camHeight;
    self->set_position(position);
    // Must follow the move, because the aim depends on the new position.
    self->LookAt(target);
}

// ---- SmoothLookAt ----

void SmoothLookAt::ctor()
{
    RiziBehaviour::ctor();
    damping = 6.0f;
    smooth = true;
}

void SmoothLookAt::LateUpdate()
{
    if (!Object::op_Implicit(target))
        return;
    Ref<Transform> self = get_transform();
    if (smooth)
    {
        const Quaternion look = Quaternion::LookRotation(target->get_position() - self->get_position());
        // Covers a share of the remaining turn: with a damping of 6 and a frame of 0.02 s it is
        // 0.12, so the motion slows as it nears the target.
        self->set_rotation(Quaternion::Slerp(self->get_rotation(), look, Time::get_deltaTime() * damping));
    }
    else
        self->LookAt(target);
}

// Without this, physics could turn a body on the same object against the rotation set in
// LateUpdate.
void SmoothLookAt::Start()
{
    FreezeBodyRotation(*this);
}

// ---- MouseOrbit ----

void MouseOrbit::ctor()
{
    RiziBehaviour::ctor();
    distance = 10.0f;
    xSpeed = 250.0f;
    ySpeed = 120.0f;
    yMinLimit = -20;
    yMaxLimit = 80;
    x = 0.0f;
    y = 0.0f;
}

// Takes over the present view as the starting point. The names follow the mouse axes: x is the
// turn about the vertical axis, y the tilt about the sideways one, hence the crossed assignment.
void MouseOrbit::Start()
{
    const Vector3 angles = get_transform()->get_eulerAngles();
    x = angles.y;
    y = angles.x;
    FreezeBodyRotation(*this);
}

// Adds the mouse movement to the two stored angles and rebuilds rotation and position from them,
// so the distance to the target stays exact and no error builds up.
void MouseOrbit::LateUpdate()
{
    if (!Object::op_Implicit(target))
        return;
    // A fixed per-frame scale, whatever the frame's length.
    x += Input::GetAxis(System::String::NewUtf8("Mouse X")) * xSpeed * 0.02f;
    // Subtracted, so moving the mouse up lowers the tilt angle and with it the camera. An axis
    // value of 1 at the speed of 120 changes it by 2.4 degrees.
    y -= Input::GetAxis(System::String::NewUtf8("Mouse Y")) * ySpeed * 0.02f;
    y = ClampAngle(y, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
    const Quaternion rotation = Quaternion::Euler(y, x, 0.0f);
    // Steps back from the target along the rotated view. With a distance of 10, a tilt of 30 and
    // no turn, the camera is 5 above the target and about 8.66 behind it.
    const Vector3 position = rotation * Vector3(0.0f, 0.0f, -distance) + target->get_position();
    Ref<Transform> self = get_transform();
    self->set_rotation(rotation);
    self->set_position(position);
}

// Removes at most one full turn before limiting: with limits -20 and 80, 370 becomes 10 and
// passes, while 100 is cut to 80. Exactly 360 or -360 is not wrapped.
float MouseOrbit::ClampAngle(float angle, float min, float max)
{
    if (angle < -360.0f)
        angle += 360.0f;
    if (angle > 360.0f)
        angle -= 360.0f;
    return Mathf::Clamp(angle, min, max);
}
} // namespace standard_assets

using namespace objrt::attrs;

OBJRT_REGISTER(standard_assets::FollowTransform, "", "FollowTransform")
{
    using T = standard_assets::FollowTransform;
    c.Field("targetTransform", &T::targetTransform, Public);
    c.Field("faceForward", &T::faceForward, Public);
    c.Field("thisTransform", &T::thisTransform, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Public | Virtual);
    c.Method("Update", &T::Update, Public | Virtual);
}

OBJRT_REGISTER(standard_assets::SmoothFollow2D, "", "SmoothFollow2D")
{
    using T = standard_assets::SmoothFollow2D;
    c.Field("target", &T::target, Public);
    c.Field("smoothTime", &T::smoothTime, Public);
    c.Field("thisTransform", &T::thisTransform, Private | NotSerialized);
    // The easing speed is working state, kept out of the saved data, so motion starts from rest.
    c.Field("velocity", &T::velocity, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Public | Virtual);
    c.Method("Update", &T::Update, Public | Virtual);
}

OBJRT_REGISTER(standard_assets::SmoothFollow, "", "SmoothFollow")
{
    using T = standard_assets::SmoothFollow;
    c.Field("target", &T::target, Public);
    c.Field("distance", &T::distance, Public);
    c.Field("height", &T::height, Public);
    c.Field("heightDamping", &T::heightDamping, Public);
    c.Field("rotationDamping", &T::rotationDamping, Public);
    c.Ctor(&T::ctor);
    c.Method("LateUpdate", &T::LateUpdate, Public | Virtual);
}

OBJRT_REGISTER(standard_assets::SmoothLookAt, "", "SmoothLookAt")
{
    using T = standard_assets::SmoothLookAt;
    c.Field("target", &T::target, Public);
    c.Field("damping", &T::damping, Public);
    c.Field("smooth", &T::smooth, Public);
    c.Ctor(&T::ctor);
    c.Method("LateUpdate", &T::LateUpdate, Public | Virtual);
    c.Method("Start", &T::Start, Public | Virtual);
}

OBJRT_REGISTER(standard_assets::MouseOrbit, "", "MouseOrbit")
{
    using T = standard_assets::MouseOrbit;
    c.Field("target", &T::target, Public);
    c.Field("distance", &T::distance, Public);
    c.Field("xSpeed", &T::xSpeed, Public);
    c.Field("ySpeed", &T::ySpeed, Public);
    c.Field("yMinLimit", &T::yMinLimit, Public);
    c.Field("yMaxLimit", &T::yMaxLimit, Public);
    // The angles are not serialized because Start derives them from the transform.
    c.Field("x", &T::x, Private | NotSerialized);
    c.Field("y", &T::y, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Public | Virtual);
    c.Method("LateUpdate", &T::LateUpdate, Public | Virtual);
    // Registered as static: it uses nothing but its arguments.
    c.Method("ClampAngle", &T::ClampAngle, Public | Static);
}
