// Internal calls of VantaEngine.Debug: log lines from script code.
#include "runtime/core/files/Log.h"
#include "runtime/objects/Object.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <string>

namespace
{
// Level 0 is a plain message, 1 a warning, anything else an error; the object, when it
// names a live engine object, is the context shown with the line.
void Debug_Internal_Log(int32_t level, ScriptingString* message, ScriptingObject* context)
{
    int mode = level == 0 ? kLogScriptingLog : level == 1 ? kLogScriptingWarning : kLogScriptingError;
    std::string text = ScriptingStringToUTF8(message);
    LogEngineMessage(text.c_str(), 0, "", 0, mode, ScriptingObjectToEngineObject(context, kClassObject), 0);
}
}

void RegisterDebugBindings()
{
    RegisterInternalCall("VantaEngine.Debug::Internal_Log", &Debug_Internal_Log);
}
