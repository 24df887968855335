#pragma once
// The battle's controller on the battle manager object.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class BattleControl : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleControl, VantaEngine::RiziBehaviour)

public:
    using Units = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // The mean of the targets' local positions; the list must not be empty.
    VantaEngine::Vector3 calculateAOEActionPos(objrt::Ref<Units> targetList);
};
}
