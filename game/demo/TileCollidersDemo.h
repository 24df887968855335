#pragma once
// The tile map bundle's level 1 script. On a tile map it logs at start every child of
// the map's chunk objects ("<instance> under <chunk>") and one second in casts a ray
// straight down from (1, -10, 0), logging "Raycast hit <object>" (or "Raycast hit
// nothing"); on a body it logs "OnCollisionEnter2D <other object>" for each contact
// that begins.
#include "api/Behaviours.h"
#include "api/Physics2D.h"
#include "objrt/prelude.h"

namespace game
{
class TileCollidersDemo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TileCollidersDemo, VantaEngine::RiziBehaviour)

public:
    void ctor()
    {
        m_Done = false;
        VantaEngine::RiziBehaviour::ctor();
    }
    void Start();
    void Update();
    void OnCollisionEnter2D(objrt::Ref<VantaEngine::Collision2D> collision);

    bool m_Done;
};
} // namespace game
