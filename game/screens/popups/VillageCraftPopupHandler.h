#pragma once
// A popup of its own.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class MEvolutionMaterial;
class MItemEquipment;

class VillageCraftPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(VillageCraftPopupHandler, VantaEngine::RiziBehaviour)

public:
    void Init(objrt::Ref<System::String> /*enumTitle*/, objrt::Ref<System::String> /*enumMsg*/, objrt::Ref<MItemEquipment> /*itemGroup*/, int32_t /*amountCrafted*/) {}
    void InitEvolutionData(objrt::Ref<System::String> /*enumTitle*/, objrt::Ref<System::String> /*enumMsg*/, objrt::Ref<MEvolutionMaterial> /*evoItem*/, int32_t /*amountCrafted*/) {}
};
}
