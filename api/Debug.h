#pragma once
// VantaEngine.Debug: log lines from script code through the engine's log routine.
#include "api/VantaObject.h"

namespace VantaEngine
{
class Debug : public System::Object
{
    OBJRT_CLASS(Debug, System::Object)

public:
    // A plain message: the text of the object ("Null" for null), no context.
    static void Log(objrt::Ref<System::Object> message);
    // A warning with a context object; a null message raises NullReferenceException.
    static void LogWarning(objrt::Ref<System::Object> message, objrt::Ref<Object> context);

    // Level 0 a message, 1 a warning, anything else an error; obj is the context.
    static void Internal_Log(int32_t level, objrt::Ref<System::String> msg, objrt::Ref<Object> obj);
};
}
