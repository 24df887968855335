#pragma once
// The unit detail, of one unit or of one of a list.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class Unit;

class UIUnitDetail : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIUnitDetail, VantaEngine::RiziBehaviour)

public:
    void Init(objrt::Ref<Unit> /*unitData*/) {}
    void Init(objrt::Ref<System::Collections::Generic::List<objrt::Ref<Unit>>> /*unitList*/, int32_t /*index*/) {}
};
}
