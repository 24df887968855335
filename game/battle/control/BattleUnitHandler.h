#pragma once
// The battle's unit handler on the battle manager object: the units a process
// aims at relative to its owner, the units that taunt an owner, and each side's
// units by formation slot.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/battle/data/BattleUnitData.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class MobData;

class BattleUnitHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleUnitHandler, VantaEngine::RiziBehaviour)

public:
    using Units = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    using UnitMap = System::Collections::Generic::Dictionary<int32_t, objrt::Ref<VantaEngine::GameObject>>;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // The units the target-type bits choose relative to the owner, each once.
    virtual objrt::Ref<Units> getTarget(objrt::Ref<VantaEngine::GameObject> owner, int32_t targetType,
                                        bool includeKOUnit, bool isMultipleTarget);
    // The owner's opponents that taunt; one of them when not several.
    virtual objrt::Ref<Units> getTauntingTarget(objrt::Ref<VantaEngine::GameObject> owner, bool isMultipleTarget);
    // The side's units by formation slot.
    virtual objrt::Ref<UnitMap> getUnitMap(UNIT_SIDE side);
    // Brings a new opponent of the definition into the battle; none here, the
    // battle's own handler builds it.
    virtual objrt::Ref<VantaEngine::GameObject> initOpponent(objrt::Ref<MobData>, int32_t) { return nullptr; }
};
}
