#pragma once
// The equipment choice of one slot of a unit.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class Unit;
enum class EquipmentType : int32_t;

class UIEquip : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIEquip, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // [was equipped, equipment id, the slot type].
        objrt::Ref<UlviAction> OnEquipmentChangeEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UIEquip>(); }

    void Init(EquipmentType /*equipmentType*/, objrt::Ref<Unit> /*unit*/) {}
};
}
