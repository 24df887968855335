#pragma once
// A crafting building.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class CraftBuildingLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(CraftBuildingLayerHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // No arguments: the blacksmith layer closed.
        objrt::Ref<UlviAction> OnBlackSmithLayerCloseEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<CraftBuildingLayerHandler>(); }

    void InitPopup() {}
};
}
