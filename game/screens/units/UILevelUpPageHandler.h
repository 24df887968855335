#pragma once
// The level-up page of the unit hub: the unit grid with potions that give a unit
// experience. It reports every experience gain to the hub.
#include "game/screens/units/UIUnitDragListHandler.h"

namespace game
{
class UILevelUpPageHandler : public UIUnitDragListHandler
{
    OBJRT_CLASS(UILevelUpPageHandler, UIUnitDragListHandler)

public:
    struct Statics
    {
        // [the unit that gained experience].
        objrt::Ref<UlviAction> OnUnitExpGain;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UILevelUpPageHandler>(); }

    void ctor() { UIUnitDragListHandler::ctor(); }
};
}
