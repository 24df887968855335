#pragma once
// The summoning of a unit from its shards.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class Unit;

class UnitSummonPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitSummonPopupHandler, VantaEngine::RiziBehaviour)

public:
    void InitUnitSummon(objrt::Ref<Unit> /*unit*/) {}
};
}
