#pragma once
// The equipment choice of one slot of a unit.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class Unit;
enum class EquipmentType : int32_t;

class UIEquip : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIEquip, VantaEngine::RiziBehaviour)

public:
    void Init(EquipmentType /*equipmentType*/, objrt::Ref<Unit> /*unit*/) {}
};
}
