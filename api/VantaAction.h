#pragma once
// VantaEngine.Events.VantaAction: the parameterless callback delegate. A combined
// action calls the actions it was made of in order. BeginInvoke/EndInvoke are the
// runtime's asynchronous call (on a worker thread).
#include "objrt/delegate.h"

namespace VantaEngine::Events
{
class VantaAction : public objrt::DelegateOf<void()>
{
    OBJRT_CLASS(VantaAction, objrt::DelegateOf<void()>)
};
}
