#pragma once
// A popup of its own.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class MEvolutionMaterial;
class Unit;

class MaterialsLocationPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MaterialsLocationPopupHandler, VantaEngine::RiziBehaviour)

public:
    void Init(objrt::Ref<Unit> /*currentUnit*/, objrt::Ref<MEvolutionMaterial> /*evoItem2*/, uint32_t /*itemid*/, int32_t /*count*/, bool /*isPromo*/) {}
};
}
