#pragma once
// Picking up a physics body with the pointer and dragging it on a spring: a press on a
// body that physics moves attaches a spring joint at the pressed point, and while the
// button is held the joint's end follows the pointer at the pressed depth.
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/Physics.h"
#include "objrt/coro.h"
#include "objrt/prelude.h"

namespace standard_assets
{
class DragRigidbody : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DragRigidbody, VantaEngine::RiziBehaviour)

public:
    static constexpr float kReach = 100.0f;

    float spring;
    float damper;
    float drag;
    float angularDrag;
    float distance;
    bool attachToCenterOfMass;
    objrt::Ref<VantaEngine::SpringJoint> springJoint;

    void ctor();
    // The virtual operations, in slot order.
    virtual void Update();
    virtual objrt::Coro DragObject(float distance);
    virtual objrt::Ref<VantaEngine::Camera> FindCamera();
};
} // namespace standard_assets
