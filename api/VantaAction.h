#pragma once
// VantaEngine.Events.VantaAction: the parameterless callback delegate. A combined
// action calls the actions it was made of in order.
#include "objrt/delegate.h"

namespace VantaEngine::Events
{
class VantaAction : public objrt::DelegateOf<void()>
{
    OBJRT_CLASS(VantaAction, objrt::DelegateOf<void()>)
};
}
