// Internal calls of VantaEngine.Physics2D (the nearest hit of a ray, every hit, the hits
// of a camera ray through the 2D colliders), Collider2D (its rigid body, its material),
// BoxCollider2D (centre and size), EdgeCollider2D and PolygonCollider2D (points). Hits
// reach scripts with the collider's wrapper in place of its pointer.
#include "runtime/core/files/Log.h"
#include "runtime/core/math/Intersection.h"
#include "runtime/physics2d/Collider2D.h"
#include "runtime/physics2d/CollisionListener2D.h"
#include "runtime/physics2d/Physics2DWorld.h"
#include "runtime/physics2d/Rigidbody2D.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace
{
// The script RaycastHit2D: the native hit with a script reference in its last field.
struct ScriptRaycastHit2D
{
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance;
    float fraction;
    // Sits where the native hit keeps its collider pointer, but holds a script reference, so the
    // two structs may share a layout yet not be copied whole into each other.
    ScriptingObject* collider;
};
// Guards the byte copy in ToScriptHit and the cast in Internal_Raycast. It compares the total size
// and the collider's offset only; the order of the fields before the collider has to be kept in
// step with RaycastHit2D by hand.
static_assert(sizeof(ScriptRaycastHit2D) == sizeof(RaycastHit2D) &&
                  offsetof(ScriptRaycastHit2D, collider) == offsetof(RaycastHit2D, m_Collider),
              "the script hit has the native hit's layout");

void ToScriptHit(const RaycastHit2D& hit, ScriptRaycastHit2D& out)
{
    // The copy stops just before the collider, so a raw engine pointer is never written into a
    // field that scripts read as a reference.
    std::memcpy(&out, &hit, offsetof(RaycastHit2D, m_Collider));
    out.collider = hit.m_Collider ? GetScriptingWrapper(hit.m_Collider) : nullptr;
}

ScriptingClass* HitClass()
{
    return FindEngineScriptingClass("RaycastHit2D", true);
}

// Turns native hits into a new script array in the same order. No hits give an array of length 0,
// not null, so scripts can loop over the result without a test.
ScriptingArray* HitArray(const std::vector<RaycastHit2D>& hits)
{
    const int count = static_cast<int>(hits.size());
    ScriptingArray* array = ScriptingArrayNew(HitClass(), sizeof(ScriptRaycastHit2D), count);
    for (int i = 0; i < count; ++i)
        ToScriptHit(hits[static_cast<size_t>(i)], *static_cast<ScriptRaycastHit2D*>(ScriptingArrayElementAddress(
                                                      array, i, sizeof(ScriptRaycastHit2D))));
    return array;
}

void Physics2D_INTERNAL_CALL_Internal_Raycast(Vector2f* origin, Vector2f* direction, float distance,
                                              int32_t layerMask, float minDepth, float maxDepth,
                                              RaycastHit2D* hit)
{
    // The parameter is typed as the native hit, but the memory belongs to the script's struct,
    // hence the cast before anything is written.
    auto& out = *reinterpret_cast<ScriptRaycastHit2D*>(ScriptingNotNull(hit));
    Physics2DManager* manager = GetPhysics2DManager();
    // With no manager the script's hit is left as it was passed in, and the same happens on a miss
    // below; the caller's initial contents are what stands for no hit.
    if (!manager)
        return;
    RaycastHit2D found;
    // Asks for at most one hit and writes it to a native local first, because the collider has to
    // be turned into a wrapper before the script's struct may receive it.
    if (manager->Raycast(*ScriptingNotNull(origin), *ScriptingNotNull(direction), distance, layerMask, minDepth,
                         maxDepth, &found, 1) == 1)
        ToScriptHit(found, out);
}

ScriptingArray* Physics2D_INTERNAL_CALL_RaycastAll(Vector2f* origin, Vector2f* direction, float distance,
                                                   int32_t layerMask, float minDepth, float maxDepth)
{
    std::vector<RaycastHit2D> hits;
    // Both pointers are read before the manager is looked up, so they are checked whether or not
    // there is a physics manager. Without one the list stays empty and the script gets an empty
    // array.
    const Vector2f from = *ScriptingNotNull(origin), along = *ScriptingNotNull(direction);
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RaycastAll(from, along, distance, layerMask, minDepth, maxDepth, hits);
    return HitArray(hits);
}

int32_t Physics2D_INTERNAL_CALL_GetRayIntersectionNonAlloc(Ray* ray, ScriptingArray* results, float distance,
                                                           int32_t layerMask)
{
    const Ray& cast = *ScriptingNotNull(ray);
    const int capacity = ScriptingArrayGetLength(results);
    Physics2DManager* manager = GetPhysics2DManager();
    // Each of these cases reports 0 hits and leaves the script's array untouched.
    if (!results || capacity == 0 || !manager)
        return 0;
    // Native scratch space of the same length as the script's array: the hits land here first and
    // are converted one by one. No new script array is created.
    std::vector<RaycastHit2D> hits(static_cast<size_t>(capacity));
    const int count =
        manager->GetRayIntersection(cast.origin, cast.direction, distance, layerMask, hits.data(), capacity);
    // Only the first count elements are overwritten. With an array of 8 and 3 hits, elements 3 to
    // 7 keep what an earlier call left there, so the script must stop at the returned count.
    for (int i = 0; i < count; ++i)
        ToScriptHit(hits[static_cast<size_t>(i)], *static_cast<ScriptRaycastHit2D*>(ScriptingArrayElementAddress(
                                                      results, i, sizeof(ScriptRaycastHit2D))));
    return count;
}

ScriptingObject* Collider2D_get_attachedRigidbody(ScriptingObject* self)
{
    Collider2D& collider = *ScriptingObjectToEngineObjectOrRaise<Collider2D>(self);
    Rigidbody2D* rigidbody = collider.GetAttachedRigidbody();
    // A collider without a body gives scripts null.
    return rigidbody ? GetScriptingWrapper(rigidbody) : nullptr;
}

void Collider2D_set_sharedMaterial(ScriptingObject* self, ScriptingObject* material)
{
    Collider2D& collider = *ScriptingObjectToEngineObjectOrRaise<Collider2D>(self);
    PPtr<PhysicsMaterial2D> reference;
    // The material is referred to by instance ID, without being converted to an engine object
    // here; null becomes ID 0, a reference to no material.
    reference.SetInstanceID(material ? ScriptingWrapperGetInstanceID(material) : 0);
    collider.SetMaterial(reference);
}

void BoxCollider2D_INTERNAL_set_center(ScriptingObject* self, Vector2f* value)
{
    ScriptingObjectToEngineObjectOrRaise<BoxCollider2D>(self)->SetCenter(*ScriptingNotNull(value));
}

void BoxCollider2D_INTERNAL_set_size(ScriptingObject* self, Vector2f* value)
{
    ScriptingObjectToEngineObjectOrRaise<BoxCollider2D>(self)->SetSize(*ScriptingNotNull(value));
}

// The elements of a script Vector2 array, copied.
std::vector<Vector2f> PointsOf(ScriptingArray* points)
{
    const int count = ScriptingArrayGetLength(points);
    std::vector<Vector2f> out(static_cast<size_t>(count));
    // An empty array has no element 0 to take the address of. The block copy relies on script
    // Vector2 elements being laid out back to back exactly like Vector2f.
    if (count > 0)
        std::memcpy(out.data(), ScriptingArrayElementAddress(points, 0, sizeof(Vector2f)),
                    sizeof(Vector2f) * static_cast<size_t>(count));
    return out;
}

void EdgeCollider2D_set_points(ScriptingObject* self, ScriptingArray* points)
{
    EdgeCollider2D& edge = *ScriptingObjectToEngineObjectOrRaise<EdgeCollider2D>(self);
    const std::vector<Vector2f> copy = PointsOf(points);
    // Points that the collider refuses are reported in the log and do not raise, so the script
    // carries on after the assignment.
    if (!edge.SetPoints(copy.data(), static_cast<int>(copy.size())))
        ErrorString("Invalid points assigned to 2D edge collider.");
}

void PolygonCollider2D_set_points(ScriptingObject* self, ScriptingArray* points)
{
    PolygonCollider2D& polygon = *ScriptingObjectToEngineObjectOrRaise<PolygonCollider2D>(self);
    const std::vector<Vector2f> copy = PointsOf(points);
    // An empty array is passed on as null with a count of 0. Unlike the edge collider's setter,
    // this one reports nothing to the log.
    polygon.SetPoints(copy.empty() ? nullptr : copy.data(), static_cast<int>(copy.size()));
}
} // namespace

