#pragma once
// The joints bundle's script, one behaviour per role by what its game object holds. With
// a character controller ("Walker") it walks at 2 m/s along +x under gravity, logging
// "Grounded True" the first time it stands and "OnControllerColliderHit Wall" the first
// time it meets the wall. On the fixed weight it logs "OnJointBreak" when its joint gives.
// On the cart it logs "Cart height <y>" once, 4 s after the level starts. On the tether it
// moves the tether 2 along +x 2 s in ("Tether moved") and at the next frame logs how far
// its joint's anchor is from the pivot ("Tether anchor off by <d>").
#include "api/Behaviours.h"
#include "api/Physics.h"
#include "objrt/prelude.h"

namespace game
{
class JointsDemo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(JointsDemo, VantaEngine::RiziBehaviour)

public:
    void Update();
    void OnControllerColliderHit(objrt::Ref<VantaEngine::ControllerColliderHit> hit);
    void OnJointBreak(float breakForce);

    float m_FallSpeed = 0.0f;
    float m_Elapsed = 0.0f;
    bool m_Grounded = false;
    bool m_HitWall = false;
    bool m_Reported = false;
    bool m_Moved = false;

private:
    void UpdateTether();
};
}
