/*
 * A press casts a ray from the camera, and the body it hits is tied to a spring joint on a
 * separate kinematic object. Update prepares that joint and then starts a coroutine, which moves
 * the joint with the pointer until the button is released. The joint is the state the two share:
 * the coroutine takes the body from it, so the connection has to be made first. The dragger object
 * is kept between drags and only created when there is none.
 */
#include "api/standard-assets/utility/DragRigidbody.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/services/Input.h"
#include "objrt/box.h"

namespace standard_assets
{
using namespace VantaEngine;
using objrt::Ref;

void DragRigidbody::ctor()
{
    RiziBehaviour::ctor();
    spring = 50.0f;
    damper = 5.0f;
    drag = 10.0f;
    angularDrag = 5.0f;
    distance = 0.2f;
    attachToCenterOfMass = false;
}

void DragRigidbody::Update()
{
    // True only in the frame of the press, so one press starts one drag.
    if (!Input::GetMouseButtonDown(0))
        return;
    Ref<Camera> cam = FindCamera();
    RaycastHit hit{};
    if (!Physics::Raycast(cam->ScreenPointToRay(Input::get_mousePosition()), hit, kReach))
        return;
    Ref<Rigidbody> body = hit.get_rigidbody();
    // The hit may be a collider without a body, and a kinematic body does not respond to the
    // spring, so both end the attempt here.
    if (!Object::op_Implicit(body) || body->get_isKinematic())
        return;
    // The joint is tested as an engine object: a dragger destroyed with its level is made
    // again.
    if (!Object::op_Implicit(springJoint))
    {
        Ref<GameObject> go = objrt::New<GameObject>(System::String::NewUtf8("Rigidbody dragger"));
        Ref<Rigidbody> kinematic = go->AddComponent(System::String::NewUtf8("Rigidbody")).Cast<Rigidbody>();
        springJoint = go->AddComponent(System::String::NewUtf8("SpringJoint")).Cast<SpringJoint>();
        // Kinematic, so the spring pulls the dragged body and not the dragger, which moves only
        // when its position is set.
        kinematic->set_isKinematic(true);
    }
    Ref<Transform> jointTransform = springJoint->get_transform();
    // The joint has to be moved before the anchor is worked out, because the conversion to its
    // local space depends on where it stands.
    jointTransform->set_position(hit.get_point());
    if (attachToCenterOfMass)
    {
        Vector3 anchor = get_transform()->TransformDirection(body->get_centerOfMass()) +
                         body->get_transform()->get_position();
        anchor = jointTransform->InverseTransformPoint(anchor);
        springJoint->set_anchor(anchor);
    }
    else
        springJoint->set_anchor(Vector3(0.0f, 0.0f, 0.0f));
    // The settings are copied on each press, so a changed field takes effect with the next drag
    // even though the joint is reused.
    springJoint->set_spring(spring);
    springJoint->set_damper(damper);
    springJoint->set_maxDistance(distance);
    springJoint->set_connectedBody(body);
    // The coroutine is started by name, which must match the method name registered below, and its
    // float argument travels boxed.
    StartCoroutine(System::String::NewUtf8("DragObject"), objrt::Box(hit.get_distance()));
}

// Swaps in the drag values for the time of the hold. The old ones live in the coroutine's locals,
// so they last across frames without a field.
objrt::Coro DragRigidbody::DragObject(float depth)
{
    Ref<Rigidbody> body = springJoint->get_connectedBody();
    const float oldDrag = body->get_drag();
    const float oldAngularDrag = body->get_angularDrag();
    body->set_drag(drag);
    body->set_angularDrag(angularDrag);
    Ref<Camera> cam = FindCamera();
    while (Input::GetMouseButton(0))
    {
        Ray ray = cam->ScreenPointToRay(Input::get_mousePosition());
        // The depth is the distance along the ray at the press. With a depth of 8, the joint stays
        // 8 units along whatever ray the pointer now gives, so the body moves across the view
        // without coming nearer.
        springJoint->get_transform()->set_position(ray.GetPoint(depth));
        // Gives up control until the next frame; without it the loop would never let the button
        // state change.
        co_yield nullptr;
    }
    // A body destroyed during the drag has left the joint: nothing to restore.
    Ref<Rigidbody> connected = springJoint->get_connectedBody();
    if (Object::op_Implicit(connected))
    {
        connected->set_drag(oldDrag);
        connected->set_angularDrag(oldAngularDrag);
        // Releases the body but leaves the joint and its object in place for the next press.
        springJoint->set_connectedBody(nullptr);
    }
}

// Prefers a camera on the same object and falls back to the main camera. Picking and dragging both
// use it, so the depth is measured and applied with the same choice.
Ref<Camera> DragRigidbody::FindCamera()
{
    Ref<Camera> own = GetComponent<Camera>();
    return Object::op_Implicit(own) ? own : Camera::get_main();
}
} // namespace standard_assets

using namespace objrt::attrs;

OBJRT_REGISTER(standard_assets::DragRigidbody, "", "DragRigidbody")
{
    using T = standard_assets::DragRigidbody;
    c.Field("spring", &T::spring, Public);
    c.Field("damper", &T::damper, Public);
    c.Field("drag", &T::drag, Public);
    c.Field("angularDrag", &T::angularDrag, Public);
    c.Field("distance", &T::distance, Public);
    c.Field("attachToCenterOfMass", &T::attachToCenterOfMass, Public);
    // Not serialized: the joint is made on demand at the first successful press.
    c.Field("springJoint", &T::springJoint, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Update", &T::Update, Public | Virtual);
    c.Method("DragObject", &T::DragObject, Public | Virtual);
    c.Method("FindCamera", &T::FindCamera, Public | Virtual);
}
