#pragma once
// The result of an enhancement.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class Unit;

class UIUnitEnhanceSuccess : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIUnitEnhanceSuccess, VantaEngine::RiziBehaviour)

public:
    void Init(objrt::Ref<Unit> /*unitData*/, objrt::Ref<System::Collections::Generic::List<objrt::Ref<Unit>>> /*enhanceUnitList*/) {}
};
}
