#pragma once
// The unit list of a squad slot, or of the enhancement material.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"
#include "System/Collections/Generic/List.h"
#include "objrt/array.h"

namespace game
{
class Unit;

class UnitSelectLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitSelectLayerHandler, VantaEngine::RiziBehaviour)

public:
    void init(int32_t /*selectedUnitID*/, bool /*isLeader*/, bool /*isClickedOnBattleConfirm*/, bool /*isPvp*/, bool /*isMulti*/) {}
    void init(objrt::Ref<System::Collections::Generic::List<objrt::Ref<Unit>>> /*unitList*/, objrt::Ref<objrt::Array<objrt::Ref<Unit>>> /*selectedUnitList*/, bool /*isPvp*/, bool /*isMulti*/) {}
};
}
