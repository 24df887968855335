#pragma once
// The 2D physics bundle's script, on the falling box: logs "OnCollisionEnter2D <name>"
// for every collider it starts touching, and once, 3 seconds in, "Raycast hit <name>"
// for what a ray cast straight down from (0, 5) meets first.
#include "api/Behaviours.h"
#include "api/Physics2D.h"
#include "objrt/prelude.h"

namespace game
{
class Physics2DDemo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(Physics2DDemo, VantaEngine::RiziBehaviour)

public:
    bool m_RayCast;

    void OnCollisionEnter2D(objrt::Ref<VantaEngine::Collision2D> collision);
    void Update();
};
}
