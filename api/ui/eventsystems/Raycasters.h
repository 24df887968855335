#pragma once
// Raycasters, in VantaEngine.EventSystems: BaseRaycaster (registration with the
// raycaster registry and the ordering priorities) and the two raycasters over the
// physics queries, PhysicsRaycaster (3D) and Physics2DRaycaster (2D), each on a camera's
// game object or using the main camera.
//
// The physics queries go through PhysicsQueries, a seam that answers from the engine's
// physics scene (Physics.RaycastAll, Physics.Raycast) and 2D world (Physics2D.RaycastAll,
// Physics2D.Raycast) unless a query is installed (tests install their own).
#include "api/Camera.h"
#include "api/services/SystemInfo.h"
#include "api/ui/eventsystems/EventData.h"
#include "api/ui/eventsystems/UIBehaviour.h"
#include "api/values/Geometry.h"

#include <System/Collections/Generic/List.h>

#include <climits>

namespace VantaEngine::EventSystems
{
// One hit of a physics query: the hit collider's game object, the point, the normal
// and the distance along the ray.
struct PhysicsHit
{
    objrt::Ref<GameObject> gameObject;
    Vector3 point;
    Vector3 normal;
    float distance;
};

// What the raycasters ask of physics. RaycastAll appends every hit along the ray within
// the distance on the layers of the mask, in any order; Raycast answers the nearest.
class PhysicsQuery : public System::Object
{
    OBJRT_CLASS(PhysicsQuery, System::Object)

public:
    using HitList = System::Collections::Generic::List<PhysicsHit>;
    void ctor() { System::Object::ctor(); }
    virtual void RaycastAll(Ray ray, float distance, int32_t layerMask, objrt::Ref<HitList> hits) = 0;
    virtual bool Raycast(Ray ray, float distance, int32_t layerMask, PhysicsHit& hit) = 0;
    virtual void RaycastAll2D(Vector2 origin, Vector2 direction, float distance, int32_t layerMask,
                              objrt::Ref<HitList> hits) = 0;
    virtual bool Raycast2D(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, PhysicsHit& hit) = 0;
};

class PhysicsQueries : public System::Object
{
    OBJRT_CLASS(PhysicsQueries, System::Object)

public:
    struct Statics
    {
        objrt::Ref<PhysicsQuery> s_Query;
    };
    static Statics& S() { return objrt::StaticsOf<PhysicsQueries>(); }
    // None uninstalls; the queries then ask the physics scene and the 2D world.
    static void Install(objrt::Ref<PhysicsQuery> query) { S().s_Query = query; }

    static void RaycastAll(Ray ray, float distance, int32_t layerMask, objrt::Ref<PhysicsQuery::HitList> hits);
    static bool Raycast(Ray ray, float distance, int32_t layerMask, PhysicsHit& hit);
    static void RaycastAll2D(Vector2 origin, Vector2 direction, float distance, int32_t layerMask,
                             objrt::Ref<PhysicsQuery::HitList> hits);
    static bool Raycast2D(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, PhysicsHit& hit);
};

class BaseRaycaster : public UIBehaviour
{
    OBJRT_CLASS(BaseRaycaster, UIBehaviour)

public:
    using ResultList = System::Collections::Generic::List<RaycastResult>;

    void ctor() { UIBehaviour::ctor(); }
    virtual void Raycast(objrt::Ref<PointerEventData> eventData, objrt::Ref<ResultList> resultAppendList) = 0;
    virtual objrt::Ref<Camera> get_eventCamera() = 0;
    virtual int32_t get_priority() { return 0; }
    virtual int32_t get_sortOrderPriority() { return INT_MIN; }
    virtual int32_t get_renderOrderPriority() { return INT_MIN; }
    void OnEnable() override;
    void OnDisable() override;
};

class PhysicsRaycaster : public BaseRaycaster
{
    OBJRT_CLASS(PhysicsRaycaster, BaseRaycaster)

public:
    static constexpr int32_t kNoEventMaskSet = -1;

    objrt::Ref<Camera> m_EventCamera;
    LayerMask m_EventMask;

    void ctor();
    objrt::Ref<Camera> get_eventCamera() override;
    virtual int32_t get_depth();
    int32_t get_finalEventMask();
    LayerMask get_eventMask() { return m_EventMask; }
    void set_eventMask(LayerMask value) { m_EventMask = value; }
    void Raycast(objrt::Ref<PointerEventData> eventData, objrt::Ref<ResultList> resultAppendList) override;

protected:
    // The ray through the pointer and the cast distance; false without a camera.
    bool EventRay(objrt::Ref<PointerEventData> eventData, Ray& ray, float& distance);
};

class Physics2DRaycaster : public PhysicsRaycaster
{
    OBJRT_CLASS(Physics2DRaycaster, PhysicsRaycaster)

public:
    void ctor() { PhysicsRaycaster::ctor(); }
    void Raycast(objrt::Ref<PointerEventData> eventData, objrt::Ref<ResultList> resultAppendList) override;
};
} // namespace VantaEngine::EventSystems
