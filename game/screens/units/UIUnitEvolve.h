#pragma once
// The evolution of a unit.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class Unit;

class UIUnitEvolve : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIUnitEvolve, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // Fired after a unit evolved.
        objrt::Ref<UlviAction> OnUnitEvolveEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UIUnitEvolve>(); }

    void Init(objrt::Ref<Unit> /*unitData*/) {}
};
}
