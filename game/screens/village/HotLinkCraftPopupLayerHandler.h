#pragma once
// The materials a recipe lacks.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class CraftingBuilding;
class MItemRecipe;

class HotLinkCraftPopupLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(HotLinkCraftPopupLayerHandler, VantaEngine::RiziBehaviour)

public:
    void InitPopup(objrt::Ref<MItemRecipe> /*recipe*/, objrt::Ref<CraftingBuilding> /*building*/, bool /*resetBreadCrumb*/) {}
};
}
