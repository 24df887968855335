#pragma once
// The enhancement of a unit.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class Unit;

class UIUnitEnhance : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIUnitEnhance, VantaEngine::RiziBehaviour)

public:
    void Init(objrt::Ref<Unit> /*unitData*/) {}
};
}
