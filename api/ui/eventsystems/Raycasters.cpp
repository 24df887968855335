/*
 * Turns a pointer position into physics hits and appends them to the caller's list as
 * RaycastResult entries. Raycast asks EventRay for the ray and the cast distance, passes them with
 * the final event mask to PhysicsQueries, and converts the PhysicsHit list it gets back. Both
 * raycasters depend on get_eventCamera: with no camera they add nothing. Enabling a raycaster adds
 * it to RaycasterManager and disabling removes it. The registrations at the end describe the types
 * and their members to the object runtime.
 */
#include "api/ui/eventsystems/Raycasters.h"

#include "api/Physics.h"
#include "api/Physics2D.h"
#include "api/Renderer.h"
#include "api/Transform.h"
#include "api/ui/eventsystems/EventSystem.h"

#include <cmath>

namespace VantaEngine::EventSystems
{
namespace
{
// A hit without a collider gives a null game object instead of a call through null. The queries
// below drop such hits before converting them.
PhysicsHit ToPhysicsHit(RaycastHit& hit)
{
    objrt::Ref<Collider> collider = hit.get_collider();
    return PhysicsHit{collider ? collider->get_gameObject() : nullptr, hit.get_point(), hit.get_normal(),
                      hit.get_distance()};
}

// Widens the 2D point and normal to three components with z at 0, so both kinds of hit fit one
// PhysicsHit.
PhysicsHit ToPhysicsHit(RaycastHit2D& hit)
{
    objrt::Ref<Collider2D> collider = hit.get_collider();
    const Vector2 point = hit.get_point(), normal = hit.get_normal();
    return PhysicsHit{collider ? collider->get_gameObject() : nullptr, Vector3{point.x, point.y, 0.0f},
                      Vector3{normal.x, normal.y, 0.0f}, hit.m_Distance};
}
}

// Without an installed query the 3D queries are the engine's physics scene's.
void PhysicsQueries::RaycastAll(Ray ray, float distance, int32_t layerMask, objrt::Ref<PhysicsQuery::HitList> hits)
{
    // An installed query answers alone: its hits are not merged with the engine's, and the
    // collider check below is not applied to them.
    if (objrt::Ref<PhysicsQuery> query = S().s_Query)
    {
        query->RaycastAll(ray, distance, layerMask, hits);
        return;
    }
    objrt::Ref<Physics::Hits> found = Physics::RaycastAll(ray, distance, layerMask);
    // A null result array counts as empty. Hits without a collider are skipped, so fewer entries
    // may be added than were found, and whatever the list already held stays in front.
    for (int32_t i = 0, n = found ? found->Length() : 0; i < n; ++i)
        if ((*found)[i].get_collider())
            hits->Add(ToPhysicsHit((*found)[i]));
}

bool PhysicsQueries::Raycast(Ray ray, float distance, int32_t layerMask, PhysicsHit& hit)
{
    if (objrt::Ref<PhysicsQuery> query = S().s_Query)
        return query->Raycast(ray, distance, layerMask, hit);
    RaycastHit found{};
    // The collider is asked for only after a hit is reported. On false the caller's hit is left as
    // it was, so it must not be read then.
    if (!Physics::Raycast(ray, found, distance, layerMask) || !found.get_collider())
        return false;
    hit = ToPhysicsHit(found);
    return true;
}

void PhysicsQueries::RaycastAll2D(Vector2 origin, Vector2 direction, float distance, int32_t layerMask,
                                  objrt::Ref<PhysicsQuery::HitList> hits)
{
    if (objrt::Ref<PhysicsQuery> query = S().s_Query)
    {
        query->RaycastAll2D(origin, direction, distance, layerMask, hits);
        return;
    }
    objrt::Ref<Physics2D::Hits> found = Physics2D::RaycastAll(origin, direction, distance, layerMask);
    for (int32_t i = 0, n = found ? found->Length() : 0; i < n; ++i)
        if ((*found)[i].get_collider())
            hits->Add(ToPhysicsHit((*found)[i]));
}

bool PhysicsQueries::Raycast2D(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, PhysicsHit& hit)
{
    if (objrt::Ref<PhysicsQuery> query = S().s_Query)
        return query->Raycast2D(origin, direction, distance, layerMask, hit);
    RaycastHit2D found = Physics2D::Raycast(origin, direction, distance, layerMask);
    // The 2D query returns its hit by value with no success flag, so a missing collider is what
    // marks a miss. As in the 3D form, hit is written only on success.
    if (!found.get_collider())
        return false;
    hit = ToPhysicsHit(found);
    return true;
}

void BaseRaycaster::OnEnable()
{
    UIBehaviour::OnEnable();
    // Registration depends on this override running. A derived raycaster that overrides OnEnable
    // or OnDisable must call the base version, or it is never listed or stays listed after being
    // disabled.
    RaycasterManager::AddRaycaster(this);
}

void BaseRaycaster::OnDisable()
{
    RaycasterManager::RemoveRaycasters(this);
    UIBehaviour::OnDisable();
}

void PhysicsRaycaster::ctor()
{
    // The value is -1, which has every bit set, so until a mask is chosen the camera's culling
    // mask alone decides the layers.
    m_EventMask = LayerMask{kNoEventMaskSet};
    BaseRaycaster::ctor();
}

objrt::Ref<Camera> PhysicsRaycaster::get_eventCamera()
{
    // A camera on the same object wins and is remembered. The main camera is not stored, so it is
    // asked for on each call and a change of main camera takes effect at once.
    if (!m_EventCamera)
        m_EventCamera = GetComponent<Camera>();
    return m_EventCamera ? m_EventCamera : Camera::get_main();
}

int32_t PhysicsRaycaster::get_depth()
{
    objrt::Ref<Camera> camera = get_eventCamera();
    if (!camera)
        return 16777215;
    // The camera's depth is a float and is cut toward zero: 1.9 gives 1 and -1.5 gives -1, so
    // cameras at 0.2 and 0.8 share depth 0.
    return static_cast<int32_t>(std::trunc(camera->get_depth()));
}

int32_t PhysicsRaycaster::get_finalEventMask()
{
    objrt::Ref<Camera> camera = get_eventCamera();
    // A layer must be in both masks. With a culling mask of binary 0110 and an event mask of 0011
    // the result is 0010, so objects on layers the camera does not draw receive no hits.
    return camera ? (camera->get_cullingMask() & m_EventMask.m_Mask) : kNoEventMaskSet;
}

bool PhysicsRaycaster::EventRay(objrt::Ref<PointerEventData> eventData, Ray& ray, float& distance)
{
    objrt::Ref<Camera> camera = get_eventCamera();
    if (!camera)
        return false;
    const Vector2 position = eventData->get_position();
    ray = camera->ScreenPointToRay(Vector3{position.x, position.y, 0.0f});
    // The cast covers the depth between the clip planes: near 0.5 and far 100 give 99.5. Neither
    // output is written when there is no camera, so callers test the result before using them.
    distance = camera->get_farClipPlane() - camera->get_nearClipPlane();
    return true;
}

void PhysicsRaycaster::Raycast(objrt::Ref<PointerEventData> eventData, objrt::Ref<ResultList> resultAppendList)
{
    Ray ray;
    float distance = 0.0f;
    if (!EventRay(eventData, ray, distance))
        return;
    objrt::Ref<PhysicsQuery::HitList> hits = objrt::New<PhysicsQuery::HitList>();
    PhysicsQueries::RaycastAll(ray, distance, get_finalEventMask(), hits);
    // Queries may return hits in any order, and the index given below follows list order, so the
    // sort has to come first for the nearest hit to get the lowest index.
    if (hits->get_Count() > 1)
        hits->SortWith([](const PhysicsHit& a, const PhysicsHit& b) {
            return a.distance < b.distance ? -1 : (b.distance < a.distance ? 1 : 0);
        });
    for (int32_t i = 0; i < hits->get_Count(); ++i)
    {
        PhysicsHit hit = hits->get_Item(i);
        RaycastResult result{};
        result.m_GameObject = hit.gameObject;
        result.module = this;
        result.distance = hit.distance;
        result.worldPosition = hit.point;
        result.worldNormal = hit.normal;
        // The index is the list's length before the append. If other raycasters already added
        // three results, the first hit here gets 3 and the next 4, so indices stay distinct across
        // the shared list.
        result.index = static_cast<float>(resultAppendList->get_Count());
        // Depth and both sorting values are the same for every 3D hit, which leaves distance and
        // index to tell these results apart.
        result.depth = 0;
        result.sortingLayer = 0;
        result.sortingOrder = 0;
        resultAppendList->Add(result);
    }
}

void Physics2DRaycaster::Raycast(objrt::Ref<PointerEventData> eventData, objrt::Ref<ResultList> resultAppendList)
{
    Ray ray;
    float distance = 0.0f;
    if (!EventRay(eventData, ray, distance))
        return;
    objrt::Ref<PhysicsQuery::HitList> hits = objrt::New<PhysicsQuery::HitList>();
    const Vector3 origin = ray.get_origin();
    const Vector3 direction = ray.get_direction();
    // The ray is flattened by dropping z: origin (2, 3, -10) with direction (0, 0, 1) is passed as
    // (2, 3) with (0, 0).
    PhysicsQueries::RaycastAll2D(Vector2{origin.x, origin.y}, Vector2{direction.x, direction.y}, distance,
                                 get_finalEventMask(), hits);
    // No null check is needed, because EventRay returned true only after finding a camera.
    const Vector3 cameraPosition = get_eventCamera()->get_transform()->get_position();
    // Unlike the 3D version there is no sort, so the results and their indices keep the order the
    // query gave.
    for (int32_t i = 0; i < hits->get_Count(); ++i)
    {
        PhysicsHit hit = hits->get_Item(i);
        objrt::Ref<GameObject> go = hit.gameObject;
        objrt::Ref<SpriteRenderer> sr = go ? go->GetComponent<SpriteRenderer>() : nullptr;
        RaycastResult result{};
        result.m_GameObject = go;
        result.module = this;
        // Measured from the camera to the object's own position, not along the ray, since the flat
        // query knows nothing of z. With the camera at (0, 0, -10), an object at (0, 0, 2) gets 12
        // wherever on it the hit landed.
        result.distance = go ? Vector3::Distance(cameraPosition, go->get_transform()->get_position()) : 0.0f;
        result.worldPosition = Vector3{hit.point.x, hit.point.y, 0.0f};
        result.worldNormal = Vector3{hit.normal.x, hit.normal.y, 0.0f};
        result.index = static_cast<float>(resultAppendList->get_Count());
        result.depth = 0;
        // The sorting values come from a SpriteRenderer on the hit object itself; a collider
        // without one counts as layer 0, order 0.
        result.sortingLayer = sr ? sr->get_sortingLayerID() : 0;
        result.sortingOrder = sr ? sr->get_sortingOrder() : 0;
        resultAppendList->Add(result);
    }
}
} // namespace VantaEngine::EventSystems

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::EventSystems::PhysicsHit, "VantaEngine.EventSystems", "PhysicsHit")
{
    using T = VantaEngine::EventSystems::PhysicsHit;
    c.Field("gameObject", &T::gameObject, Public);
    c.Field("point", &T::point, Public);
    c.Field("normal", &T::normal, Public);
    c.Field("distance", &T::distance, Public);
}
OBJRT_REGISTER(VantaEngine::EventSystems::PhysicsQuery, "VantaEngine.EventSystems", "PhysicsQuery")
{
    c.Abstract();
    c.Ctor(&VantaEngine::EventSystems::PhysicsQuery::ctor);
}
OBJRT_REGISTER(VantaEngine::EventSystems::PhysicsQueries, "VantaEngine.EventSystems", "PhysicsQueries")
{
    using T = VantaEngine::EventSystems::PhysicsQueries;
    // Abstract and sealed together are how .NET marks a static class, one that can be neither
    // created nor derived from.
    c.Abstract().Sealed();
    c.StaticField("s_Query", &T::Statics::s_Query, Private);
    c.Method("Install", &T::Install, Public | Static);
}
OBJRT_REGISTER(VantaEngine::EventSystems::BaseRaycaster, "VantaEngine.EventSystems", "BaseRaycaster")
{
    using T = VantaEngine::EventSystems::BaseRaycaster;
    c.Abstract();
    c.Ctor(&T::ctor);
    c.Method("Raycast", &T::Raycast, Public | Virtual | Abstract);
    c.Property("eventCamera", &T::get_eventCamera, nullptr, Public | Virtual | Abstract);
    c.Property("priority", &T::get_priority, nullptr, Public | Virtual);
    c.Property("sortOrderPriority", &T::get_sortOrderPriority, nullptr, Public | Virtual);
    c.Property("renderOrderPriority", &T::get_renderOrderPriority, nullptr, Public | Virtual);
    c.Method("OnEnable", &T::OnEnable, Family | Virtual);
    c.Method("OnDisable", &T::OnDisable, Family | Virtual);
}
OBJRT_REGISTER(VantaEngine::EventSystems::PhysicsRaycaster, "VantaEngine.EventSystems", "PhysicsRaycaster")
{
    using T = VantaEngine::EventSystems::PhysicsRaycaster;
    c.Const("kNoEventMaskSet", T::kNoEventMaskSet, Family);
    // Kept out of serialization because get_eventCamera can find it again; the event mask is a
    // setting and is serialized.
    c.Field("m_EventCamera", &T::m_EventCamera, Family | NotSerialized);
    c.Field("m_EventMask", &T::m_EventMask, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Property("eventCamera", &T::get_eventCamera, nullptr, Public | Virtual);
    c.Property("depth", &T::get_depth, nullptr, Public | Virtual);
    c.Property("finalEventMask", &T::get_finalEventMask, nullptr, Public);
    c.Property("eventMask", &T::get_eventMask, &T::set_eventMask, Public);
    c.Method("Raycast", &T::Raycast, Public | Virtual);
}
OBJRT_REGISTER(VantaEngine::EventSystems::Physics2DRaycaster, "VantaEngine.EventSystems", "Physics2DRaycaster")
{
    using T = VantaEngine::EventSystems::Physics2DRaycaster;
    c.Ctor(&T::ctor);
    c.Method("Raycast", &T::Raycast, Public | Virtual);
}
