#pragma once
// The result of an evolution.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class Unit;

class UIUnitEvolveSuccess : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIUnitEvolveSuccess, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // [the evolved unit] at the end of the success animation.
        objrt::Ref<UlviAction> onEvolveAnimFin;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UIUnitEvolveSuccess>(); }

    void Init(objrt::Ref<Unit> /*unitData*/, objrt::Ref<System::Collections::Generic::List<int32_t>> /*materialList*/) {}
};
}
