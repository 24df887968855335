#pragma once
// The resource buildings.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class ResourcePopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ResourcePopupHandler, VantaEngine::RiziBehaviour)

public:
    void InitPopupBuilding() {}
};
}
