#pragma once
// The combination of evolution materials.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class MEvolutionMaterial;

class EvoMaterialCraftPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EvoMaterialCraftPopupHandler, VantaEngine::RiziBehaviour)

public:
    void InitIteMItemRecipePopup(objrt::Ref<MEvolutionMaterial> /*evoMat*/, objrt::Ref<MEvolutionMaterial> /*requiredEvoMat*/) {}
};
}
