#pragma once
// Helpers around a player camera: a zoom that slides the camera along its view and pulls
// it in when level geometry stands between a reference point and the camera; a near
// clipping plane replaced, before each cull, by the horizontal plane through an object;
// and a local rotation about one axis kept inside an angle range.
#include "api/Behaviours.h"
#include "api/Transform.h"
#include "api/values/Matrix4x4.h"
#include "api/values/Quaternion.h"
#include "api/values/Vector.h"
#include "objrt/prelude.h"

namespace standard_assets
{
class ZoomCamera : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ZoomCamera, VantaEngine::RiziBehaviour)

public:
    // Every layer but 2 ("Ignore Raycast") and 8.
    static constexpr int32_t kObstacleLayers = ~((1 << 2) | (1 << 8));

    objrt::Ref<VantaEngine::Transform> origin;
    float zoom;
    float zoomMin;
    float zoomMax;
    float seekTime;
    bool smoothZoomIn;

    VantaEngine::Vector3 defaultLocalPosition;
    objrt::Ref<VantaEngine::Transform> thisTransform;
    float currentZoom;
    float targetZoom;
    float zoomVelocity;

    void ctor();
    virtual void Start();
    virtual void Update();
};

class ObliqueNear : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ObliqueNear, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::Transform> plane;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    virtual VantaEngine::Matrix4x4 CalculateObliqueMatrix(VantaEngine::Matrix4x4 projection,
                                                          VantaEngine::Vector4 clipPlane);
    virtual void OnPreCull();
};

class RotationConstraint : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(RotationConstraint, VantaEngine::RiziBehaviour)

public:
    enum class ConstraintAxis : int32_t
    {
        X = 0,
        Y = 1,
        Z = 2,
    };

    ConstraintAxis axis;
    float min;
    float max;

    objrt::Ref<VantaEngine::Transform> thisTransform;
    VantaEngine::Vector3 rotateAround;
    VantaEngine::Quaternion minQuaternion;
    VantaEngine::Quaternion maxQuaternion;
    float range;

    void ctor();
    virtual void Start();
    virtual void LateUpdate();
};
} // namespace standard_assets
