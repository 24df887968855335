#pragma once
// The 3D physics bundle's script. On the camera it logs "OverlapSphere found N" at start
// (a sphere of radius 3 at the origin, all layers) and for each tap casts the camera's
// ray through it against layers 0 and 8, logging "Tapped <name>" and turning a tapped
// "Red" yellow. On the ball it logs "OnCollisionEnter <name>" and "OnTriggerEnter <name>"
// for what the ball meets.
#include "api/Behaviours.h"
#include "api/Physics.h"
#include "objrt/prelude.h"

namespace game
{
class PhysicsDemo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(PhysicsDemo, VantaEngine::RiziBehaviour)

public:
    void Start();
    void Update();
    void OnCollisionEnter(objrt::Ref<VantaEngine::Collision> collision);
    void OnTriggerEnter(objrt::Ref<VantaEngine::Collider> other);
};
}
