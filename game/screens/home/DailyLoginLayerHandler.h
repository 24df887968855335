#pragma once
// The daily login bonus layer, as far as the home screens hear it: its claim and
// close events.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class DailyLoginLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DailyLoginLayerHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // No arguments: the end of every claim attempt.
        objrt::Ref<UlviAction> OnDailyLoginClaim;
        // No arguments: the layer closed.
        objrt::Ref<UlviAction> OnDailyLoginCloseEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<DailyLoginLayerHandler>(); }
};
}
