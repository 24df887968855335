/*
 * Passes script log calls to the engine through one internal call: the public methods turn the
 * message into text and choose the level, and Internal_Log hands over raw pointers.
 */
#include "api/Debug.h"

#include "objrt/icalls.h"

namespace VantaEngine
{
using objrt::Ref;
using System::String;

void Debug::Log(Ref<System::Object> message)
{
    // A null message is replaced before ToString is reached, unlike in LogWarning, which calls it
    // directly.
    Internal_Log(0, message ? message->ToString() : OBJRT_STR("Null"), nullptr);
}

void Debug::LogWarning(Ref<System::Object> message, Ref<Object> context)
{
    Internal_Log(1, message->ToString(), context);
}

void Debug::Internal_Log(int32_t level, Ref<String> msg, Ref<Object> obj)
{
    static auto call = OBJRT_ICALL(void(int32_t, String*, System::Object*),
                                   "VantaEngine.Debug::Internal_Log(System.Int32,System.String,VantaEngine.Object)");
    call(level, msg.Get(), obj.Raw());
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::Debug, "VantaEngine", "Debug")
{
    using T = VantaEngine::Debug;
    c.Method("Log", &T::Log, Public);
    c.Method("LogWarning", &T::LogWarning, Public);
    c.Method("Internal_Log", &T::Internal_Log, Private);
}