void RegisterPhysics2DBindings()
{
    RegisterInternalCall("VantaEngine.Physics2D::INTERNAL_CALL_Internal_Raycast",
                         &Physics2D_INTERNAL_CALL_Internal_Raycast);
    RegisterInternalCall("VantaEngine.Physics2D::INTERNAL_CALL_RaycastAll", &Physics2D_INTERNAL_CALL_RaycastAll);
    RegisterInternalCall("VantaEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc",
                         &Physics2D_INTERNAL_CALL_GetRayIntersectionNonAlloc);
    RegisterInternalCall("VantaEngine.Collider2D::get_attachedRigidbody", &Collider2D_get_attachedRigidbody);
    RegisterInternalCall("VantaEngine.Collider2D::set_sharedMaterial", &Collider2D_set_sharedMaterial);
    RegisterInternalCall("VantaEngine.BoxCollider2D::INTERNAL_set_center", &BoxCollider2D_INTERNAL_set_center);
    RegisterInternalCall("VantaEngine.BoxCollider2D::INTERNAL_set_size", &BoxCollider2D_INTERNAL_set_size);
    RegisterInternalCall("VantaEngine.EdgeCollider2D::set_points", &EdgeCollider2D_set_points);
    RegisterInternalCall("VantaEngine.PolygonCollider2D::set_points", &PolygonCollider2D_set_points);
}

