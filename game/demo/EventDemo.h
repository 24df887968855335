#pragma once
// The demo's event scripts: EventDemo holds an IntEvent whose persistent calls, stored in
// the level, reach EventListener.OnValue; at Start it adds a runtime listener of its own
// and invokes the event with 3.
#include "api/Behaviours.h"
#include "api/events/VantaEvent.h"
#include "objrt/prelude.h"

namespace game
{
class IntEvent : public VantaEngine::Events::VantaEventOf<int32_t>
{
    OBJRT_CLASS(IntEvent, VantaEngine::Events::VantaEventOf<int32_t>)
};

class EventListener : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EventListener, VantaEngine::RiziBehaviour)

public:
    // Logs "event value N".
    void OnValue(int32_t value);
};

class EventDemo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EventDemo, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<IntEvent> onValue;

    void Start();
    // The runtime listener: logs "runtime listener N".
    void OnRuntimeValue(int32_t value);
};
}
