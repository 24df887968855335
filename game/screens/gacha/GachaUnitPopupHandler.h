#pragma once
// A summoned unit.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class GachaUnitPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(GachaUnitPopupHandler, VantaEngine::RiziBehaviour)

public:
    void InitPopupwithData(uint32_t /*unitID*/, bool /*isNewUnit*/) {}
};
}