namespace
{
// Gives direct access to a script field, found by name, at its offset from the start of the
// object. The name has to exist in the class and T has to match the field's declared type; neither
// is checked here.
template <class T>
T& FieldOf(ScriptingObject* object, ScriptingClass* klass, const char* name)
{
    const ScriptingField* field = ScriptingClassGetField(klass, name);
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(object) + ScriptingFieldGetOffset(field));
}

// The script ContactPoint2D.
struct ScriptContactPoint2D
{
    // Contact points are written straight into script array memory through this struct, so the
    // order and types of its fields have to follow the script's declaration.
    Vector2f point;
    Vector2f normal;
    ScriptingObject* collider;
    ScriptingObject* otherCollider;
};

ScriptingObject* WrapperOrNull(Object* object)
{
    return object ? GetScriptingWrapper(object) : nullptr;
}
}

// Builds the collision object for one side of a contact record. Both sides can be served from the
// same record: the flipped flag selects whose body and collider are shown and which way the
// vectors point. Returns null if the record or a needed script class is absent.
ScriptingObject* MakeCollision2DScriptObject(const void* pending)
{
    const ContactRecord2D* record = CollisionListener2D::FromMessage(pending);
    ScriptingClass* klass = FindEngineScriptingClass("Collision2D", true);
    ScriptingClass* pointClass = FindEngineScriptingClass("ContactPoint2D", true);
    // Tested before anything is allocated, including that the class has the m_Contacts field
    // written at the end.
    if (!record || !klass || !pointClass || !ScriptingClassGetField(klass, "m_Contacts"))
        return nullptr;
    // Delivered to side A (flipped) it shows side B, and the other way round.
    const bool flipped = record->flipped;
    Rigidbody2D* rigidbody = flipped ? record->rigidbodyB : record->rigidbodyA;
    Collider2D* collider = flipped ? record->colliderB : record->colliderA;
    Collider2D* other = flipped ? record->colliderA : record->colliderB;
    // The record stores its vectors for one direction only. Flipped, a normal of (0.6, 0.8)
    // becomes (-0.6, -0.8) and a relative velocity of (3, -2) becomes (-3, 2).
    const float sign = flipped ? -1.0f : 1.0f;
    ScriptingObject* result = ScriptingObjectNew(klass);
    // Both wrappers are fetched once and shared by the collision object and its contact points.
    ScriptingObject* colliderWrapper = WrapperOrNull(collider);
    ScriptingObject* otherWrapper = WrapperOrNull(other);
    FieldOf<ScriptingObject*>(result, klass, "m_Rigidbody") = WrapperOrNull(rigidbody);
    FieldOf<ScriptingObject*>(result, klass, "m_Collider") = colliderWrapper;
    // A trigger contact reports no points whatever its pointCount says; its m_Contacts is then an
    // empty array, not null.
    const int count = record->isTrigger ? 0 : record->pointCount;
    ScriptingArray* points = ScriptingArrayNew(pointClass, sizeof(ScriptContactPoint2D), count);
    for (int i = 0; i < count; ++i)
    {
        auto& point =
            *static_cast<ScriptContactPoint2D*>(ScriptingArrayElementAddress(points, i, sizeof(ScriptContactPoint2D)));
        point.point = record->points[i];
        // The record has a single normal, so each contact point of the collision gets the same
        // one.
        point.normal = record->normal * sign;
        point.collider = colliderWrapper;
        point.otherCollider = otherWrapper;
    }
    FieldOf<ScriptingArray*>(result, klass, "m_Contacts") = points;
    FieldOf<Vector2f>(result, klass, "m_RelativeVelocity") = record->relativeVelocity * sign;
    return result;
}
