#pragma once
// A popup of its own.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class MEvolutionMaterial;

class VillageInsufficientCraftPopup : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(VillageInsufficientCraftPopup, VantaEngine::RiziBehaviour)

public:
    void InitEvoPopup(objrt::Ref<MEvolutionMaterial> /*currentEvoItem*/, objrt::Ref<MEvolutionMaterial> /*requiredEvoItem*/, int32_t /*currentOwnQty*/, int32_t /*requestAmountQty*/) {}
};
}
