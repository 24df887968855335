/*
 * Three independent camera and transform behaviours, each reading its settings from registered
 * fields and working on the transform or camera it sits on. The zoom and the angle limit capture a
 * rest pose in Start and measure from it on later frames, so Start has to run before their
 * per-frame methods. The oblique clipping keeps no state of its own: it reads the camera's
 * matrices, rebuilds the depth row of the projection and writes it back before the cull. The
 * registrations at the end publish fields and methods to the object runtime by name.
 */
#include "api/standard-assets/utility/CameraZoomAndConstraints.h"

#include "api/Camera.h"
#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/values/Mathf.h"

namespace standard_assets
{
using namespace VantaEngine;
using objrt::Ref;

namespace
{
float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
float Sign(float v)
{
    // Zero counts as positive, so a plane component of 0 still picks a definite corner in
    // CalculateObliqueMatrix.
    return v < 0.0f ? -1.0f : 1.0f;
}
} // namespace

// ---- ZoomCamera ----

void ZoomCamera::ctor()
{
    RiziBehaviour::ctor();
    zoom = 0.0f;
    zoomMin = -5.0f;
    zoomMax = 5.0f;
    seekTime = 1.0f;
    smoothZoomIn = false;
    defaultLocalPosition = Vector3(0.0f, 0.0f, 0.0f);
    currentZoom = 0.0f;
    targetZoom = 0.0f;
    zoomVelocity = 0.0f;
}

// Records the camera's rest place, which Update offsets on each frame. The current zoom starts at
// the configured one, so the first frame does not ease in from 0.
void ZoomCamera::Start()
{
    thisTransform = get_transform();
    defaultLocalPosition = thisTransform->get_localPosition();
    currentZoom = zoom;
}

// Works in three steps: find the wanted zoom, shorten the way if something blocks it, then move
// the current zoom towards the result. The camera must have a parent and an origin, since both are
// used without a test.
void ZoomCamera::Update()
{
    // The limited value is written back to the field, so a caller that keeps adding to it cannot
    // build up an excess: with a maximum of 5, a zoom of 9 is 5 again after this line.
    zoom = Clamp(zoom, zoomMin, zoomMax);
    Ref<Transform> parent = thisTransform->get_parent();
    // The view direction is in world space and the rest position in the parent's space, so the
    // offset is turned into the parent's space before the two are added. The sum then goes back to
    // world space for the line test.
    const Vector3 end = parent->TransformPoint(
        defaultLocalPosition + parent->InverseTransformDirection(thisTransform->get_forward() * zoom));
    RaycastHit hit{};
    if (Physics::Linecast(origin->get_position(), end, hit, kObstacleLayers))
    {
        const Vector3 moved = hit.get_point() + thisTransform->TransformDirection(Vector3::get_forward());
        targetZoom = (moved - parent->TransformPoint(defaultLocalPosition)).get_magnitude();
    }
    else
        targetZoom = zoom;
    // The obstacle branch yields a measured distance that knows nothing of the zoom limits, so the
    // range is applied again here.
    targetZoom = Clamp(targetZoom, zoomMin, zoomMax);
    // With smoothZoomIn off, a rising zoom jumps at once and a falling one is eased: from 1 to 4
    // takes one frame, while from 4 to 1 goes through SmoothDamp. SmoothDamp keeps its speed in
    // zoomVelocity between frames, so that field must not be reset in each call.
    if (!smoothZoomIn && targetZoom - currentZoom > 0.0f)
        currentZoom = targetZoom;
    else
        currentZoom = Mathf::SmoothDamp(currentZoom, targetZoom, zoomVelocity, seekTime);
    // The place is computed from the rest position and not from the last one, so offsets do not
    // add up over the frames.
    thisTransform->set_localPosition(defaultLocalPosition +
                                     parent->InverseTransformDirection(thisTransform->get_forward() * currentZoom));
}

// ---- ObliqueNear ----

Matrix4x4 ObliqueNear::CalculateObliqueMatrix(Matrix4x4 projection, Vector4 clipPlane)
{
    // The corner of the view volume opposite the clip plane, taken from clip space back to camera
    // space. The signs of the plane's x and y choose which corner it is.
    const Vector4 q = projection.get_inverse() * Vector4(Sign(clipPlane.x), Sign(clipPlane.y), 1.0f, 1.0f);
    // Scales the plane so that its product with q is 2. As q has a clip-space w of 1, the new
    // depth there is 2 - 1 = 1, which equals w, so the far plane still passes through that corner.
    const Vector4 c = clipPlane * (2.0f / Vector4::Dot(clipPlane, q));
    // Elements run down the columns: 2, 6, 10 and 14 form the third row, 3, 7, 11 and 15 the
    // fourth. Setting the third row to c minus the fourth makes depth plus w equal to c times the
    // point, so the near limit, where depth is -w, falls exactly on the plane.
    projection.set_Item(2, c.x - projection.get_Item(3));
    projection.set_Item(6, c.y - projection.get_Item(7));
    projection.set_Item(10, c.z - projection.get_Item(11));
    projection.set_Item(14, c.w - projection.get_Item(15));
    return projection;
}

// Works in camera space, because the projection takes camera-space points. Only the position of
// the plane object counts; its rotation is not read, as the normal is fixed to world down.
void ObliqueNear::OnPreCull()
{
    Ref<Camera> camera = get_camera();
    const Matrix4x4 p = camera->get_projectionMatrix();
    const Matrix4x4 v = camera->get_worldToCameraMatrix();
    const Vector3 pointCam = v.MultiplyPoint(plane->get_position());
    const Vector3 normalCam = v.MultiplyVector(Vector3(0.0f, -1.0f, 0.0f)).get_normalized();
    // The fourth component makes the plane equation zero at the object's position: for the point
    // (0, -2, -5) and the normal (0, -1, 0) the product is 2, so it is -2.
    const Vector4 clipPlane(normalCam.x, normalCam.y, normalCam.z, -Vector3::Dot(pointCam, normalCam));
    camera->set_projectionMatrix(CalculateObliqueMatrix(p, clipPlane));
}

// ---- RotationConstraint ----

void RotationConstraint::ctor()
{
    RiziBehaviour::ctor();
    axis = ConstraintAxis::X;
    min = 0.0f;
    max = 0.0f;
    rotateAround = Vector3(0.0f, 0.0f, 0.0f);
    minQuaternion = Quaternion::get_identity();
    maxQuaternion = Quaternion::get_identity();
    range = 0.0f;
}

// Turns min and max into two limit rotations about the chosen axis, both relative to the angle the
// object has at this moment. Starting at 10 degrees with limits -30 and 50, the allowed angles run
// from -20 to 60.
void RotationConstraint::Start()
{
    thisTransform = get_transform();
    switch (axis)
    {
    case ConstraintAxis::X:
        rotateAround = Vector3::get_right();
        break;
    case ConstraintAxis::Y:
        rotateAround = Vector3::get_up();
        break;
    case ConstraintAxis::Z:
        rotateAround = Vector3::get_forward();
        break;
    }
    // An axis outside X, Y and Z leaves the turn axis at zero; its angle lookup raises.
    const int32_t index = static_cast<int32_t>(axis);
    const float start = thisTransform->get_localRotation().get_eulerAngles().get_Item(index);
    const Quaternion axisTurn = Quaternion::AngleAxis(start, rotateAround);
    minQuaternion = axisTurn * Quaternion::AngleAxis(min, rotateAround);
    maxQuaternion = axisTurn * Quaternion::AngleAxis(max, rotateAround);
    range = max - min;
}

// Runs in LateUpdate so that turns made during the frame's Update calls are limited before
// drawing.
void RotationConstraint::LateUpdate()
{
    const int32_t index = static_cast<int32_t>(axis);
    const Quaternion r = thisTransform->get_localRotation();
    // Isolates the turn about the one axis, so that rotation about the other two does not enter
    // the comparison with the limits.
    const Quaternion axisTurn = Quaternion::AngleAxis(r.get_eulerAngles().get_Item(index), rotateAround);
    const float toMin = Quaternion::Angle(axisTurn, minQuaternion);
    const float toMax = Quaternion::Angle(axisTurn, maxQuaternion);
    // An angle lies between the limits when it is no farther from either than they are from each
    // other. With limits -30 and 50 the range is 80: an angle of 20 is 50 and 30 away and passes,
    // while 60 is 90 away from the minimum and fails.
    if (toMin <= range && toMax <= range)
        return;
    Vector3 e = r.get_eulerAngles();
    // Goes to the nearer limit, the minimum on a tie, and replaces this one angle while the other
    // two stay as read. In the case of 60 above, the angle becomes 50.
    e.set_Item(index, (toMin > toMax ? maxQuaternion : minQuaternion).get_eulerAngles().get_Item(index));
    thisTransform->set_localEulerAngles(e);
}
} // namespace standard_assets

