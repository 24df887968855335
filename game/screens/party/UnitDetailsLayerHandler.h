#pragma once
// The unit detail popup.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class Unit;

class UnitDetailsLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitDetailsLayerHandler, VantaEngine::RiziBehaviour)

public:
    void InitData(objrt::Ref<Unit> /*selectedUnit*/) {}
};
}
