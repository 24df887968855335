#pragma once
// The summoning of a unit from its shards.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class Unit;

class UnitSummonPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitSummonPopupHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // Fired after a unit was summoned from its shards.
        objrt::Ref<UlviAction> RefreshListAction;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UnitSummonPopupHandler>(); }

    void InitUnitSummon(objrt::Ref<Unit> /*unit*/) {}
};
}
