#pragma once
// The 3D physics bundle's script, on the camera: logs "OverlapSphere found N" at start
// (a sphere of radius 3 at the origin, all layers), and for each tap casts the camera's
// ray through it against layers 0 and 8, logging "Tapped <name>" and turning a tapped
// "Red" yellow.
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
};
}
