/*
 * Shows one event value reaching two kinds of listener, one stored with the level and one added in
 * code, each of which logs the value in its own words.
 */
#include "game/demo/EventDemo.h"

#include "api/services/Debug.h"

#include <string>

namespace game
{
using System::String;

void EventListener::OnValue(int32_t value)
{
    VantaEngine::Debug::Log(String::NewUtf8(("event value " + std::to_string(value)).c_str()));
}

void EventDemo::Start()
{
    // With no event assigned there is nothing to listen to, and nothing is logged.
    if (!onValue)
        return;
    // Added before the Invoke below, since a listener added later would miss that call.
    onValue->AddListener(objrt::NewDelegate<VantaEngine::Events::VantaActionOf<int32_t>>(objrt::Ref<EventDemo>(this),
                                                                                          &EventDemo::OnRuntimeValue));
    onValue->Invoke(3);
}

void EventDemo::OnRuntimeValue(int32_t value)
{
    VantaEngine::Debug::Log(String::NewUtf8(("runtime listener " + std::to_string(value)).c_str()));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::IntEvent, "", "IntEvent")
{
    VantaEngine::Events::RegisterEventClass(c);
}

OBJRT_REGISTER(game::EventListener, "", "EventListener")
{
    // Registered under its name and as public, for the calls that the level stores.
    c.Method("OnValue", &game::EventListener::OnValue, Public);
}

OBJRT_REGISTER(game::EventDemo, "", "EventDemo")
{
    using T = game::EventDemo;
    c.Field("onValue", &T::onValue, Public);
    c.Method("Start", &T::Start, Private);
    c.Method("OnRuntimeValue", &T::OnRuntimeValue, Private);
}
