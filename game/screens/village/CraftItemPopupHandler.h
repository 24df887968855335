#pragma once
// The crafting of one recipe.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class MItemEquipment;
class MItemRecipe;

class CraftItemPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(CraftItemPopupHandler, VantaEngine::RiziBehaviour)

public:
    void InitItemRecipePopup(objrt::Ref<MItemRecipe> /*recipe*/, objrt::Ref<MItemEquipment> /*itemData*/, int32_t /*quantity*/, int32_t /*maxCraftAmount*/) {}
};
}
