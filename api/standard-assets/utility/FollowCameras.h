#pragma once
// Objects (usually cameras) that track a target: one that copies its position and
// facing, one that eases toward it in x and y, one that trails it at a distance and
// height with damped yaw and height, one that turns toward it, and one that orbits it
// by the pointer's axes.
#include "api/Behaviours.h"
#include "api/Transform.h"
#include "api/values/Vector.h"
#include "objrt/prelude.h"

namespace standard_assets
{
class FollowTransform : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(FollowTransform, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::Transform> targetTransform;
    bool faceForward;
    objrt::Ref<VantaEngine::Transform> thisTransform;

    void ctor();
    virtual void Start();
    virtual void Update();
};

class SmoothFollow2D : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SmoothFollow2D, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::Transform> target;
    float smoothTime;
    objrt::Ref<VantaEngine::Transform> thisTransform;
    VantaEngine::Vector2 velocity;

    void ctor();
    virtual void Start();
    virtual void Update();
};

class SmoothFollow : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SmoothFollow, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::Transform> target;
    float distance;
    float height;
    float heightDamping;
    float rotationDamping;

    void ctor();
    virtual void LateUpdate();
};

class SmoothLookAt : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SmoothLookAt, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::Transform> target;
    float damping;
    bool smooth;

    void ctor();
    virtual void LateUpdate();
    virtual void Start();
};

class MouseOrbit : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MouseOrbit, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::Transform> target;
    float distance;
    float xSpeed;
    float ySpeed;
    int32_t yMinLimit;
    int32_t yMaxLimit;
    float x;
    float y;

    void ctor();
    virtual void Start();
    virtual void LateUpdate();
    static float ClampAngle(float angle, float min, float max);
};
} // namespace standard_assets
