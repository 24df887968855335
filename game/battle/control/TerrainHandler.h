#pragma once
// The battle's terrain: where each unit stops at the current stage.
#include "api/Behaviours.h"
#include "api/GameObject.h"

namespace game
{
class TerrainHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TerrainHandler, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // The unit's stop point at the current stage: where it stands now until the
    // stages place their units.
    VantaEngine::Vector3 getCurrentUnitStopPos(objrt::Ref<VantaEngine::GameObject> unit);
    // Puts the player units back on their stop points; the stages place them.
    void updatePlayerPosition() {}
};
}
