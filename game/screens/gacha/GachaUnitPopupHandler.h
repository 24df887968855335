#pragma once
// The card of one summoned unit.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class GachaUnitPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(GachaUnitPopupHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // Raised when the card closes; no arguments.
        objrt::Ref<UlviAction> OnGachaUnitClosed;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<GachaUnitPopupHandler>(); }

    void InitPopupwithData(uint32_t /*unitID*/, bool /*isNewUnit*/) {}
};
}
