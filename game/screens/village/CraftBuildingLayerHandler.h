#pragma once
// A crafting building.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class CraftBuildingLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(CraftBuildingLayerHandler, VantaEngine::RiziBehaviour)

public:
    void InitPopup() {}
};
}
