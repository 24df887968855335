#pragma once
// The sort choice of a unit list.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"
#include "System/Collections/NonGeneric.h"

namespace game
{
class SortHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SortHandler, VantaEngine::RiziBehaviour)

public:
    void Initialize(objrt::Ref<System::Collections::ArrayList> /*elements*/, int32_t /*sortType*/) {}
};
}
