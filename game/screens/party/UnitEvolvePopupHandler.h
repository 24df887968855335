#pragma once
// A unit's evolution detail.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class Unit;

class UnitEvolvePopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitEvolvePopupHandler, VantaEngine::RiziBehaviour)

public:
    void Init(objrt::Ref<Unit> /*unit*/) {}
};
}
