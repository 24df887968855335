#pragma once
// The debug menu as far as the home screen's dial reaches it: the static event
// raised, with no arguments, after the menu set the player to the maximum level.
// The menu itself comes with the debug tools.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class MorvaCheatLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MorvaCheatLayerHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        objrt::Ref<UlviAction> OnplayerMaxLevelEvent;
        // No arguments: the menu gave the player resources.
        objrt::Ref<UlviAction> OnGiveResource;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<MorvaCheatLayerHandler>(); }

    static void add_OnplayerMaxLevelEvent(objrt::Ref<UlviAction> handler)
    {
        objrt::AddHandler(S().OnplayerMaxLevelEvent, handler);
    }
    static void remove_OnplayerMaxLevelEvent(objrt::Ref<UlviAction> handler)
    {
        objrt::RemoveHandler(S().OnplayerMaxLevelEvent, handler);
    }
};
}