using namespace objrt::attrs;

OBJRT_REGISTER(standard_assets::RotationConstraint::ConstraintAxis, "", "ConstraintAxis")
{
    c.Nested<standard_assets::RotationConstraint>();
    // These numbers must match the C++ enum, and they also serve as the component index into the
    // Euler angles.
    c.Enum({{"X", 0}, {"Y", 1}, {"Z", 2}});
}

OBJRT_REGISTER(standard_assets::ZoomCamera, "", "ZoomCamera")
{
    using T = standard_assets::ZoomCamera;
    c.Field("origin", &T::origin, Public);
    c.Field("zoom", &T::zoom, Public);
    c.Field("zoomMin", &T::zoomMin, Public);
    c.Field("zoomMax", &T::zoomMax, Public);
    c.Field("seekTime", &T::seekTime, Public);
    c.Field("smoothZoomIn", &T::smoothZoomIn, Public);
    // This and the following working fields are marked private and not serialized here, although
    // the C++ members are public: Start and Update fill them anew.
    c.Field("defaultLocalPosition", &T::defaultLocalPosition, Private | NotSerialized);
    c.Field("thisTransform", &T::thisTransform, Private | NotSerialized);
    c.Field("currentZoom", &T::currentZoom, Private | NotSerialized);
    c.Field("targetZoom", &T::targetZoom, Private | NotSerialized);
    c.Field("zoomVelocity", &T::zoomVelocity, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Public | Virtual);
    c.Method("Update", &T::Update, Public | Virtual);
}

OBJRT_REGISTER(standard_assets::ObliqueNear, "", "ObliqueNear")
{
    using T = standard_assets::ObliqueNear;
    c.Field("plane", &T::plane, Public);
    c.Ctor(&T::ctor);
    c.Method("CalculateObliqueMatrix", &T::CalculateObliqueMatrix, Public | Virtual);
    c.Method("OnPreCull", &T::OnPreCull, Public | Virtual);
}

OBJRT_REGISTER(standard_assets::RotationConstraint, "", "RotationConstraint")
{
    using T = standard_assets::RotationConstraint;
    c.Field("axis", &T::axis, Public);
    c.Field("min", &T::min, Public);
    c.Field("max", &T::max, Public);
    c.Field("thisTransform", &T::thisTransform, Private | NotSerialized);
    c.Field("rotateAround", &T::rotateAround, Private | NotSerialized);
    c.Field("minQuaternion", &T::minQuaternion, Private | NotSerialized);
    c.Field("maxQuaternion", &T::maxQuaternion, Private | NotSerialized);
    c.Field("range", &T::range, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Public | Virtual);
    c.Method("LateUpdate", &T::LateUpdate, Public | Virtual);
}
