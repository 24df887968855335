#pragma once
// Where to get a unit.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class Unit;

class UnitHowToGetPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitHowToGetPopupHandler, VantaEngine::RiziBehaviour)

public:
    void InitUnitHowToGet(objrt::Ref<Unit> /*unit*/) {}
};
}
