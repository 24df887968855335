#pragma once
// The energy bar.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class StaminaBarLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(StaminaBarLayerHandler, VantaEngine::RiziBehaviour)

public:
    void UpdateStamina() {}
};
}
